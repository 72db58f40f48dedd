#pragma once
// The "Programs" folder of a unit's memory: lists the unit's programs (one CProgram each),
// creates new programs, purges unused samples, saves all programs to the computer or onto a
// disk, and sorts by name or type.
#include <string>

#include "model/CFolderNode.h"
#include "model/CK34OSConnect.h"

namespace VELMO_NS {

class CMemPrgFolder : public CFolderNode {
 public:
  explicit CMemPrgFolder(CW26Device* device);
  ~CMemPrgFolder() override;

  // ---- CFolderNode ----
  void OnFolderChanged() override;

  // ---- Members ----
  // "New Program  1", "New Program  2" ...: the first such name no program has (any case).
  std::string MakeUniqueName();
  // Has the unit create the program; its handle, 0 when none came back. The node appears
  // with the folder's next listing.
  uint32_t CreateProgram(SNewProgramData* data);
  // Has the unit drop the samples no program plays.
  void Purge();
  // "Create Program ...": asks for the name and the keygroups, then has the unit create it.
  void CreateProgramFromMenu();
  // "Purge": after the user confirmed.
  void PurgeFromMenu();
};

}  // namespace VELMO_NS
