#pragma once
// One MIDI file in the unit's memory, listed by the "MIDI Files" folder after the set lists:
// its number on the unit (numbered apart from the set lists of the same folder), its name and
// its deletion, renaming and upload to a file, and the item menu (delete, rename).
#include <string>

#include "CK34Device.h"

class CFile;

namespace VELMO_NS {

class CMidiFile : public CK34Device {
 public:
  explicit CMidiFile(CK34Device* master);
  CMidiFile(const CMidiFile&) = delete;
  CMidiFile& operator=(const CMidiFile&) = delete;

  void SetIndex(unsigned short index) override { mIndex = index; }
  uchar PostInit() override;
  void SyncDataWithDevice() override;
  void RequestNameFromDevice() override;
  uchar OnReply(CVelmoMsg* msg) override;
  uchar OnDone(CVelmoMsg* msg) override;
  uchar DeleteDeviceItem() override;
  // The new name is shown once the unit confirms it; a refused rename warns and keeps the old.
  void Rename(std::string name) override;
  // Writes the item's bytes into `file`; true only when they arrived whole.
  uchar Upload(CFile* file) override;
  uint32_t GetFileType() override;
  std::string GetMenuItemText(unsigned short index) override;
  unsigned short GetMenuItemFlags(unsigned short index, uchar fromEditor) override;
  uchar OnMenuCommand(unsigned short index) override;

  unsigned short GetIndex() const { return mIndex; }

 private:
  unsigned short mIndex = 0;
};

}  // namespace VELMO_NS
