/*
 * Represents one drive of the unit as a folder node that is its own top, and selects, tests and
 * ejects it by SysEx requests. SelectDrive talks to the unit and moves the device's current disk
 * and folder; Select calls it and then brings the node's flags and children into line with the
 * result. The mEmpty and mEjected flags decide which menu commands are offered, and Refill loads
 * the values of a new scan.
 */
#include "disks/CExtDrive.h"

#include "framework/CHub.h"
#include "model/CK34Device.h"
#include "framework/COSConnect.h"

namespace VELMO_NS {

// The folder base receives `this` as its drive before the fields of this class exist, so it may
// keep the pointer but not use the drive yet.
CExtDrive::CExtDrive(CK34Device* device, const OlderDriveEntry& entry) : CExtFolder(device, 0, this) {
  SetNodeType(eNodeExtDrive);
  SetCapabilityBits(kCaps);
  mHandle = entry.handle;
  Refill(entry);
}

CExtDrive::~CExtDrive() = default;

// The handle is not taken over here: it stays as the constructor set it, and SameDisk relies on it
// together with the number.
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
  // The position in the table is the format number, so the order matters: 3 gives "ISO9660", and 9
  // or more gives an empty string.
  return format < std::size(names) ? names[format] : "";
}

std::string CExtDrive::GetName() {
  // Only the display name gets the suffix, mName stays bare: "DISK" with format 5 reads "DISK
  // [Q7730]".
  if (mFormat >= 4 && mFormat <= 7) return mName + " [" + FormatName(mFormat) + "]";
  return mName;
}

uint32_t CExtDrive::GetIconID(uchar) { return mIconID; }
CNode* CExtDrive::GetDeviceNode() { return mpDevice; }

uchar CExtDrive::PostInit() {
  mSelected = 0;
  // The result is not passed on: PostInit answers 1 even after a failed selection, which shows in
  // mSelected.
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
    // "Disk empty" is the one error that still makes this the current drive; other errors, and a
    // request that got no answer, count as failed.
    if (msg.GetStatus() == COlderReply::kDone) {
      // selected
    } else if (msg.GetStatus() == COlderReply::kError && ReplyOf(msg).ErrorCode() == kErrDiskEmpty) {
      mEmpty = 1;
      result = ESelect::kEmpty;
    } else {
      if (msg.GetStatus() == COlderReply::kError) mpDevice->OnError(&msg);
      // With the current disk cleared, the next SelectDrive sends the full select request again
      // instead of only testing the medium.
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
    // Only the folder is cleared. The drive stays the current disk, so the next call comes through
    // this check again.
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
    // An empty drive counts as selected, but its old children no longer exist on a medium. They
    // are dropped here and not in SelectDrive, which may be running on behalf of one of them.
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

// Only "Refresh" while the drive holds no medium or its medium is out.
constinit const ItemMenuLine<CExtDrive> CExtDrive::kDriveMenu[] = {
    {.text = "Refresh", .flags = MenuAlways<CExtDrive>, .run = [](CExtDrive& d) { d.Update(&d, 0); }},
    {.text = "Create Subfolder",
     .flags = [](CExtDrive& d,
                 bool) { return !d.mEmpty && !d.mEjected && d.IsExpanded() && d.mWritable ? kMenuOn : kMenuOff; },
     .run = [](CExtDrive& d) { d.CreateSubfolder(); }},
    {.textOf = [](CExtDrive& d) -> std::string { return d.CanEject() ? "Eject Disk" : ""; },
     .flags = [](CExtDrive& d, bool) { return !d.mEmpty && !d.mEjected && d.CanEject() ? kMenuOn : kMenuOff; },
     .run =
         [](CExtDrive& d) {
           if (d.CanEject()) d.Eject();
         }},
};

// The three menu methods look up kDriveMenu by index, so its order must match the kDriveMenu
// constants in the header.
std::string CExtDrive::GetMenuItemText(unsigned short index) { return MenuText<CExtDrive>(kDriveMenu, *this, index); }

unsigned short CExtDrive::GetMenuItemFlags(unsigned short index, uchar fromEditor) {
  return MenuFlags<CExtDrive>(kDriveMenu, *this, index, fromEditor != 0);
}

uchar CExtDrive::OnMenuCommand(unsigned short index) {
  // A drive without a medium refuses every command but "Refresh".
  if (index != kDriveMenuRefresh && mEmpty) return 0;
  return MenuRun<CExtDrive>(kDriveMenu, *this, index);
}

}  // namespace VELMO_NS
