#pragma once
// The rename of the memory items that the unit renames as its current item (programs and
// samples): once the item is selected, the unit renames its current one; a change of letter
// case alone goes through a temporary name first, which never stays on the unit.
#include <strings.h>

#include <string>

#include "model/CFolderNode.h"
#include "framework/CInternalMsg.h"

namespace VELMO_NS {

// A temporary name the unit takes between two names that differ only in letter case (the
// unit would not see the second as a change).
inline constexpr const char* kCaseChangeName = "#B#S#B#H#H#";

// `selected` holds the unit's reply to the select request; `renameCurrent(name)` renames the
// unit's current item and answers whether the unit took it. True when the item now has
// `newName` on the unit (it keeps `oldName` otherwise).
template <typename F>
bool RenameSelectedItem(const CVelmoMsg& selected, const std::string& oldName, const std::string& newName,
                        F renameCurrent) {
  // When the item could not be selected, no other item is renamed.
  if (selected.GetStatus() != COlderReply::kDone) return false;
  const bool caseOnly = strcasecmp(newName.c_str(), oldName.c_str()) == 0;
  bool ok = !caseOnly || renameCurrent(kCaseChangeName);
  if (ok) {
    ok = renameCurrent(newName);
    if (!ok && caseOnly) renameCurrent(oldName);
  }
  return ok;
}

// Tells the whole unit that an item went from `oldName` to `newName` with the notice `code`.
inline void AnnounceItemRename(CK34Device* item, e_NVIntMsgTypes code, const std::string& oldName,
                               const std::string& newName) {
  std::string names[2] = {oldName, newName};
  CInternalMsg notice(code, names);
  if (CK34Device* master = item ? item->GetMaster() : nullptr) master->BroadcastMessageToChildren(&notice);
}

}  // namespace VELMO_NS
