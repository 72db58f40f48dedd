#pragma once
// A folder on a unit's disk (and, through the drive class, a drive's root). Here what the
// memory nodes call when they are dropped on a disk: saving memory items onto it.
#include <string>

#include "CExtNode.h"

namespace VELMO_NS {

class CExtFolder : public CExtNode {
 public:
  // Item kinds saved onto a disk.
  enum : unsigned char { kKindAll = 0, kKindMultis = 1, kKindPrograms = 2, kKindSamples = 3, kKindMidiFiles = 4 };

  CExtFolder(CW26Device* device, CExtDrive* drive) : CExtNode(device, drive) {}
  ~CExtFolder() override = default;

  // Has the unit save the memory items of a kind into this folder; false when nothing was
  // saved. The transfer itself is the disk folders' work; until they exist nothing is saved.
  virtual bool SaveFolderToDisk(unsigned char kind, unsigned char overwrite, unsigned char move);
  // Has the unit save one memory item (kind as above, the unit's handle, the item's name)
  // into this folder; false when it was not saved. Until the disk folders exist nothing is.
  virtual bool SaveItemToDisk(unsigned char kind, unsigned long handle, std::string name, unsigned char overwrite,
                              unsigned char move);
};

}  // namespace VELMO_NS
