#pragma once
// The "Samples" folder: the samples in the unit's memory, four sort orders of the list, and
// the notice to the whole unit that its sample list changed.
#include <cstdint>
#include <string>

#include "model/CFolderNode.h"

namespace VELMO_NS {

class CMemSmpFolder : public CFolderNode {
 public:
  explicit CMemSmpFolder(CK34Device* master);

  uint32_t GetFileType() override { return 5; }
  uchar PostInit() override;
  uchar Expand(uchar expand) override;
  uchar OnReply(CVelmoMsg* msg) override;
  uchar OnBroadcastMessage(CInternalMsg*) override { return 1; }
  std::string GetMenuItemText(unsigned short index) override;
  unsigned short GetMenuItemFlags(unsigned short index, uchar fromEditor) override;
  uchar OnMenuCommand(unsigned short index) override;
  std::string GetDataHeaders(unsigned short column) override;
  uint32_t GetIconID(uchar kind) override;
  uchar CanAcceptDropType(uint32_t type) override;
  // Dropped on a disk folder or drive of the same unit: the unit saves it there.
  void OnDropped(DropData* drop) override;

  unsigned short GetNumItemsInFolder() override;
  std::string GetIndexedFolderItemName(unsigned short index) override;
  CNode* CreateFolderItem() override;
  void OnFolderChanged() override;

  unsigned short GetSampleCount() const { return mItemCount; }
};

}  // namespace VELMO_NS
