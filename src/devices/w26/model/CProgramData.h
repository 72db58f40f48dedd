#pragma once
// The in-memory model of one program's settings: the two program-wide lists and one
// CKeygroupData per keygroup (numbered from 1 here, 0xFFFF meaning the current one; on the
// wire a keygroup is its number minus 1). It also copies, pastes, duplicates and loads whole
// keygroups through keygroup files the unit writes and reads itself; nothing here looks
// inside those files.
#include <cstdint>
#include <string>
#include <vector>

#include "framework/CBroadcaster.h"
#include "framework/CParameterList.h"

class CFile;
class CIntParameter;

namespace VELMO_NS {

class CProgram;
class CKeygroupData;
class CProgramLevelList;
class CProgramVoiceList;

class CProgramData : public CBroadcaster {
 public:
  static constexpr unsigned short kCurrent = 0xFFFF;
  static constexpr unsigned short kMaxKeygroups = 128;
  // Set once a keygroup has been copied since the plug-in was loaded.
  static unsigned char mClipboardFull;
  static const char* const kClipboardFile;  // "kgclipboard.wkg"
  static const char* const kDuplicateFile;  // "duptemp.wkg"

  explicit CProgramData(CProgram* program);
  ~CProgramData() override;
  CProgramData(const CProgramData&) = delete;
  CProgramData& operator=(const CProgramData&) = delete;

  void OnBroadcast(CMsg* msg) override;

  CParameterList* GetParamList(ParamListID id) const;
  CKeygroupData* GetKeygroup(unsigned short number) const;
  unsigned short GetCurrentKeygroup() const { return mCurrentKeygroup; }
  unsigned short GetNumKeygroups() const { return mNumKeygroups; }
  void SetCurrentKeygroup(unsigned short number);
  CIntParameter* GetZoneSampleParam(unsigned char zone, unsigned short number) const;
  void SelectKeygroupForNote(unsigned char note);
  // The 0-based keygroup that plays `note`, 0xFFFF when none does.
  unsigned short FindKeygroupForNote(unsigned char note);

  // Resizes the keygroup array (at most kMaxKeygroups).
  void SetNumKeygroups(unsigned short count);
  void RequestProgramLists();
  // countRead: the program has just read its own parameters, keygroup count included, so it
  // is not asked for again.
  void SyncWithDevice(bool countRead = false);
  void CheckKeygroupCount(unsigned char refreshCurrent);
  void RequestCurrentZones();

  void SetModAmount(unsigned char row, unsigned char keygroup, short amount);
  short GetModAmount(unsigned char row, unsigned char keygroup) const;

  // Keygroup files. Each answers whether the unit took part as asked.
  bool CopyKeygroup(unsigned short number);
  bool PasteKeygroup(unsigned short number);
  bool DuplicateKeygroup(unsigned char copies, unsigned short number);
  // The unit's dump of a keygroup into the file at `path`; on failure no file is left, and with
  // `tell` the failure is told as a failed transfer of the file (CNode::ReportTransferFailure).
  bool ReceiveKeygroupToFile(std::string path, unsigned short number, bool tell);
  // The file at `path` into keygroup `number` (number count + 1 appends a keygroup).
  bool SendKeygroupFile(std::string path, unsigned short number);
  // Appends up to `copies` keygroups from the file (closed here); how many were added.
  unsigned short AddKeygroupsFromFile(CFile* file, unsigned char copies);
  bool LoadKeygroupFile(CFile* file, unsigned short number);

  void AssignSampleToKeygroup(std::string name, unsigned char zone, unsigned short number);
  void AddKeygroupForSample(std::string name, unsigned char note, unsigned char useExisting);

  CProgram* GetProgram() const { return mpProgram; }

 private:
  // The wire index of a keygroup number (0xFFFF: the current keygroup); -1 for none.
  int WireIndexOf(unsigned short number) const;
  void UpdateEditor();
  void DeleteKeygroups();

  CProgram* mpProgram = nullptr;
  unsigned short mCurrentKeygroup = 1;
  unsigned short mNumKeygroups = 0;
  std::vector<CKeygroupData*> mKeygroups;
  CProgramLevelList* mpLevelList = nullptr;
  CProgramVoiceList* mpVoiceList = nullptr;
};

}  // namespace VELMO_NS
