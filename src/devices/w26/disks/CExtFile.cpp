#include "disks/CExtFile.h"

#include <cctype>
#include <charconv>
#include <cstdio>
#include <initializer_list>

#include "framework/CBusyCursor.h"
#include "disks/CExtDrive.h"
#include "devices/common/model/RenamedDiskFile.h"
#include "disks/CExtFolder.h"
#include "model/CK34OSConnect.h"
#include "model/CMemRootNode.h"
#include "model/CMulti.h"
#include "model/CProgram.h"
#include "model/CW26Device.h"
#include "protocol/CW26Msg.h"
#include "model/W26Module.h"
#include "framework/CFile.h"
#include "framework/CSaveFile.h"
#include "devices/common/model/NotSavedFiles.h"
#include "framework/CHub.h"
#include "framework/COSConnect.h"
#include "framework/CVelmoException.h"
#include "framework/CVelmoMsg.h"
#include "framework/DebugLog.h"

namespace VELMO_NS {

namespace {

// Extensions of the files that name the items they depend on.
constexpr std::initializer_list<const char*> kProgramKinds = {".NVP", ".NVM", ".E3P", ".ROP", ".PER",
                                                              ".QXM", ".QXP", ".E4P", ".PGM", ".QYP"};
constexpr std::initializer_list<const char*> kSampleFiles = {".WAV", ".E3S", ".QXS", ".E4S"};
constexpr std::initializer_list<const char*> kProgramFiles = {".NVP", ".QXP", ".E3P", ".ROP", ".E4P", ".PGM"};

// The kinds compare the extension exactly as the name carries it: the unit writes its own
// files in capitals, and "piano.nvp" is not taken for one of them.
bool OneOf(const std::string& ext, std::initializer_list<const char*> set) {
  for (const char* k : set)
    if (ext == k) return true;
  return false;
}

COSConnect* Services() { return CNode::mpHub ? CHub::mpOSConnect : nullptr; }

}  // namespace

CExtFile::CExtFile(CW26Device* device, unsigned short handle, CExtDrive* drive)
    : CExtNode(device, drive), mHandle(handle) {
  CNode::SetName("File");
  SetNodeType(eNodeExtFile);
  SetCapabilityBits(kFileCaps);
  SetIconID(kIconFile);
  mpResourceModule = PluginResourceModule();
}

std::string CExtFile::ExtensionOf(const std::string& name) {
  const size_t dot = name.rfind('.');
  return dot == std::string::npos ? std::string() : name.substr(dot);
}

void CExtFile::SetName(std::string name) {
  CNode::SetName(name);
  mProgramKind = OneOf(ExtensionOf(name), kProgramKinds) ? 1 : 0;
}

uchar CExtFile::IsSampleFile() const { return OneOf(ExtensionOf(mName), kSampleFiles) ? 1 : 0; }
uchar CExtFile::IsProgramFile() const { return OneOf(ExtensionOf(mName), kProgramFiles) ? 1 : 0; }

uint32_t CExtFile::GetIconID(uchar) {
  // The extension as a four-character code, first character most significant: the browser
  // asks the desktop for the icon of that type.
  const size_t dot = mName.rfind('.');
  const std::string ext = "." + (dot == std::string::npos ? mName : mName.substr(dot + 1));
  uint32_t code = 0;
  for (size_t i = 0; i < 4; ++i) {
    const unsigned char c =
        i < ext.size() ? static_cast<unsigned char>(std::toupper(static_cast<unsigned char>(ext[i]))) : 0;
    code = (code << 8) | c;
  }
  return code;
}

std::string CExtFile::GetDataString(unsigned short column) {
  if (column != 0) return {};
  if (mSize == 0) return "N/A";
  // Printed without the user's locale: always a point before the decimals.
  char buf[32];
  const auto res = std::to_chars(buf, buf + sizeof buf, mSize * 0.0009765625, std::chars_format::fixed, 2);
  return std::string(buf, res.ptr) + " Kb";
}

// ---------------------------------------------------------------------------------------
// Menu

// "Delete" and "Save to PC ..." are exactly the folder menu's; the first line's text makes the
// summary of the selected siblings the lines read.
constinit const ItemMenuLine<CExtFile> CExtFile::kFileMenu[] = {
    {.textOf =
         [](CExtFile& f) {
           f.SummariseSelection();
           return GetSharedText(eTxtDelete);
         },
     .flags = [](CExtFile& f,
                 bool) { return f.mpFirstSelected && f.mpFirstSelected->CanDelete() ? kMenuOn : kMenuOff; },
     .run = [](CExtFile& f) { f.CExtNode::OnMenuCommand(kFolderMenuDelete); }},
    {.textOf = MenuSharedText<CExtFile, eTxtSaveToPC>,
     .flags = [](CExtFile& f,
                 bool) { return f.mpFirstSelected && f.mpFirstSelected->CanUpload() ? kMenuOn : kMenuOff; },
     .run = [](CExtFile& f) { f.CExtNode::OnMenuCommand(kFolderMenuSaveToPC); }},
    {.textOf = MenuSharedText<CExtFile, eTxtLoad>,
     .flags = MenuAlways<CExtFile>,
     .run = [](CExtFile& f) { f.LoadSelected(false); }},
    {.textOf = MenuSharedText<CExtFile, eTxtLoadWithDependents>,
     .flags = [](CExtFile& f, bool) { return f.mSelectionSummary & kSumProgramFile ? kMenuOn : kMenuOff; },
     .run = [](CExtFile& f) { f.LoadSelected(true); }},
    {.textOf = MenuSharedText<CExtFile, eTxtSeparator>},
    {.textOf = MenuSharedText<CExtFile, eTxtRename>,
     .flags = [](CExtFile& f,
                 bool) { return f.CanDelete() && !(f.mSelectionSummary & kSumSeveral) ? kMenuOn : kMenuOff; },
     .run = [](CExtFile& f) { Callback(eCBEditLabel, &f); }},
};

std::string CExtFile::GetMenuItemText(unsigned short index) { return MenuText<CExtFile>(kFileMenu, *this, index); }

unsigned short CExtFile::GetMenuItemFlags(unsigned short index, uchar fromEditor) {
  if (!mpFirstSelected) BeginTempSelection();
  const unsigned short flags = MenuFlags<CExtFile>(kFileMenu, *this, index, fromEditor != 0);
  EndTempSelection();
  return flags;
}

uchar CExtFile::SendLoad(bool withDependants) {
  CVelmoMsg msg(this, 64 + static_cast<uint32_t>(mName.size()), 0);
  const int n = SysEx().MakeLoadFileMsg(msg.GetData(), msg.GetBufferSize(), mName, withDependants ? 1 : 0);
  const uchar status = SendDiskRequest(msg, n, kSecDisks, withDependants ? 0x2B : 0x2A);
  if (status == 'E') TellDevice(msg);
  return status;
}

bool CExtFile::LoadOrReport(bool withDependants) {
  const uchar status = SendLoad(withDependants);
  if (status == 'D') return true;
  ReportRefusedLoad(status);
  return false;
}

uchar CExtFile::OnMenuCommand(unsigned short index) { return MenuRun<CExtFile>(kFileMenu, *this, index); }

void CExtFile::LoadSelected(bool withDependants) {
  if (!mpFirstSelected || !IsSelected()) BeginTempSelection();
  bool allLoaded = true;
  {
    CBusyCursor busy;
    auto* parent = dynamic_cast<CExtFolder*>(mpParent);
    if (parent && parent->OnFolderSelected()) {
      for (CNode* node = parent->GetChild(); node && !EscapePressed(); node = node->GetSibling()) {
        if (!node->IsSelected()) continue;
        StatusText("Loading :" + node->GetName());
        if (auto* file = dynamic_cast<CExtFile*>(node)) {
          allLoaded = file->LoadOrReport(withDependants) && allLoaded;
        } else if (auto* folder = dynamic_cast<CExtFolder*>(node)) {
          allLoaded = folder->LoadFolderToMemory() && allLoaded;
          parent->OnFolderSelected();
        }
      }
    }
  }
  StatusText(allLoaded ? "Load Completed" : "Load failed");
  EndTempSelection();
}

// ---------------------------------------------------------------------------------------
// Changes on the unit

uchar CExtFile::DeleteDeviceItem() {
  if (!CNode::mpHub || !mpDrive || !mpDrive->IsWritable()) return 0;
  CVelmoMsg msg(this, 64 + static_cast<uint32_t>(mName.size()), 0);
  uchar status = 0;
  {
    CBusyCursor busy;
    auto* parent = dynamic_cast<CExtFolder*>(mpParent);
    // Not knowing which folder the unit stands in, a delete could hit another folder's file.
    if (parent && !parent->OnFolderSelected()) return 0;
    StatusText("Deleting file : " + mName);
    const int n = SysEx().MakeDeleteMsg(msg.GetData(), msg.GetBufferSize(), mName);
    status = SendDiskRequest(msg, n, kSecDisks, 0x29);
  }
  if (status == 'E') {
    TellDevice(msg);
    return 0;
  }
  return status == 'D' ? 1 : 0;
}

void CExtFile::Rename(std::string text) {
  if (!mpDrive || !mpDrive->IsWritable()) return;
  // A file keeps its extension whatever was typed: the typed text without its folder part
  // and its own last extension, then this file's extension (when it has one), case kept.
  const std::string base = COSConnect::RemoveExtensionFromFileName(&text);
  if (!IsUsableDiskName(base)) {
    StatusText("Invalid name : " + text);
    return;
  }
  const std::string newName = base + ExtensionOf(mName);
  if (newName == mName) return;
  auto* parent = dynamic_cast<CExtFolder*>(mpParent);
  if (parent && !parent->OnFolderSelected()) return;
  CVelmoMsg msg(this, 128 + static_cast<uint32_t>(mName.size() + newName.size()), 0);
  const int n = SysEx().MakeRenameFileMsg(msg.GetData(), msg.GetBufferSize(), mName, newName);
  const uchar status = SendDiskRequest(msg, n, kSecDisks, 0x28);
  if (status == 'D') {
    // The re-read replaces this node: nothing touches it afterwards.
    ReReadAfterRename(this, parent);
    return;
  }
  if (status == 'E') TellDevice(msg);
}

// ---------------------------------------------------------------------------------------
// Audition

void CExtFile::StartAudition() {
  auto* parent = dynamic_cast<CExtFolder*>(mpParent);
  if (parent && !parent->OnFolderSelected()) return;
  CVelmoMsg msg(this, 64, 0);
  const int n = SysEx().MakeAuditionFileMsg(msg.GetData(), msg.GetBufferSize(), mHandle, 1);
  if (SendDiskRequest(msg, n, kSecDisks, 0x30) == 'E') TellDevice(msg);
}

void CExtFile::EndAudition() {
  CVelmoMsg msg(this, 64, 0);
  const int n = SysEx().MakeAuditionFileMsg(msg.GetData(), msg.GetBufferSize(), mHandle, 0);
  if (SendDiskRequest(msg, n, kSecDisks, 0x31) == 'E') TellDevice(msg);
}

// ---------------------------------------------------------------------------------------
// To the computer

uchar CExtFile::Upload(CFile* file) {
  if (!file || !mpDevice) return 0;
  if (auto* parent = dynamic_cast<CExtFolder*>(mpParent); parent && !parent->OnFolderSelected()) return 0;
  std::string name = mName;
  CW26Msg msg(mpDevice, this, 120);
  msg.SetKind(15);
  msg.SetDeviceID(mpDevice->GetDeviceID());
  msg.SetDataLen(mSize);
  msg.SetReply(reinterpret_cast<unsigned char*>(file));
  msg.SetData2(name.data());
  mpDevice->SendIOMessage(&msg, 0);
  // Only a file that arrived whole counts: the link marks it with 'D'.
  return msg.GetStatus() == 'D' ? 1 : 0;
}

CExtFile::FetchResult CExtFile::FetchToPC(CExtNode* asker, const std::string& name, uint32_t size,
                                          const std::string& path) {
  COSConnect* os = Services();
  CW26Device* device = asker ? asker->GetDevice() : nullptr;
  if (!device) return kFetchFailed;
  // The file takes the place of one of its name only once it arrived whole; a file that
  // cannot be made or written is reported with the system's reason, in the one summary.
  const bool whole = SaveThrough(path, [&](CFile& file) {
    std::string wire = name;
    CW26Msg msg(device, asker, 120);
    msg.SetKind(15);
    msg.SetDeviceID(device->GetDeviceID());
    msg.SetDataLen(size);
    msg.SetReply(reinterpret_cast<unsigned char*>(&file));
    msg.SetData2(wire.data());
    device->SendIOMessage(&msg, 0);
    return msg.GetStatus() == 'D';
  });
  if (whole) return kFetched;
  // The link sets the abort flag when the user pressed Esc, the disk filled up or the unit
  // went away: nothing more of this command is copied.
  if (os && os->GetAbortOpFlag() && os->UserCancelled()) return kFetchStopped;
  CNode::ReportTransferFailure(asker, path);
  return os && os->GetAbortOpFlag() ? kFetchCancelled : kFetchFailed;
}

uchar CExtFile::SaveToPC(SaveToData* destination) {
  COSConnect* os = Services();
  if (os && os->GetAbortOpFlag()) {
    // Once the unit is lost, a file left is not tried but named in its box. Once a failed
    // transfer stopped the save (a full disk here, not the user's Esc or "Abort"), a file left
    // is named with the failures.
    std::string path;
    const bool lost = os->IsOfLostUnit(this);
    if (destination && destination->mpPath && (lost || !os->UserCancelled()) &&
        MakeLocalPath(*destination->mpPath, mName, &path)) {
      if (os->NotTriedWithLostUnit(this, path)) {
        RecordCopy(false, mName);
      } else if (os->RestNotSaved()) {
        RecordCopy(false, mName);
        ReportNotSaved(this, path);
      }
    }
    return 1;
  }
  if (!destination || !destination->mpPath || !CNode::mpHub) return 0;
  if (auto* parent = dynamic_cast<CExtFolder*>(mpParent); parent && !parent->OnFolderSelected()) return 0;
  std::string path;
  if (!MakeLocalPath(*destination->mpPath, mName, &path)) return 0;
  if (os && !os->DoOverwriteFile(path, destination->mWarnOverwrite)) return 1;
  const FetchResult result = [&] {
    CBusyCursor busy;
    return FetchToPC(this, mName, mSize, path);
  }();
  if (result != kFetchStopped) RecordCopy(result == kFetched, mName);
  return result == kFetched ? 1 : 0;
}

// ---------------------------------------------------------------------------------------
// Dropped on the memory or an editor

void CExtFile::OnDropped(DropData* drop) {
  COSConnect* os = Services();
  if ((os && os->GetAbortOpFlag()) || !drop || !drop->mpTarget || !mpDevice) return;
  if (auto* parent = dynamic_cast<CExtFolder*>(mpParent); parent && !parent->OnFolderSelected()) return;

  std::string name = mName;
  const std::string base = COSConnect::RemoveExtensionFromFileName(&name);
  const uint32_t folderType = CK34OSConnect::GetFileTypeFromExtension(ExtensionOf(mName));

  bool load = true;
  CW26Device* master = mpDevice->GetMaster() ? mpDevice->GetMaster() : mpDevice;
  auto* memory = dynamic_cast<CMemRootNode*>(CNode::FindFirstNode(eNodeMemRoot, master->GetChild()));
  if (memory && folderType != 0 && memory->FindItemForFile(mName, static_cast<e_VelmoNodeType>(folderType)))
    load = os && os->WarnOverwrite("Do you want to overwrite : " + base + " ?");

  StatusText("Loading :" + base);
  if (load && !LoadOrReport(drop->mMove != 0)) {
    // A file that did not go into memory is given to no keygroup and no part.
    StatusText("Load failed: " + base);
    return;
  }

  CNode* target = drop->mpTarget;
  if (drop->mpDetails && target->GetDeviceNode() == GetDeviceNode()) {
    if (target->GetNodeType() == eNodeProgram && IsSampleFile()) {
      // Keygroup number, zone, note, use-existing flag.
      const auto* details = static_cast<const uint8_t*>(drop->mpDetails);
      if (auto* program = dynamic_cast<CProgram*>(target)) {
        if (details[2] != 0) program->AddKeygroupForSample(base, details[2], details[3]);
        else if (details[1] <= 3) program->AssignSampleToKeygroup(base, details[1], details[0]);
      }
    } else if (target->GetNodeType() == eNodeMulti && IsProgramFile()) {
      if (auto* multi = dynamic_cast<CMulti*>(target))
        multi->SetPartProgram(base, *static_cast<const uint16_t*>(drop->mpDetails));
    }
  }
  StatusText("Load completed");
}

}  // namespace VELMO_NS
