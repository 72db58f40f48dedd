#pragma once
// One multi in the unit's memory, listed by the "Multis" folder: its number on the unit, its
// name, whether it is the unit's current multi, and its deletion on the unit. Parts, gang
// groups, the editor and the other item commands belong to the full multi item.
#include <cstdint>

#include "CK34Device.h"

namespace VELMO_NS {

class CMulti : public CK34Device {
 public:
  explicit CMulti(CK34Device* master);
  ~CMulti() override;
  CMulti(const CMulti&) = delete;
  CMulti& operator=(const CMulti&) = delete;

  void SetIndex(unsigned short index) override { mIndex = index; }
  uchar PostInit() override;
  void SyncDataWithDevice() override;
  void RequestNameFromDevice() override;
  uchar UpdateDataDuringUpdate() override { return 1; }
  uchar OnReply(CVelmoMsg* msg) override;
  uchar DeleteDeviceItem() override;

  unsigned short GetIndex() const { return mIndex; }
  void SetActive(bool active) { mActive = active ? 1 : 0; }
  uchar IsActive() const { return mActive; }
  // The unit's part activity block (128 bytes) while this multi is current. The multi editor
  // shows it; without an open editor there is nothing to update.
  void OnNotification(const uint8_t* block) { (void)block; }

 private:
  unsigned short mIndex = 0;
  uchar mActive = 0;
};

}  // namespace VELMO_NS
