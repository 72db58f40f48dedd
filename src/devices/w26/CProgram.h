#pragma once
// A program in a unit's memory.
// Here the item's identity in the memory tree (node type, section, capabilities, icon);
// its parameters, editor and transfers belong to the item class itself.
#include "CMemItem.h"

namespace VELMO_NS {

class CProgram : public CMemItem {
 public:
  CProgram(CW26Device* device, std::string name, unsigned long handle);
  ~CProgram() override;
};

}  // namespace VELMO_NS
