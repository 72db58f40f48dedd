#pragma once
// The "Scenes" folder: the scenes in the unit's memory. Shown in the browser only while the
// device preference "Show scene folder" is on.
#include <cstdint>
#include <string>

#include "model/CFolderNode.h"

namespace VELMO_NS {

class CMemSceneFolder : public CFolderNode {
 public:
  explicit CMemSceneFolder(CK34Device* master);

  uint32_t GetFileType() override { return 8; }
  uchar PostInit() override;
  uchar Expand(uchar expand) override;
  uchar OnReply(CVelmoMsg* msg) override;
  std::string GetDataHeaders(unsigned short) override { return ""; }

  unsigned short GetNumItemsInFolder() override;
  std::string GetIndexedFolderItemName(unsigned short index) override;
  CNode* CreateFolderItem() override;

  unsigned short GetSceneCount() const { return mItemCount; }
};

}  // namespace VELMO_NS
