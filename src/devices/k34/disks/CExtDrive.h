#pragma once
// A drive of the unit, as the disk list describes it: selecting it (and learning that it is
// empty), its name with the disk format, its icon by drive type, its menu and ejecting it.
#include <cstdint>
#include <string>

#include "disks/CExtFolder.h"

namespace VELMO_NS {

class CExtDrive : public CExtFolder {
 public:
  static constexpr uint32_t kCaps = 0x8334;
  // The unit's "Disk empty" error (class 2, code 13).
  static constexpr uint16_t kErrDiskEmpty = 0x10D;
  enum : unsigned short { kDriveMenuRefresh = 0, kDriveMenuCreateSubfolder = 1, kDriveMenuEject = 2 };
  enum class ESelect { kSelected, kEmpty, kFailed };

  CExtDrive(CK34Device* device, const OlderDriveEntry& entry);
  ~CExtDrive() override;

  std::string GetName() override;
  std::string GetMenuItemText(unsigned short index) override;
  unsigned short GetMenuItemFlags(unsigned short index, uchar fromEditor) override;
  uchar OnMenuCommand(unsigned short index) override;
  uchar PostInit() override;
  uint32_t GetIconID(uchar state) override;
  CNode* GetDeviceNode() override;
  bool Select() override;

  // Makes this drive the unit's current drive (and, when it already was, its top level the
  // current folder). Never deletes nodes: a caller below the drive may be one of them.
  ESelect SelectDrive();
  // Drive check: true when the unit has the medium ready.
  bool CheckDrive();
  bool Eject();

  static std::string FormatName(uint32_t format);

  uint16_t GetHandle() const { return mHandle; }
  // The two values that identify a disk across rescans: drive number and handle.
  bool SameDisk(uint8_t number, uint16_t handle) const { return mNumber == number && mHandle == handle; }
  uint8_t GetNumber() const { return mNumber; }
  uint8_t GetFormat() const { return static_cast<uint8_t>(mFormat); }
  uint8_t GetDriveType() const { return static_cast<uint8_t>(mType); }
  uint8_t IsWritable() const { return mWritable; }
  uint8_t IsSelectedDrive() const { return mSelected; }
  uint8_t IsEmpty() const { return mEmpty; }
  uint8_t IsEjected() const { return mEjected; }
  bool CanEject() const { return mType == 2 || mType == 3; }
  void Refill(const OlderDriveEntry& entry);

 private:
  static const ItemMenuLine<CExtDrive> kDriveMenu[];
  static uint32_t IconFor(uint32_t type);

  // Fields after CExtFolder's, in order.
  uint8_t mSelected = 0;
  uint8_t mEmpty = 0;
  uint8_t mEjected = 0;
  uint8_t mNumber = 0;
  uint8_t mWritable = 0;
  uint32_t mType = 0;
  uint32_t mFormat = 0;
  uint16_t mHandle = 0;
};

}  // namespace VELMO_NS
