#pragma once
// The "Multis" folder: the multis in the unit's memory, the unit's current multi (the only
// one marked active), the unit's last 128-byte notification block for the multi editor, and
// the folder commands "Refresh", "Delete All", "Save to PC ..." and "Create Multi ...".
#include <cstddef>
#include <cstdint>
#include <string>

#include "model/CFolderNode.h"

namespace VELMO_NS {

class CMulti;

class CMemMltFolder : public CFolderNode {
 public:
  static constexpr size_t kNotificationSize = 128;

  explicit CMemMltFolder(CK34Device* master);
  ~CMemMltFolder() override;

  uint32_t GetFileType() override { return 6; }
  uchar Expand(uchar expand) override;
  uchar OnReply(CVelmoMsg* msg) override;
  std::string GetDataHeaders(unsigned short column) override;

  unsigned short GetNumItemsInFolder() override;
  std::string GetIndexedFolderItemName(unsigned short index) override;
  CNode* CreateFolderItem() override;
  void ReadCurrentItem() override { SyncCurrentMulti(); }

  // Acts on the block the last poll read: the current multi takes it.
  virtual void OnNotification();

  // Reads the unit's current multi and marks it.
  void SyncCurrentMulti();
  // Marks multi `number` as the current one (none outside multi play mode).
  void SetCurrentMulti(unsigned short number);
  // The multi is going away: it is no longer the current one.
  void ForgetMulti(CMulti* multi);
  CMulti* GetCurrentMulti() const { return mpCurrentMulti; }
  uint8_t* GetNotificationBuffer() { return mNotification; }
  // The name "Create Multi ..." proposes.
  std::string ProposeMultiName() { return ProposeName("New Multi  ", 12); }

 protected:
  // Fields, in this order.
  CMulti* mpCurrentMulti = nullptr;
  uint8_t mNotification[kNotificationSize] = {};

 private:
  static const ItemMenuLine<CFolderNode> kMenu[];
  void CreateMulti();
};

}  // namespace VELMO_NS
