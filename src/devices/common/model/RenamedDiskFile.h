#pragma once
// A disk file renamed on the unit comes back from its folder's new listing as a node of its
// own: both families pick it again when the old node was picked.
#include <algorithm>
#include <string>
#include <vector>

#include "framework/CNode.h"

namespace VELMO_NS {

// Reads `folder` again once `file`, listed in it, was renamed on the unit. The re-read deletes
// `file`; when it was picked, the one file whose name the folder did not list before (whatever
// the unit made of the name typed) is picked. Two new names (the unit changed something else
// meanwhile) leave the choice open: none is picked.
inline void ReReadAfterRename(CNode* file, CNode* folder) {
  if (!folder) return;
  const bool picked = file && file->IsSelected() != 0;
  std::vector<std::string> before;
  if (picked)
    for (CNode* n = folder->GetChild(); n; n = n->GetSibling()) before.push_back(n->GetName());
  folder->Update(nullptr, 0);
  if (!picked) return;
  CNode* renamed = nullptr;
  for (CNode* n = folder->GetChild(); n; n = n->GetSibling()) {
    if (n->GetNodeType() != eNodeExtFile || std::find(before.begin(), before.end(), n->GetName()) != before.end())
      continue;
    if (renamed) return;
    renamed = n;
  }
  if (renamed) renamed->SetSelected(1);
}

}  // namespace VELMO_NS
