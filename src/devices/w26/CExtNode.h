#pragma once
// Base of the nodes of a unit's disks (drives, folders, files): the device and the drive a
// node lies on. The disk nodes' rules, menus and sorting belong to the disk classes.
#include "framework/CNode.h"

namespace VELMO_NS {

class CW26Device;
class CExtDrive;

class CExtNode : public CNode {
 public:
  CExtNode(CW26Device* device, CExtDrive* drive) : mpDevice(device), mpDrive(drive) {}
  ~CExtNode() override = default;

  CNode* GetDeviceNode() override;
  CW26Device* GetDevice() const { return mpDevice; }
  CExtDrive* GetDrive() const { return mpDrive; }

 protected:
  CW26Device* mpDevice = nullptr;
  CExtDrive* mpDrive = nullptr;
  unsigned char mSelectionSummary = 0;
  CNode* mpFirstSelected = nullptr;
  unsigned char mTempSelected = 0;
};

}  // namespace VELMO_NS
