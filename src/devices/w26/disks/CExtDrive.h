#pragma once
// One drive of a unit as its drive list reports it (floppy, CD-ROM, removable cartridge or
// hard disk). It is the disk folder of the drive's top folder and the drive that every disk
// node below it refers to. It selects itself on the unit before anything below it is opened,
// offers refresh, folder creation and ejecting, and names itself with the disk's format when
// the disk holds another sampler's format. The device's disk scan creates and keeps the
// drive nodes (ScanDisks).
#include <cstdint>
#include <string>

#include "disks/CExtFolder.h"

namespace VELMO_NS {

class CExtDrive : public CExtFolder {
 public:
  // Menu lines.
  enum : unsigned short { kDriveMenuRefresh = 0, kDriveMenuCreateSubfolder = 1, kDriveMenuEject = 2 };
  enum : uint32_t { kIconFloppy = 20030, kIconCD = 20031, kIconCartridge = 20035, kIconHardDisk = 3003 };
  enum : uint32_t { kTypeFloppy = 0, kTypeCD = 2, kTypeCartridge = 3 };
  enum : uint32_t { kFormatUnknown = 0, kFormatEmpty = 8, kFormatNoBrowse = 100 };
  static constexpr uint32_t kDriveCaps = 0x334;

  CExtDrive(CW26Device* device, unsigned short handle, uint32_t type, std::string name, uint32_t format, uchar driveId,
            uchar writable);
  ~CExtDrive() override;

  // ---- CNode ----
  std::string GetName() override;
  std::string GetMenuItemText(unsigned short index) override;
  unsigned short GetMenuItemFlags(unsigned short index, uchar fromEditor) override;
  uchar OnMenuCommand(unsigned short index) override;
  void OnSelected(uchar selected) override;
  uchar PostInit() override;
  uint32_t GetIconID(uchar kind) override;
  CNode* GetDeviceNode() override;
  uchar OnFolderSelected() override;

  void SetDriveType(uint32_t type);
  uchar SelectDrive();
  uchar TestDrive();
  // Sends the eject request; the drive counts as ejected afterwards, whatever the answer.
  void Eject();

  uchar IsReady() const { return mReady; }
  uchar CannotBrowse() const { return mCannotBrowse; }
  uchar IsEjected() const { return mEjected; }
  uchar IsWritable() const { return mWritable; }
  uchar GetDriveId() const { return mDriveId; }
  uint32_t GetDriveType() const { return mDriveType; }
  uint32_t GetFormat() const { return mFormat; }
  void SetFormat(uint32_t format);
  unsigned short GetDriveHandle() const { return mDriveHandle; }
  bool IsEjectable() const { return mDriveType == kTypeCD || mDriveType == kTypeCartridge; }

  // Name of a format, or empty for a format without one.
  static std::string FormatName(uint32_t format);
  // The device's disk scan: keeps the drive nodes the unit still reports (with everything
  // below them), makes new ones for new drives, deletes the others, and finds the active
  // drive again. Only while the device is expanded.
  static void ScanDisks(CW26Device* device);

 private:
  static const ItemMenuLine<CExtDrive> kDriveMenu[];
  uchar mReady = 0;
  uchar mCannotBrowse = 0;
  uchar mEjected = 0;
  CW26Device* mpDriveDevice = nullptr;
  uchar mDriveId = 0;
  uchar mWritable = 0;
  uint32_t mDriveType = 0;
  uint32_t mFormat = 0;
  unsigned short mDriveHandle = 0;
};

}  // namespace VELMO_NS
