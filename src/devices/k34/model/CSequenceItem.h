#pragma once
// What the unit's MIDI files, scenes and set lists have in common: a number on the unit, a
// name read by that number, deletion and renaming on the unit, upload to a file, and the
// item menu (delete, rename). Each kind gives its requests, texts and numbers.
#include <string>

#include "model/CFolderNode.h"
#include "devices/common/model/ItemMenu.h"

class CFile;

namespace VELMO_NS {

struct SSequenceItemKind {
  e_VelmoNodeType nodeType;
  uint32_t iconID;
  const char* statusText;     // before the name while the item is read
  uint8_t section;            // of the name reply and the rename confirmation
  uint8_t nameOp;             // op of the name reply
  uint8_t renamedOp;          // op of the rename confirmation
  uint8_t transferKind;       // message kind of the upload
  uint32_t fileType;          // FileTypeCode of the saved file
  const char* renameWarning;  // shown when the unit refuses a new name
};

class CSequenceItem : public CK34Device {
 public:
  CSequenceItem(const CSequenceItem&) = delete;
  CSequenceItem& operator=(const CSequenceItem&) = delete;

  void SetIndex(unsigned short index) override { mIndex = index; }
  uchar PostInit() override;
  void SyncDataWithDevice() override;
  void RequestNameFromDevice() override;
  uchar OnReply(CVelmoMsg* msg) override;
  uchar OnDone(CVelmoMsg* msg) override;
  uchar DeleteDeviceItem() override;
  // The new name is shown once the unit confirms it; a refused rename warns and keeps the old.
  void Rename(std::string name) override;
  // The node keeps a name as the unit stores it (CNorvQ7750SysEx::UnitName).
  size_t GetMaxNameLength() override { return kOlderNameLimit; }
  // Writes the item's bytes into `file`; true only when they arrived whole.
  uchar Upload(CFile* file) override;
  uint32_t GetFileType() override;
  std::string GetMenuItemText(unsigned short index) override;
  unsigned short GetMenuItemFlags(unsigned short index, uchar fromEditor) override;
  short GetDefaultMenuItem() override;
  uchar OnMenuCommand(unsigned short index) override;
  // Dropped on a disk folder or drive of the same unit: the unit saves the item there.
  void OnDropped(DropData* drop) override;

  unsigned short GetIndex() const { return mIndex; }

 protected:
  CSequenceItem(CK34Device* master, const SSequenceItemKind& kind);

  // The name request of item `index`.
  virtual int BuildNameRequest(uint8_t* buffer, size_t capacity, unsigned short index) = 0;
  // Deletes / renames item `index` on the unit through `msg`; true when the unit confirmed.
  virtual bool DeleteOnUnit(CVelmoMsg& msg, unsigned short index) = 0;
  virtual bool RenameOnUnit(CVelmoMsg& msg, unsigned short index, const std::string& name) = 0;
  // After item `deleted` went: the items of the same kind numbered above it move down.
  virtual void ShiftFollowing(unsigned short deleted) = 0;

  // Selects item `index` with `select`, then acts on the unit's current item with `act`
  // unless the unit refused the select (or, with `needSelected`, did not confirm it): a refused
  // select never acts on another item. True when the unit confirmed the act.
  template <typename Select, typename Act>
  bool ActOnSelected(CVelmoMsg& msg, bool needSelected, Select select, Act act) {
    if (!SendK34Request(this, msg, select)) return false;
    if (needSelected ? msg.GetStatus() != COlderReply::kDone : msg.GetStatus() == COlderReply::kError) return false;
    SendK34Request(this, msg, act);
    return msg.GetStatus() == COlderReply::kDone;
  }

 private:
  // The item's context menu, line by line.
  static const ItemMenuLine<CSequenceItem> kMenu[];
  const SSequenceItemKind& mKind;
  unsigned short mIndex = 0;
};

}  // namespace VELMO_NS
