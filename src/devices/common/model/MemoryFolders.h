#pragma once
// The memory folders below a unit's "Memory" node, made from one table in the order the tree
// shows them, whatever the order in which they read their lists and the unit answers: both
// families' memory roots make theirs here.
#include <cstddef>

#include "framework/CNode.h"

namespace VELMO_NS {

// One folder of the table: its node type and how it is made for the unit's device.
template <class Device>
struct SMemoryFolder {
  e_VelmoNodeType type;
  CNode* (*make)(Device* device);
};

template <class Folder, class Device>
CNode* MakeMemoryFolder(Device* device) {
  return new Folder(device);
}

// Adds a folder below `root` for each entry of `folders` but the one of type `leftOut`, in
// the table's order, then post-initialises them (each reads its list from the unit) in
// `readOrder`.
template <class Device, size_t N, size_t M>
void MakeMemoryFolders(CNode* root, Device* device, const SMemoryFolder<Device> (&folders)[N],
                       const e_VelmoNodeType (&readOrder)[M], e_VelmoNodeType leftOut = eNodeNone) {
  CNode::ChildAppender children(root);
  for (const SMemoryFolder<Device>& f : folders)
    if (f.type != leftOut) children.Add(f.make(device));
  for (e_VelmoNodeType type : readOrder)
    for (CNode* folder = root->GetChild(); folder; folder = folder->GetSibling())
      if (folder->GetNodeType() == type) {
        folder->PostInit();
        folder->SetIntialised(1);
      }
}

}  // namespace VELMO_NS
