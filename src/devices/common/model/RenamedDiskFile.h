#pragma once
// A disk file renamed on the unit comes back from its folder's new listing as a node of its
// own: both families pick it again when the old node was picked.
#include <algorithm>
#include <string>
#include <vector>

#include "framework/CNode.h"

namespace VELMO_NS {

// The names of a folder's listed entries, taken before a rename reads the folder again.
inline std::vector<std::string> ListedNames(const CNode* folder) {
  std::vector<std::string> names;
  for (CNode* n = folder ? folder->GetChild() : nullptr; n; n = n->GetSibling()) names.push_back(n->GetName());
  return names;
}

// Picks the one file whose name the folder did not list `before` (whatever the unit made of the
// name typed). Two new names (the unit changed something else meanwhile) leave the choice
// open: none is picked.
inline void PickRenamedFile(CNode* folder, const std::vector<std::string>& before) {
  CNode* renamed = nullptr;
  for (CNode* n = folder ? folder->GetChild() : nullptr; n; n = n->GetSibling()) {
    if (n->GetNodeType() != eNodeExtFile || std::find(before.begin(), before.end(), n->GetName()) != before.end())
      continue;
    if (renamed) return;
    renamed = n;
  }
  if (renamed) renamed->SetSelected(1);
}

}  // namespace VELMO_NS
