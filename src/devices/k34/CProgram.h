#pragma once
// One program in the unit's memory, listed by the "Programs" folder: its number on the unit,
// its name, whether it is the unit's current program, its place in the folder's sort orders
// and its deletion on the unit. Keygroups, program data, the editor and the other item
// commands belong to the full program item.
#include "CK34Device.h"

namespace VELMO_NS {

class CProgram : public CK34Device {
 public:
  explicit CProgram(CK34Device* master);
  ~CProgram() override;
  CProgram(const CProgram&) = delete;
  CProgram& operator=(const CProgram&) = delete;

  void SetIndex(unsigned short index) override { mIndex = index; }
  uchar PostInit() override;
  void SyncDataWithDevice() override;
  void RequestNameFromDevice() override;
  uchar UpdateDataDuringUpdate() override { return 1; }
  uchar OnReply(CVelmoMsg* msg) override;
  uchar DeleteDeviceItem() override;
  // By the folder's sort mode: 0 number, 1 name (case ignored), 2 name reversed.
  int32_t QSCompareNodes(CNode* other) override;

  unsigned short GetIndex() const { return mIndex; }
  // Set by the folder when it learns the unit's current program.
  void SetCurrentFlag(bool on) { mCurrent = on ? 1 : 0; }
  uchar IsCurrent() const { return mCurrent; }

 private:
  unsigned short mIndex = 0;
  uchar mCurrent = 0;
};

}  // namespace VELMO_NS
