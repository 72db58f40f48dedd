#pragma once
// One program in the unit's memory, listed by the "Programs" folder: its number on the unit,
// its name, keygroup count and program-change number, whether it is the unit's current
// program, its place in the folder's sort orders, and the item commands: refresh, delete,
// rename, save to the computer, make active and the keygroup commands on its program data.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class CFile;

#include "model/CK34Device.h"
#include "model/EditorWindows.h"
#include "devices/common/model/ItemMenu.h"

namespace VELMO_NS {

class CProgramData;
class CProgramEditorCreator;

class CVOTAProgramFile;

class CProgram : public CK34Device {
 public:
  explicit CProgram(CK34Device* master);
  ~CProgram() override;
  CProgram(const CProgram&) = delete;
  CProgram& operator=(const CProgram&) = delete;

  void SetIndex(unsigned short index) override { mIndex = index; }
  uchar PostInit() override;
  void SyncDataWithDevice() override;
  void RequestNameFromDevice() override;
  uchar UpdateDataDuringUpdate() override { return 1; }
  uchar OnReply(CVelmoMsg* msg) override;
  uchar OnDone(CVelmoMsg* msg) override;
  uchar DeleteDeviceItem() override;
  void Rename(std::string name) override;
  size_t GetMaxNameLength() override { return kOlderNameLimit; }
  uchar Upload(CFile* file) override;
  uint32_t GetFileType() override;
  std::string GetMenuItemText(unsigned short index) override;
  unsigned short GetMenuItemFlags(unsigned short index, uchar fromEditor) override;
  short GetDefaultMenuItem() override;
  uchar OnMenuCommand(unsigned short index) override;
  // Column 0 the keygroup count, column 1 the program-change number ("OFF" for none).
  std::string GetDataString(unsigned short column) override;
  void SaveNodeTo(SaveToData* data) override { SaveToPC(data); }
  uchar OnBroadcastMessage(CInternalMsg* msg) override;
  // The unit's Samples folder.
  CNode* GetRelativeFolder() override;
  // Loads into the unit the samples the program's zones name, from `folder` on the computer.
  uchar LoadDependantFiles(std::string folder) override;
  // Samples of the same unit (memory or disk sample files) dropped on the program.
  uchar CanAcceptNodeDrop(CNode* node, eWindowDropType where) override;
  // Dropped on a disk folder or drive of the same unit the unit saves the program there;
  // dropped on a part of a multi (the details hold the 16-bit part number) the part plays it.
  void OnDropped(DropData* drop) override;
  // By the folder's sort mode: 0 number, 1 name (case ignored), 2 name reversed.
  int32_t QSCompareNodes(CNode* other) override;

  unsigned short GetIndex() const { return mIndex; }
  // Set by the folder when it learns the unit's current program.
  // The unit's current program or not; an open editor follows.
  void SetCurrentFlag(bool on);
  unsigned short GetProgNum() const { return mProgNum; }
  uchar IsCurrent() const { return mCurrent; }

  // Keygroups the unit last reported for this program (op 0x14), at most 99.
  unsigned short GetKeygroupCount() const { return mKeygroupCount; }
  void SetKeygroupCount(unsigned short count);
  // The program's parameter model, made (and read from the unit) on first use.
  CProgramData* GetProgramData();
  CProgramData* GetProgramDataIfMade() const { return mpData.get(); }
  // A note on MIDI channel 1 (no reply awaited): how a program sounds without a multi.
  void PlayNote(uint8_t note, uint8_t velocity);
  // Re-reads the keygroup count and resizes the program data to it.
  void SyncKeygroups(bool refreshCurrent);
  // Adds `count` keygroups on the unit (0 does nothing); true when the unit confirmed.
  bool CreateKeygroups(uint8_t count);
  // Deletes keygroup `index` (0-based) on the unit; 255 is the program data's current one.
  void DeleteKeygroup(uint8_t index);
  // Sets the program-change number on the unit; kept when the unit confirms.
  bool SetProgNum(long value);
  // Reads the program data (made on first use) and shows the program's editor.
  void OpenEditor();
  // Makes this program the unit's current one, in program play mode.
  void SetCurrentOnSampler();
  // Saves the program as "<name>.nvp" into the destination folder. A save that fails leaves
  // no file behind (and an existing file of that name as it was) and is reported; Esc or an
  // earlier abort throws code 20.
  uchar SaveToPC(SaveToData* data);
  // Saves every sample the program's zones use (each once) into the destination folder;
  // false at the first sample that failed.
  uchar SaveZoneSamples(SaveToData* data);
  // Passed on to the program data when it exists.
  void SetZoneSampleName(std::string_view name, int zone, int keygroup);
  void AddKeygroupForSample(std::string_view name, int note, bool useExisting);
  // Takes a read program file of the earlier editor into this (new) program on the unit.
  bool ImportVOTAFile(const CVOTAProgramFile& file);
  // The program editor's window; none until the editor exists.
  CProgramEditorWindow* GetEditorWindow() const { return mpEditorCreator; }
  // The same as its creator, for the code above the model that knows the creator's class.
  template <class Creator = CProgramEditorCreator>
  Creator* GetEditorCreator() const {
    return static_cast<Creator*>(mpEditorCreator);
  }

 private:
  // The item's context menu, line by line.
  static const ItemMenuLine<CProgram> kMenu[];
  unsigned short mIndex = 0;
  uchar mCurrent = 0;
  bool RenameCurrent(const std::string& name);
  // The sample names of every zone the unit reports for this program (empty zones left out).
  std::vector<std::string> ZoneSampleNames();

  unsigned short mKeygroupCount = 0;
  unsigned short mProgNum = 0;  // program-change number, 0 for none
  std::unique_ptr<CProgramData> mpData;
  CProgramEditorWindow* mpEditorCreator = nullptr;
};

}  // namespace VELMO_NS
