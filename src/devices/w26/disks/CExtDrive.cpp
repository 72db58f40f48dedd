/*
 * Keeps a unit's drives as nodes in the tree and puts the unit on the right drive before work is
 * done there. ScanDisks reads the drive count and then the drive list, matches the entries to the
 * existing nodes by handle, and creates or deletes nodes to fit. Opening a drive runs
 * OnFolderSelected and SelectDrive, which either select the drive or, when it is already selected,
 * test it and open its folder again. The device object holds the selected drive, the active drive
 * and the current folder, so the failure paths here reset those references too.
 */
#include "disks/CExtDrive.h"

#include <algorithm>
#include <new>
#include <optional>
#include <vector>

#include "model/CProgram.h"
#include "model/CProgramData.h"
#include "model/CW26Device.h"
#include "model/W26Module.h"
#include "framework/CVelmoException.h"
#include "framework/CVelmoMsg.h"
#include "framework/DebugLog.h"

namespace VELMO_NS {

namespace {
constexpr const char* kSource = "CWExtDrive";
// Indexed by format number, so the order matters: 5 gives "Q7730" and 8 gives "EmptyDrive".
// GetName relies on positions 4 to 7 being the formats shown in brackets.
constexpr const char* kFormatNames[] = {"Unknown Format", "MSDOS", "FAT32",  "ISO9660",   "Q7710",
                                        "Q7730",          "Emu",   "Roland", "EmptyDrive"};
// Room for one drive entry with the longest name the unit reports.
constexpr uint32_t kDriveEntryRoom = 6 + CExtFolder::kLongestUnitName + 1;
constexpr uint32_t kDriveListBuffer = 4096;
}  // namespace

CExtDrive::CExtDrive(CW26Device* device, unsigned short handle, uint32_t type, std::string name, uint32_t format,
                     uchar driveId, uchar writable)
    : CExtFolder(device, 0, nullptr),
      mpDriveDevice(device),
      mDriveId(driveId),
      mWritable(writable),
      mDriveHandle(handle) {
  // Goes through the setter so that mCannotBrowse is set along with mFormat.
  SetFormat(format);
  SetNodeType(eNodeExtDrive);
  SetCapabilityBits(kDriveCaps);
  // The base was given no drive because this node is the drive itself; it can only point to itself
  // once the base exists.
  mpDrive = this;
  SetName(std::move(name));
  mpResourceModule = PluginResourceModule();
  // Also picks the icon, which GetIconID returns later.
  SetDriveType(type);
}

CExtDrive::~CExtDrive() = default;

// Derives mCannotBrowse from the format so the two cannot disagree: 100 sets it, while 8, an empty
// drive, leaves it 0.
void CExtDrive::SetFormat(uint32_t format) {
  mFormat = format;
  mCannotBrowse = format == kFormatNoBrowse ? 1 : 0;
}

void CExtDrive::SetDriveType(uint32_t type) {
  mDriveType = type;
  switch (type) {
    case kTypeFloppy: SetIconID(kIconFloppy); break;
    case kTypeCD: SetIconID(kIconCD); break;
    case kTypeCartridge: SetIconID(kIconCartridge); break;
    // Type 1 and any type without a case of its own get the hard disk icon.
    default: SetIconID(kIconHardDisk); break;
  }
}

std::string CExtDrive::FormatName(uint32_t format) {
  // The bound keeps formats outside the table, such as 100, from reading past its end; they give
  // an empty name.
  return format < sizeof kFormatNames / sizeof kFormatNames[0] ? kFormatNames[format] : std::string();
}

std::string CExtDrive::GetName() {
  // A disk named "A" with format 5 shows as "A [Q7730]"; with format 2 it stays "A".
  if (mFormat >= 4 && mFormat <= 7) return mName + " [" + FormatName(mFormat) + "]";
  return mName;
}

uint32_t CExtDrive::GetIconID(uchar) { return mIconID; }

CNode* CExtDrive::GetDeviceNode() { return mpDriveDevice; }

void CExtDrive::OnSelected(uchar selected) {
  // Deselecting changes nothing, so the device keeps its active drive until another one is
  // selected or a scan resets it.
  if (selected && mpDriveDevice) mpDriveDevice->SetActiveDrive(this);
}

uchar CExtDrive::PostInit() {
  mReady = 0;
  // The result is ignored on purpose of the return value: a drive that cannot be selected still
  // initialises with 1, and mReady stays 0.
  OnFolderSelected();
  return 1;
}

// ---------------------------------------------------------------------------------------
// Selecting

uchar CExtDrive::OnFolderSelected() {
  if (!SelectDrive()) {
    mReady = 0;
    TreeChanged();
    return 0;
  }
  mReady = 1;
  return 1;
}

uchar CExtDrive::TestDrive() {
  CVelmoMsg msg(this, 64, 0);
  const int n = SysEx().MakeTestDriveMsg(msg.GetData(), msg.GetBufferSize(), mDriveHandle);
  // Any status but 'D', including no answer, makes the drive not ready.
  mReady = SendDiskRequest(msg, n, kSecDisks, 0x03) == 'D' ? 1 : 0;
  return mReady;
}

uchar CExtDrive::SelectDrive() {
  // Without a device there is nothing to select, which counts as success, and no request is sent.
  if (!mpDriveDevice) return 1;
  // An already selected drive needs no new select request, but it must pass the test before its
  // folder is opened again. A failed test returns with the current folder reference unchanged.
  if (mpDriveDevice->GetSelectedDrive() == this) {
    if (!TestDrive()) return 0;
    CVelmoMsg msg(this, 64, 0);
    const int n = SysEx().MakeOpenFolderMsg(msg.GetData(), msg.GetBufferSize(), "");
    const uchar status = SendDiskRequest(msg, n, kSecDisks, 0x13);
    if (status != 'D') {
      // Refused or unanswered: the unit may stand anywhere on the drive.
      if (status == 'E') TellDevice(msg);
      mpDriveDevice->SetCurrentDiskFolder(nullptr);
      return 0;
    }
    mpDriveDevice->SetCurrentDiskFolder(this);
    return 1;
  }
  StatusText("Selecting drive");
  CVelmoMsg msg(this, 64, 0);
  const int n = SysEx().MakeSelectDriveMsg(msg.GetData(), msg.GetBufferSize(), mDriveHandle);
  if (SendDiskRequest(msg, n, kSecDisks, 0x02) != 'D') {
    TellDevice(msg);
    // Both references are dropped, so the next attempt takes the full select request instead of
    // the shorter path above.
    mpDriveDevice->SetSelectedDrive(nullptr);
    mpDriveDevice->SetCurrentDiskFolder(nullptr);
    // Replaces the visible name; a later ScanDisks that still finds the drive gives it the
    // reported name again.
    CNode::SetName("Select Drive failed");
    mReady = 0;
    return 0;
  }
  mpDriveDevice->SetCurrentDiskFolder(this);
  mpDriveDevice->SetSelectedDrive(this);
  StatusText("Drive selected");
  return 1;
}

void CExtDrive::Eject() {
  CVelmoMsg msg(this, 64, 0);
  const int n = SysEx().MakeEjectDriveMsg(msg.GetData(), msg.GetBufferSize(), mDriveHandle, 1);
  if (SendDiskRequest(msg, n, kSecDisks, 0x0D) == 'E') TellDevice(msg);
  mEjected = 1;
}

// ---------------------------------------------------------------------------------------
// Menu

// Only "Refresh" while the drive cannot be browsed or its medium is out.
constinit const ItemMenuLine<CExtDrive> CExtDrive::kDriveMenu[] = {
    {.textOf = MenuSharedText<CExtDrive, eTxtRefresh>,
     .flags = MenuAlways<CExtDrive>,
     .run = [](CExtDrive& d) { d.Update(&d, 1); }},
    {.textOf = MenuSharedText<CExtDrive, eTxtCreateSubfolder>,
     .flags =
         [](CExtDrive& d, bool) {
           return !d.mCannotBrowse && !d.mEjected && d.IsExpanded() && d.mWritable ? kMenuOn : kMenuOff;
         },
     .run = [](CExtDrive& d) { d.CreateSubfolder(); }},
    {.textOf = [](CExtDrive& d) { return d.IsEjectable() ? GetSharedText(eTxtEjectDisk) : std::string(); },
     .flags = [](CExtDrive& d,
                 bool) { return !d.mCannotBrowse && !d.mEjected && d.IsEjectable() ? kMenuOn : kMenuOff; },
     .run =
         [](CExtDrive& d) {
           // Repeats the test made for the flags, so the command itself sends no eject request for
           // a floppy or hard disk.
           if (d.IsEjectable()) d.Eject();
         }},
};

std::string CExtDrive::GetMenuItemText(unsigned short index) { return MenuText<CExtDrive>(kDriveMenu, *this, index); }

unsigned short CExtDrive::GetMenuItemFlags(unsigned short index, uchar fromEditor) {
  return MenuFlags<CExtDrive>(kDriveMenu, *this, index, fromEditor != 0);
}

uchar CExtDrive::OnMenuCommand(unsigned short index) {
  // A drive that cannot be browsed refuses every command but "Refresh".
  if (index != kDriveMenuRefresh && mCannotBrowse) return 0;
  return MenuRun<CExtDrive>(kDriveMenu, *this, index);
}

// ---------------------------------------------------------------------------------------
// The device's disk scan

void CExtDrive::ScanDisks(CW26Device* device) {
  // The first child is the anchor from which the drives are unlinked, so a device without children
  // is left alone.
  if (!device || !device->IsExpanded() || !device->GetChild()) return;
  // The drive nodes come off the device. They follow the "Memory" node, which stays the
  // first child, so only sibling links change.
  std::vector<CExtDrive*> old;
  // After an unlink, prev stays where it is and its new sibling is examined next. With Memory, A,
  // B, the first pass removes A and the second, still at Memory, removes B; advancing at once
  // would skip B.
  for (CNode* prev = device->GetChild(); prev;) {
    CNode* next = prev->GetSibling();
    auto* drive = next && next->GetNodeType() == eNodeExtDrive ? dynamic_cast<CExtDrive*>(next) : nullptr;
    if (!drive) {
      prev = next;
      continue;
    }
    prev->SetSibling(drive->GetSibling());
    drive->SetSibling(nullptr);
    old.push_back(drive);
  }
  // Id and type are copied now because the node may be deleted below. They also let a new node
  // with a different handle become the active drive.
  CExtDrive* active = device->GetActiveDrive();
  const bool hadActive = active != nullptr;
  const uchar activeId = hadActive ? active->GetDriveId() : 0;
  const uint32_t activeType = hadActive ? active->GetDriveType() : 0;
  DebugLog::Out("\n----- Scanning disks -----\n");

  std::vector<OlderDriveEntry> entries;
  {
    CVelmoMsg msg(device, kDriveListBuffer, 0);
    int n = SysEx().MakeGetDriveCountMsg(msg.GetData(), msg.GetBufferSize());
    uchar status = 0;
    if (n > 0) {
      msg.SetDataLen(static_cast<uint32_t>(n));
      device->SendIOMessage(&msg, 0);
      status = msg.GetReply()
                   ? COlderReply(msg.GetReply(), std::min(msg.GetDataLen(), msg.GetBufferSize()), kW26Dialect).Status()
                   : 0;
    }
    // Stays unset unless a valid count reply arrives. Then no list is requested, entries stays
    // empty, and the old drives are all deleted at the end.
    std::optional<uint8_t> count;
    if (status == 'R') {
      const COlderReply reply(msg.GetReply(), std::min(msg.GetDataLen(), msg.GetBufferSize()), kW26Dialect);
      if (reply.Section() == kSecDisks && reply.Op() == 0x04) count = reply.Byte(0);
    }
    if (count) {
      DebugLog::Out("** %d disks connected\n", static_cast<int>(*count));
      // Room for every announced drive with the longest name, never less than the usual size.
      CVelmoMsg list(device, std::max<uint32_t>(kDriveListBuffer, *count * kDriveEntryRoom + 16), 0);
      n = SysEx().MakeGetDriveListMsg(list.GetData(), list.GetBufferSize());
      if (n > 0) {
        list.SetDataLen(static_cast<uint32_t>(n));
        device->SendIOMessage(&list, 0);
        if (list.GetReply()) {
          const COlderReply reply(list.GetReply(), std::min(list.GetDataLen(), list.GetBufferSize()), kW26Dialect);
          if (reply.Answers('R', kSecDisks, 0x05)) entries = reply.DriveEntries(*count);
        }
      }
    }
  }

  bool reactivated = false;
  for (const OlderDriveEntry& e : entries) {
    DebugLog::Out("looking for %s  type %d handle %0x\n", e.name.c_str(), static_cast<int>(e.type),
                  static_cast<unsigned>(e.handle));
    CExtDrive* drive = nullptr;
    for (auto it = old.begin(); it != old.end(); ++it)
      if ((*it)->GetDriveHandle() == e.handle) {
        drive = *it;
        // Taking the node out of old saves it from the final deletion and keeps a second entry
        // with the same handle from reusing it.
        old.erase(it);
        break;
      }
    if (drive) {
      DebugLog::Out("-- disk found in velmo disk list\n");
      // A kept node takes over only the format and name from the new entry.
      drive->SetFormat(e.format);
      drive->SetName(e.name);
    } else {
      DebugLog::Out("!! disk NOT found in velmo disk list\n");
      try {
        drive = new CExtDrive(device, e.handle, e.type, e.name, e.format, e.number, e.writable);
      } catch (const std::bad_alloc&) {
        throw CVelmoException(kSource, __LINE__, eNVErrCouldntCreateItem, eNVLevelError);
      }
    }
    device->AddChild(drive);
    // A new drive is selected once on the unit (its PostInit), as every new node is.
    CNode::InitialiseNewNode(drive, 0);
    // Only the first entry matching both id and type becomes active, even if another matches as
    // well.
    if (hadActive && !reactivated && drive->GetDriveId() == activeId && drive->GetDriveType() == activeType) {
      drive->SetActiveNode(1);
      device->SetActiveDrive(drive);
      reactivated = true;
    }
  }
  // Must come before the deletions, so the device is not left with an active drive that is about
  // to be freed.
  if (!reactivated) device->SetActiveDrive(nullptr);
  DebugLog::Out("-------------------------\n");
  // Drives the unit no longer reports go with everything below them; each clears the
  // device's references to itself.
  for (CExtDrive* drive : old) delete drive;
  TreeChanged();
}

// ---------------------------------------------------------------------------------------
// Samples dropped on a program: the program's keygroup data does the work and sends it to
// the unit; a program that was never opened for editing has none, and nothing happens.

void CProgram::AssignSampleToKeygroup(std::string sample, unsigned char zone, unsigned short keygroup) {
  // CExtFile::OnDropped comes here when the drop carries note 0 and a zone from 0 to 3.
  if (CProgramData* data = GetProgramData()) data->AssignSampleToKeygroup(std::move(sample), zone, keygroup);
}

void CProgram::AddKeygroupForSample(std::string sample, unsigned char note, unsigned char useExisting) {
  // CExtFile::OnDropped comes here when the drop carries a note other than 0; the zone is then not
  // used.
  if (CProgramData* data = GetProgramData()) data->AddKeygroupForSample(std::move(sample), note, useExisting);
}

}  // namespace VELMO_NS
