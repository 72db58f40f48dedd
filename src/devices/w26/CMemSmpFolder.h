#pragma once
// CMemSmpFolder2
// Here what the memory tree needs of it: its settings, its listing on first expansion and
// the item nodes it makes; the folder's menus, drops and sorting belong to the folder class.
#include "CFolderNode.h"

namespace VELMO_NS {

class CMemSmpFolder : public CFolderNode {
 public:
  explicit CMemSmpFolder(CW26Device* device);
  ~CMemSmpFolder() override;

  uchar Expand(uchar expand) override;
  uchar PostInit() override;
  uint32_t GetIconID(uchar kind) override;
  uchar CanAcceptDropType(uint32_t type) override;
  uint32_t GetFileType() override { return 5; }
  CNode* CreateFolderItem(std::string name, unsigned long handle) override;
  using CFolderNode::CreateFolderItem;
};

}  // namespace VELMO_NS
