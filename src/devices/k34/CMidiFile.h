#pragma once
// One MIDI file in the unit's memory, listed by the "MIDI Files" folder after the set lists:
// its number on the unit (numbered apart from the set lists of the same folder), its name and
// its deletion on the unit. Renaming, saving and the item menu belong to the full item.
#include "CK34Device.h"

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
  uchar DeleteDeviceItem() override;

  unsigned short GetIndex() const { return mIndex; }

 private:
  unsigned short mIndex = 0;
};

}  // namespace VELMO_NS
