#pragma once
// One sample in the unit's memory, listed by the "Samples" folder: its number on the unit,
// its name, its place in the folder's name and number orders and its deletion on the unit.
// Sample properties, the other sort orders and the item commands belong to the full sample
// item.
#include "CK34Device.h"

namespace VELMO_NS {

class CSample : public CK34Device {
 public:
  explicit CSample(CK34Device* master);
  CSample(const CSample&) = delete;
  CSample& operator=(const CSample&) = delete;

  void SetIndex(unsigned short index) override { mIndex = index; }
  uchar PostInit() override;
  void SyncDataWithDevice() override;
  void RequestNameFromDevice() override;
  uchar OnReply(CVelmoMsg* msg) override;
  uchar DeleteDeviceItem() override;
  // By the folder's sort mode: 0 number, 1 name (case ignored), 2 name reversed.
  int32_t QSCompareNodes(CNode* other) override;

  unsigned short GetIndex() const { return mIndex; }

 private:
  unsigned short mIndex = 0;
};

}  // namespace VELMO_NS
