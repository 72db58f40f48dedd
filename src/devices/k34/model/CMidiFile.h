#pragma once
// One MIDI file in the unit's memory, listed by the "MIDI Files" folder after the set lists:
// its number on the unit (numbered apart from the set lists of the same folder), its name and
// its deletion, renaming and upload to a file, and the item menu (delete, rename).
#include "model/CSequenceItem.h"

namespace VELMO_NS {

class CMidiFile : public CSequenceItem {
 public:
  explicit CMidiFile(CK34Device* master);

 protected:
  int BuildNameRequest(uint8_t* buffer, size_t capacity, unsigned short index) override;
  bool DeleteOnUnit(CVelmoMsg& msg, unsigned short index) override;
  bool RenameOnUnit(CVelmoMsg& msg, unsigned short index, const std::string& name) override;
  void ShiftFollowing(unsigned short deleted) override;
};

}  // namespace VELMO_NS
