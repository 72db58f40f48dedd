#pragma once
// A program in a unit's memory: its own four parameters (keygroup count, program number,
// type, genre), its program data and modulation matrix (created on demand), its pad map
// (drum programs), its editor, and the program's menu, columns, sorting, saving to the
// computer (with or without its samples) and loading of the samples it plays.
#include <cstdint>
#include <string>
#include <vector>

#include "model/CMemItem.h"
#include "model/W26Params.h"
#include "devices/common/model/ItemMenu.h"

class CIntParameter;
class CFile;
class CInternalMsg;

namespace VELMO_NS {

class CProgramData;
class CModMatrixData;
class CProgramEditorCreator;
class CProgramEditorWindow;
class CPad;

class CProgram : public CMemItem {
 public:
  static constexpr unsigned short kMaxKeygroups = 128;
  // Keygroup edit mode (0 SINGLE, 1 ABS, 2 REL), shared by every program of every device.
  static uchar mKeygroupEditMode;

  CProgram(CW26Device* device, std::string name, unsigned long handle);
  ~CProgram() override;
  CProgram(const CProgram&) = delete;
  CProgram& operator=(const CProgram&) = delete;

  // ---- CNode ----
  void OnDropped(DropData* data) override;
  CNode* GetRelativeFolder() override;
  uchar UpdateDataDuringUpdate() override;
  uchar Upload(CFile* file) override;
  std::string GetMenuItemText(unsigned short index) override;
  unsigned short GetMenuItemFlags(unsigned short index, uchar fromEditor) override;
  short GetDefaultMenuItem() override;
  std::string GetDataString(unsigned short column) override;
  uchar OnMenuCommand(unsigned short index) override;
  uchar OnBroadcastMessage(CInternalMsg* msg) override;
  uchar PostInit() override;
  uchar LoadDependantFiles(std::string folder) override;
  void SaveNodeTo(SaveToData* data) override;
  uchar CanAcceptDropType(uint32_t) override { return 0; }
  uchar CanAcceptNodeDrop(CNode* node, eWindowDropType where) override;
  uint32_t GetFileType() override;
  int32_t QSCompareNodes(CNode* other) override;
  void SyncDataWithDevice() override;

  // ---- CMemItem ----
  void OnSetCurrent(uchar current) override;

  // ---- Members ----
  // As last read; none of them asks the unit.
  unsigned short GetNumKeygroups() const;
  unsigned short GetProgramNumber() const;
  uchar GetProgramType() const;
  std::string GetGenre() const;

  void SetKeygroupEditMode(uchar mode);
  void ShowEditor();
  void LoadProgramData();
  void SyncKeygroups(uchar refreshCurrent);
  // Whether the unit added the keygroups.
  uchar AddKeygroups(unsigned short count);
  // 0xFFFF: the current keygroup of the program data.
  void DeleteKeygroup(unsigned short index);
  void Audition(uchar note, uchar velocity);
  // Saves the program file (and, when asked, its samples) into the destination folder;
  // whether everything asked for was written. Throws "Op cancelled" on Esc or abort.
  uchar SaveToFolder(SaveToData* data);
  uchar SaveSamplesToFolder(SaveToData* data);

  // Reads the own parameters; re-reads only the keygroup count.
  void ReadParameters();
  void SyncNumKeygroups();
  void ReadKeygroupEditMode();

  // Requests by this program's handle for the program lists' parameters (section 0x62):
  // one parameter read (sync) or sent; a sent one marks the program modified when asked and
  // the unit took it.
  void SendParameter(CIntParameter* param, uchar sync, uchar markModified);
  void ReadParameterChain(CIntParameter* head);
  uchar WriteParameterChain(CIntParameter* head);

  static void OnParameterChange(CIntParameter* param, void* program, uchar sync, uchar adjust);

  CProgramData* GetProgramData() const { return mpProgramData; }
  // A sample dropped on the program (from its disk, its memory or an editor): the zone
  // (from 0) of the keygroup (from 1; 0xFFFF the current one) gets the sample, or the sample
  // goes onto the note in a new keygroup (or the one covering the note when asked or for a
  // drum program). Only once the program was opened for editing; otherwise nothing.
  void AssignSampleToKeygroup(std::string sample, unsigned char zone, unsigned short keygroup);
  void AddKeygroupForSample(std::string sample, unsigned char note, unsigned char useExisting);
  CModMatrixData* GetModMatrix() const { return mpModMatrix; }
  CPad* GetPad() const { return mpPad; }
  CProgramEditorWindow* GetEditorWindow() const { return mpEditor; }
  // The editor's creator, for the code above the model that knows its class.
  template <class Creator = CProgramEditorCreator>
  Creator* GetEditorCreator() const {
    return static_cast<Creator*>(mpEditor);
  }
  CIntParameter* GetParameters() const { return mpParams; }

 private:
  // The item's context menu, line by line.
  static const ItemMenuLine<CProgram> kMenu[];
  void CreateParameters();
  // Where the program's file of this save goes (the same path each time it is asked).
  std::string ProgramFilePath(const SaveToData& data);
  // Writes the program file to `path` (after the overwrite question); 0 when it could not be
  // written whole, which is reported.
  uchar SaveProgramFile(SaveToData* data, const std::string& path);
  CIntParameter* Param(EW26Param param) const;
  // The sample names the program's zones play, each once, in keygroup and zone order;
  // false when the keygroup count could not be had.
  std::vector<std::string> ZoneSampleNames();

  // Fields, in this order.
  char mGenre[64] = {};
  CProgramEditorWindow* mpEditor = nullptr;
  CModMatrixData* mpModMatrix = nullptr;
  CProgramData* mpProgramData = nullptr;
  CPad* mpPad = nullptr;
  CIntParameter* mpParams = nullptr;
};

}  // namespace VELMO_NS
