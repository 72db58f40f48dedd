#pragma once
// What a unit's link and the USB manager ask of the device they serve. The device node lives in
// the model layer above the link; it is one of these, so the link reaches it without knowing it.
#include "framework/CBaseDevice.h"

namespace VELMO_NS {

class CUSBConnect;
class CSampleCellFile;
class CVOTAProgramFile;

class CK34LinkOwner : public CBaseDevice {
 public:
  virtual CUSBConnect* GetUSBConnect() const = 0;
  virtual void SetDemoMode(uchar demo) = 0;
  virtual uchar IsDemoMode() const = 0;
  // Whether the device reports transfer errors to the user (a device being made does not yet).
  virtual bool HasErrorReporter() const = 0;
  // A program made on the unit from another program's file that was read; false when nothing
  // was made.
  virtual bool CreateProgramFromVOTAFile(const CVOTAProgramFile* file) = 0;
  virtual bool CreateProgramFromINSFile(const CSampleCellFile* file) = 0;
};

}  // namespace VELMO_NS
