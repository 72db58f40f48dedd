#pragma once
// The "Programs" folder of a unit's memory: lists the unit's programs (one CProgram each),
// creates new programs, purges unused samples, saves all programs to the computer or onto a
// disk, and sorts by name or type.
#include <string>

#include "CFolderNode.h"
#include "CK34OSConnect.h"

namespace VELMO_NS {

class CMemPrgFolder : public CFolderNode {
 public:
  explicit CMemPrgFolder(CW26Device* device);
  ~CMemPrgFolder() override;

  // ---- CNode ----
  uchar Expand(uchar expand) override;
  uchar PostInit() override;
  uint32_t GetIconID(uchar kind) override;
  uchar CanAcceptDropType(uint32_t type) override;
  uchar CanAcceptNodeDrop(CNode* node, eWindowDropType where) override;
  uint32_t GetFileType() override { return 4; }
  short GetDefaultMenuItem() override { return -1; }
  std::string GetDataHeaders(unsigned short column) override;
  std::string GetMenuItemText(unsigned short index) override;
  unsigned short GetMenuItemFlags(unsigned short index, uchar fromEditor) override;
  uchar OnMenuCommand(unsigned short index) override;
  void OnDropped(DropData* data) override;

  // ---- CFolderNode ----
  CNode* CreateFolderItem(std::string name, unsigned long handle) override;
  using CFolderNode::CreateFolderItem;
  void OnFolderChanged() override;

  // ---- Members ----
  // "New Program  1", "New Program  2" ...: the first such name no program has (any case).
  std::string MakeUniqueName();
  // Has the unit create the program; its handle, 0 when none came back. The node appears
  // with the folder's next listing.
  uint32_t CreateProgram(SNewProgramData* data);
  // Has the unit drop the samples no program plays (after a confirmation).
  void Purge();
};

}  // namespace VELMO_NS
