#pragma once
// The "Programs" folder: the programs in the unit's memory, the unit's current program, the
// two sort orders of the list, "Create Program ...", and the notice to the whole unit that
// its program list changed.
#include <cstdint>
#include <string>

#include "model/CFolderNode.h"

namespace VELMO_NS {

class CProgram;

class CMemPrgFolder : public CFolderNode {
 public:
  explicit CMemPrgFolder(CK34Device* master);
  ~CMemPrgFolder() override;

  uint32_t GetFileType() override { return 4; }
  uchar Expand(uchar expand) override;
  uchar OnReply(CVelmoMsg* msg) override;
  std::string GetDataHeaders(unsigned short column) override;

  unsigned short GetNumItemsInFolder() override;
  std::string GetIndexedFolderItemName(unsigned short index) override;
  CNode* CreateFolderItem() override;
  void OnFolderChanged() override;
  void ReadCurrentItem() override { SyncCurrentProgram(); }

  // Reads the unit's current program and marks it.
  void SyncCurrentProgram();
  // Marks program `number` as the current one (none outside program play mode).
  void SetCurrentProgram(unsigned short number);
  // The program is going away: it is no longer the current one.
  void ForgetProgram(CProgram* program);
  CProgram* GetCurrentProgram() const { return mpCurrentProgram; }
  unsigned short GetProgramCount() const { return mItemCount; }
  // The name "Create Program ..." proposes.
  std::string ProposeProgramName() { return ProposeName("New Program  ", 14); }

 private:
  static const ItemMenuLine<CFolderNode> kMenu[];
  void CreateProgram();

  // Fields, in this order.
  CProgram* mpCurrentProgram = nullptr;
};

}  // namespace VELMO_NS
