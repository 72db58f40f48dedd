#pragma once
// A multi in a unit's memory.
// Here the item's identity in the memory tree (node type, section, capabilities, icon);
// its parameters, editor and transfers belong to the item class itself.
#include "CMemItem.h"

namespace VELMO_NS {

class CMulti : public CMemItem {
 public:
  CMulti(CW26Device* device, std::string name, unsigned long handle);
  ~CMulti() override;
};

}  // namespace VELMO_NS
