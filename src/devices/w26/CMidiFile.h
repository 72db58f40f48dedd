#pragma once
// A MIDI file in a unit's memory.
// Here the item's identity in the memory tree (node type, section, capabilities, icon);
// its parameters, editor and transfers belong to the item class itself.
#include "CMemItem.h"

namespace VELMO_NS {

class CMidiFile : public CMemItem {
 public:
  CMidiFile(CW26Device* device, std::string name, unsigned long handle);
  ~CMidiFile() override;
};

}  // namespace VELMO_NS
