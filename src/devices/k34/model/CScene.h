#pragma once
// One scene in the unit's memory, listed by the "Scenes" folder: its number on the unit, its
// name, its deletion, renaming and upload to a file, and the item menu (delete, rename).
#include "model/CSequenceItem.h"

namespace VELMO_NS {

class CScene : public CSequenceItem {
 public:
  explicit CScene(CK34Device* master);

 protected:
  int BuildNameRequest(uint8_t* buffer, size_t capacity, unsigned short index) override;
  bool DeleteOnUnit(CVelmoMsg& msg, unsigned short index) override;
  bool RenameOnUnit(CVelmoMsg& msg, unsigned short index, const std::string& name) override;
  void ShiftFollowing(unsigned short deleted) override;
};

}  // namespace VELMO_NS
