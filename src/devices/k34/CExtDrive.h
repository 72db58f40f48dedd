#pragma once
// A drive of the unit, as the disk list describes it. Its folders, files, menu and the drive
// commands come with the disk nodes.
#include <string>

#include "CK34Device.h"

namespace VELMO_NS {

class CExtDrive : public CK34Device {
 public:
  CExtDrive(CK34Device* device, const OlderDriveEntry& entry) : CK34Device(device) {
    SetNodeType(eNodeExtDrive);
    SetName(entry.name);
    mHandle = entry.handle;
    mType = entry.type;
    mFormat = entry.format;
    mNumber = entry.number;
    mWritable = entry.writable;
    SetIconID(mType == 0 ? 10030 : mType == 2 ? 10031 : mType == 3 ? 10035 : 3003);
  }
  uint16_t GetHandle() const { return mHandle; }
  // The two values that identify a disk across rescans: drive number and handle.
  bool SameDisk(uint8_t number, uint16_t handle) const { return mNumber == number && mHandle == handle; }
  uint8_t GetNumber() const { return mNumber; }
  uint8_t GetFormat() const { return mFormat; }
  uint8_t GetDriveType() const { return mType; }
  uint8_t IsWritable() const { return mWritable; }
  void Refill(const OlderDriveEntry& entry) {
    SetName(entry.name);
    mType = entry.type;
    mFormat = entry.format;
    mNumber = entry.number;
    mWritable = entry.writable;
  }

 private:
  uint16_t mHandle = 0;
  uint8_t mType = 0;
  uint8_t mFormat = 0;
  uint8_t mNumber = 0;
  uint8_t mWritable = 0;
};

}  // namespace VELMO_NS
