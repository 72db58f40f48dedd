#pragma once
// One scene in the unit's memory, listed by the "Scenes" folder: its number on the unit, its
// name and its deletion on the unit. Renaming, saving and the item menu belong to the full
// item.
#include "CK34Device.h"

namespace VELMO_NS {

class CScene : public CK34Device {
 public:
  explicit CScene(CK34Device* master);
  CScene(const CScene&) = delete;
  CScene& operator=(const CScene&) = delete;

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
