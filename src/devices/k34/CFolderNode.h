#pragma once
// Base of the memory folders under a unit's memory root: the refresh flag that the device's
// change polling sets and the folder update that acts on it. The folders' listing, items and
// menus come with the memory folders themselves.
#include "CK34Device.h"

namespace VELMO_NS {

class CFolderNode : public CK34Device {
 public:
  explicit CFolderNode(CK34Device* master) : CK34Device(master) {}
  // Re-reads the folder's items from the unit.
  virtual void UpdateFolder(bool flag) { (void)flag; }
  // Re-reads which of the folder's items is the unit's current one (multis and programs).
  virtual void ReadCurrentItem() {}
  uchar GetRefreshFlag() const { return mRefresh; }
  void SetRefreshFlag(uchar on) { mRefresh = on; }

 protected:
  uchar mRefresh = 0;
};

// The "Memory" node of a unit.
class CMemRootNode : public CK34Device {
 public:
  explicit CMemRootNode(CK34Device* master) : CK34Device(master) {
    SetName("Memory");
    SetNodeType(eNodeMemRoot);
    SetIconID(142);
  }
};

// The multis folder keeps the unit's 128-byte change notification block.
class CMemMltFolder : public CFolderNode {
 public:
  static constexpr size_t kNotificationSize = 128;
  explicit CMemMltFolder(CK34Device* master) : CFolderNode(master) { SetNodeType(eNodeMultisFolder); }
  uint8_t* GetNotificationBuffer() { return mNotification; }
  // Acts on the block the last poll read.
  virtual void OnNotification() {}

 protected:
  uint8_t mNotification[kNotificationSize] = {};
};

}  // namespace VELMO_NS
