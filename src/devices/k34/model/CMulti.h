#pragma once
// One multi in the unit's memory, listed by the "Multis" folder: its number on the unit, its
// name, part count and program-change number, its parts (kept in an array, not as child
// nodes) with the eight gang groups that spread a change of one part to others, its editor
// creator, and the item commands: refresh, delete, rename, save to the computer (with the
// programs its parts use), edit, make active and the effects editor.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "model/CK34Device.h"
#include "devices/common/model/ItemMenu.h"

namespace VELMO_NS {

class CMultiPart;
class CMultiEditorCreator;
class CMultiEditorWindow;

class CMulti : public CK34Device {
 public:
  static constexpr size_t kFXChannels = 4;

  explicit CMulti(CK34Device* master);
  ~CMulti() override;
  CMulti(const CMulti&) = delete;
  CMulti& operator=(const CMulti&) = delete;

  uint32_t GetFileType() override;
  void SetIndex(unsigned short index) override;
  uchar PostInit() override;
  uchar Expand(uchar expand) override;
  void SyncDataWithDevice() override;
  void RequestNameFromDevice() override;
  uchar UpdateDataDuringUpdate() override { return 1; }
  uchar OnReply(CVelmoMsg* msg) override;
  uchar OnDone(CVelmoMsg* msg) override;
  uchar DeleteDeviceItem() override;
  void Rename(std::string name) override;
  size_t GetMaxNameLength() override { return kOlderNameLimit; }
  uchar Upload(CFile* file) override;
  uchar LoadDependantFiles(std::string folder) override;
  std::string GetMenuItemText(unsigned short index) override;
  unsigned short GetMenuItemFlags(unsigned short index, uchar flag) override;
  short GetDefaultMenuItem() override;
  uchar OnMenuCommand(unsigned short index) override;
  std::string GetDataString(unsigned short column) override;
  CNode* GetRelativeFolder() override;
  uchar CanAcceptNodeDrop(CNode* node, eWindowDropType where) override;
  // Dropped on a disk folder or drive of the same unit: the unit saves the multi there.
  void OnDropped(DropData* drop) override;
  uchar OnBroadcastMessage(CInternalMsg* msg) override;

  unsigned short GetIndex() const { return mIndex; }
  unsigned short GetPartCount() const { return mPartCount; }
  unsigned short GetProgNum() const { return mProgNum; }
  uchar IsActive() const { return mActive; }
  // Part `i`, or null when the parts are not made or i is not below the part count.
  CMultiPart* GetPart(unsigned short i) const;
  void SetActive(bool active);
  // The unit's part activity block (128 bytes) while this multi is current.
  void OnNotification(const uint8_t* block);
  uchar MovePartToGroup(CMultiPart* part, short oldGroup, short newGroup);
  void ApplyDeltaToGroup(uint8_t kind, CMultiPart* source, short delta);
  // The first part of gang group g (0..7), null for an empty group or another number.
  CMultiPart* GetGroupHead(short group) const;
  void RequestPartStatus();
  void SetCurrentOnSampler();
  // Saves the multi (and, when asked, its programs) into the destination folder. False when
  // a file could not be written; throws code 20 when the save was cancelled.
  uchar SaveTo(SaveToData* data);
  uchar SaveProgramsTo(SaveToData* data);
  void AuditionProgram(CNode* program, uint8_t note, uint8_t velocity);
  void SetPartProgramByName(const std::string& name, unsigned short part);
  // The multi editor's creator, for the code above the model that knows its class.
  template <class Creator = CMultiEditorCreator>
  Creator* GetEditorCreator() const {
    return static_cast<Creator*>(mpEditorCreator);
  }
  // Effects preset name of channel 0..3 (empty outside).
  std::string GetFXPresetName(size_t channel) const;
  void SetFXPresetName(size_t channel, const std::string& name);
  // The channel's mark "changed since the preset was loaded or saved" (false outside 0..3).
  bool IsFXPresetChanged(size_t channel) const { return channel < kFXChannels && mFXPresetChanged[channel]; }
  void SetFXPresetChanged(size_t channel, bool changed) {
    if (channel < kFXChannels) mFXPresetChanged[channel] = changed ? 1 : 0;
  }

 private:
  // The item's context menu, line by line.
  static const ItemMenuLine<CMulti> kMenu[];
  void UpdateParts(unsigned short count);
  void MakeParts(unsigned short count);
  void DeleteParts();
  // Part count ('R' to op 0x44): byte 9 + 1; nothing without a usable reply.
  bool ReadPartCount(unsigned short* count);
  // The program a part plays ('R' to op 0x45); false without a usable reply.
  bool ReadPartProgramName(unsigned short part, std::string* name);
  void SaveSelectedToPC();
  void ReportFailedSave(const std::string& path);

  unsigned short mPartCount = 0;
  unsigned short mIndex = 0;
  unsigned short mProgNum = 0;
  uchar mActive = 0;
  std::array<std::string, kFXChannels> mFXPresetNames;
  std::array<uchar, kFXChannels> mFXPresetChanged = {};
  std::vector<CMultiPart*> mParts;  // empty until the parts are made
  bool mPartsMade = false;
  std::array<CMultiPart*, 8> mGroups = {};
  CMultiEditorWindow* mpEditorCreator = nullptr;
};

}  // namespace VELMO_NS
