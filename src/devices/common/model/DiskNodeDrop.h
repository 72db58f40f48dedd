#pragma once
// The node drop every memory folder and memory root of both families takes: a disk file or
// disk folder of the same unit, which the unit then loads from its own disk.
#include "framework/CNode.h"

namespace VELMO_NS {

// Whether `node`, dropped on `self`, is a disk file or disk folder of the unit `self` is on.
inline bool IsDiskNodeOfSameUnit(CNode* self, CNode* node) {
  if (!self || !node) return false;
  const e_VelmoNodeType type = node->GetNodeType();
  if (type != eNodeExtFile && type != eNodeExtFolder) return false;
  return node->GetDeviceNode() == self->GetDeviceNode();
}

}  // namespace VELMO_NS
