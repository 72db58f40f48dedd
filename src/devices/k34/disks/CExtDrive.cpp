#include "disks/CExtDrive.h"

#include "framework/CHub.h"
#include "model/CK34Device.h"
#include "framework/COSConnect.h"

namespace VELMO_NS {

CExtDrive::CExtDrive(CK34Device* device, const OlderDriveEntry& entry) : CExtFolder(device, 0, this) {
  SetNodeType(eNodeExtDrive);
  SetCapabilityBits(kCaps);
  mHandle = entry.handle;
  Refill(entry);
}

CExtDrive::~CExtDrive() = default;

void CExtDrive::Refill(const OlderDriveEntry& entry) {
  // The scan lists the drive again: whatever was ejected before is a new medium now.
  mEjected = 0;
  SetName(entry.name);
  mType = entry.type;
  mFormat = entry.format;
  mNumber = entry.number;
  mWritable = entry.writable;
  SetIconID(IconFor(mType));
}

uint32_t CExtDrive::IconFor(uint32_t type) {
  switch (type) {
    case 0: return 10030;
    case 2: return 10031;
    case 3: return 10035;
    default: return 3003;
  }
}

std::string CExtDrive::FormatName(uint32_t format) {
  static const char* const names[] = {"Unknown Format", "MSDOS", "FAT32",  "ISO9660",   "Q7710",
                                      "Q7730",          "Emu",   "Roland", "EmptyDrive"};
  return format < std::size(names) ? names[format] : "";
}

std::string CExtDrive::GetName() {
  if (mFormat >= 4 && mFormat <= 7) return mName + " [" + FormatName(mFormat) + "]";
  return mName;
}

uint32_t CExtDrive::GetIconID(uchar) { return mIconID; }
CNode* CExtDrive::GetDeviceNode() { return mpDevice; }

uchar CExtDrive::PostInit() {
  mSelected = 0;
  Select();
  return 1;
}

CExtDrive::ESelect CExtDrive::SelectDrive() {
  if (!mpDevice) return ESelect::kSelected;
  if (mpDevice->GetCurrentDisk() != this) {
    Status("Selecting drive");
    CVelmoMsg msg(this, 80, 0);
    Send(msg, [&](uint8_t* b, size_t c) { return CK34Device::mSysExBuilder.MakeSelectDriveMsg(b, c, mHandle); });
    ESelect result = ESelect::kSelected;
    if (msg.GetStatus() == COlderReply::kDone) {
      // selected
    } else if (msg.GetStatus() == COlderReply::kError && ReplyOf(msg).ErrorCode() == kErrDiskEmpty) {
      mEmpty = 1;
      result = ESelect::kEmpty;
    } else {
      if (msg.GetStatus() == COlderReply::kError) mpDevice->OnError(&msg);
      mpDevice->SetCurrentDisk(nullptr);
      mpDevice->SetCurrentDiskFolder(nullptr);
      SetName("Select Drive failed");
      mSelected = 0;
      return ESelect::kFailed;
    }
    mpDevice->SetCurrentDisk(this);
    mpDevice->SetCurrentDiskFolder(this);
    Status("Drive selected");
    return result;
  }
  // Already the current drive: check that the medium is still there, then go to its top.
  if (!CheckDrive()) {
    mpDevice->SetCurrentDiskFolder(nullptr);
    return ESelect::kFailed;
  }
  CVelmoMsg msg(this, 80, 0);
  if (!Send(msg, [&](uint8_t* b, size_t c) { return CK34Device::mSysExBuilder.MakeOpenFolderMsg(b, c, ""); }) ||
      msg.GetStatus() == COlderReply::kError || msg.GetStatus() == 0) {
    mpDevice->SetCurrentDiskFolder(nullptr);
    return ESelect::kFailed;
  }
  mpDevice->SetCurrentDiskFolder(this);
  return ESelect::kSelected;
}

bool CExtDrive::CheckDrive() {
  mEmpty = 0;
  CVelmoMsg msg(this, 80, 0);
  Send(msg, [&](uint8_t* b, size_t c) { return CK34Device::mSysExBuilder.MakeTestDriveMsg(b, c, mHandle); });
  if (msg.GetStatus() == COlderReply::kDone) {
    mSelected = 1;
    return true;
  }
  mSelected = 0;
  return false;
}

bool CExtDrive::Select() {
  switch (SelectDrive()) {
    case ESelect::kSelected: mSelected = 1; return true;
    case ESelect::kEmpty:
      mSelected = 1;
      DropChildren();
      TreeChanged();
      return true;
    case ESelect::kFailed:
    default:
      mSelected = 0;
      DropChildren();
      TreeChanged();
      return false;
  }
}

bool CExtDrive::Eject() {
  CVelmoMsg msg(this, 80, 0);
  Send(msg, [&](uint8_t* b, size_t c) { return CK34Device::mSysExBuilder.MakeEjectDriveMsg(b, c, mHandle, 1); });
  if (msg.GetStatus() == COlderReply::kError && mpDevice) mpDevice->OnError(&msg);
  mEjected = 1;
  return msg.GetStatus() == COlderReply::kDone;
}

std::string CExtDrive::GetMenuItemText(unsigned short index) {
  switch (index) {
    case kDriveMenuRefresh: return "Refresh";
    case kDriveMenuCreateSubfolder: return "Create Subfolder";
    case kDriveMenuEject: return CanEject() ? "Eject Disk" : "";
    default: return "";
  }
}

unsigned short CExtDrive::GetMenuItemFlags(unsigned short index, uchar) {
  if (index == kDriveMenuRefresh) return 2;
  if (mEmpty || mEjected) return 0;
  if (index == kDriveMenuCreateSubfolder) return IsExpanded() && mWritable ? 2 : 0;
  if (index == kDriveMenuEject) return CanEject() ? 2 : 0;
  return 0;
}

uchar CExtDrive::OnMenuCommand(unsigned short index) {
  if (index != kDriveMenuRefresh && mEmpty) return 0;
  switch (index) {
    case kDriveMenuRefresh: Update(this, 0); break;
    case kDriveMenuCreateSubfolder: CreateSubfolder(); break;
    case kDriveMenuEject:
      if (CanEject()) Eject();
      break;
    default: break;
  }
  return 1;
}

}  // namespace VELMO_NS
