#pragma once
// One set list in the unit's memory, listed first in the "MIDI Files" folder: its number on
// the unit (numbered apart from the MIDI files of the same folder), its name and its deletion
// on the unit. Renaming, saving and the item menu belong to the full item.
#include "CK34Device.h"

namespace VELMO_NS {

class CSetList : public CK34Device {
 public:
  explicit CSetList(CK34Device* master);
  CSetList(const CSetList&) = delete;
  CSetList& operator=(const CSetList&) = delete;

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
