#pragma once
// One set list in the unit's memory, listed first in the "MIDI Files" folder: its number on
// the unit (numbered apart from the MIDI files of the same folder), its name, its deletion,
// renaming and upload to a file, and the item menu (delete, rename).
#include "model/CSequenceItem.h"

namespace VELMO_NS {

class CSetList : public CSequenceItem {
 public:
  explicit CSetList(CK34Device* master);

 protected:
  int BuildNameRequest(uint8_t* buffer, size_t capacity, unsigned short index) override;
  bool DeleteOnUnit(CVelmoMsg& msg, unsigned short index) override;
  bool RenameOnUnit(CVelmoMsg& msg, unsigned short index, const std::string& name) override;
  void ShiftFollowing(unsigned short deleted) override;
};

}  // namespace VELMO_NS
