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
  uchar Expand(uchar expand) override;
  uchar OnReply(CVelmoMsg* msg) override;
  uchar OnBroadcastMessage(CInternalMsg*) override { return 1; }
  std::string GetDataHeaders(unsigned short column) override;

  unsigned short GetNumItemsInFolder() override;
  std::string GetIndexedFolderItemName(unsigned short index) override;
  CNode* CreateFolderItem() override;
  void OnFolderChanged() override;

  unsigned short GetSampleCount() const { return mItemCount; }

 private:
  static const ItemMenuLine<CFolderNode> kMenu[];
};

}  // namespace VELMO_NS
