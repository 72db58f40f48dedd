#pragma once
// CMemMidiFolder2
// Here what the memory tree needs of it: its settings, its listing on first expansion and
// the item nodes it makes; the folder's menus, drops and sorting belong to the folder class.
#include "CFolderNode.h"

namespace VELMO_NS {

class CMemMidiFolder : public CFolderNode {
 public:
  explicit CMemMidiFolder(CW26Device* device);
  ~CMemMidiFolder() override;

  uchar Expand(uchar expand) override;
  uchar PostInit() override;
  uint32_t GetIconID(uchar kind) override;
  uchar CanAcceptDropType(uint32_t type) override;
  uint32_t GetFileType() override { return 7; }
  CNode* CreateFolderItem(std::string name, unsigned long handle) override;
  using CFolderNode::CreateFolderItem;
};

}  // namespace VELMO_NS
