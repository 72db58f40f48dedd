/*
 * Represents one file on a unit's disk and carries out its deletion, renaming, audition, copying
 * to the computer and loading into the unit's memory. Delete, rename and load requests name the
 * file, while info, audition and transfer use its index. Since both mean something only within a
 * folder, these operations, apart from the info request and the end of an audition, first have the
 * parent folder selected and give up if that fails. The extension in the name decides what kind of
 * file it is.
 */
#include "disks/CExtFile.h"

#include <cstdio>
#include <cstring>

#include "framework/CBusyCursor.h"
#include "disks/CExtDrive.h"
#include "devices/common/model/RenamedDiskFile.h"
#include "disks/CExtFolder.h"
#include "framework/CHub.h"
#include "framework/CInternalMsg.h"
#include "model/CK34Device.h"
#include "model/CK34OSConnect.h"
#include "model/CMemRootNode.h"
#include "model/CMulti.h"
#include "framework/COSConnect.h"
#include "model/CProgram.h"
#include "platform/Paths.h"

namespace VELMO_NS {

namespace {
// The extension as the name carries it (case kept): from the last '.' on, or the whole name.
std::string RawExtension(const std::string& name) {
  const size_t dot = name.rfind('.');
  // A name without a dot comes back whole and so matches no kind, because each listed extension
  // begins with a dot.
  return dot == std::string::npos ? name : name.substr(dot);
}
bool OneOf(const std::string& ext, std::initializer_list<const char*> list) {
  for (const char* e : list)
    if (ext == e) return true;
  return false;
}
}  // namespace

CExtFile::CExtFile(CK34Device* device, uint16_t index, CExtDrive* drive) : CExtNode(device, drive), mIndex(index) {
  SetNodeType(eNodeExtFile);
  SetCapabilityBits(kCaps);
  CNode::SetName("File");
  SetIconID(kIcon);
}

CExtFile::~CExtFile() = default;

// The kinds compare the extension exactly as the name carries it: ".nvp" is no program file.
bool CExtFile::IsSampleFile() { return OneOf(RawExtension(mName), {".WAV", ".E3S", ".QXS", ".E4S"}); }
bool CExtFile::IsProgramFile() { return OneOf(RawExtension(mName), {".NVP", ".QXP", ".E3P", ".ROP", ".E4P"}); }
bool CExtFile::HasDependents() {
  return OneOf(RawExtension(mName), {".NVP", ".NVM", ".E3P", ".ROP", ".PER", ".QXM", ".QXP", ".E4P"});
}
uchar CExtFile::CanAudition() { return IsSampleFile() ? 1 : 0; }

CExtFolder* CExtFile::GetParentFolder() const { return dynamic_cast<CExtFolder*>(mpParent); }

uchar CExtFile::PostInit() {
  // When the request or the reading of its reply fails, mSize stays 0 and the node is still
  // accepted.
  if (!mpDevice) return 1;
  CVelmoMsg msg(this, 80, 0);
  if (Send(msg, [&](uint8_t* b, size_t c) { return CK34Device::mSysExBuilder.MakeGetFileInfoMsg(b, c, mIndex); }))
    if (auto size = CNorvQ7750SysEx::ReadFileSize(ReplyOf(msg))) mSize = *size;
  return 1;
}

uint32_t CExtFile::GetIconID(uchar) {
  const std::string ext = RawExtension(mName);
  uint32_t code = 0;
  // Packs the first four characters, first one highest, and fills up with zero bytes: ".WAV" gives
  // 0x2E574156, ".AB" gives 0x2E414200. The cast keeps characters above 0x7F from spreading their
  // sign into the upper bytes.
  for (size_t i = 0; i < 4; ++i) code = (code << 8) | (i < ext.size() ? static_cast<uint8_t>(ext[i]) : 0u);
  return code;
}

std::string CExtFile::GetDataString(unsigned short column) {
  if (column != 0) return "";
  // Zero stands for a size that was not read as well as for an empty file; 1536 bytes read "1.50
  // Kb".
  if (mSize == 0) return "N/A";
  char text[32];
  std::snprintf(text, sizeof text, "%.2f Kb", mSize / 1024.0);
  return text;
}

void CExtFile::SetName(std::string name) { CNode::SetName(std::move(name)); }

CNode* CExtFile::GetDeviceNode() { return mpDevice; }

short CExtFile::GetDefaultMenuItem() { return kMenuLoadWithDependents; }
std::string CExtFile::GetMenuItemText(unsigned short index) { return CExtNode::GetMenuItemText(index); }
unsigned short CExtFile::GetMenuItemFlags(unsigned short index, uchar fromEditor) {
  return CExtNode::GetMenuItemFlags(index, fromEditor);
}
uchar CExtFile::OnMenuCommand(unsigned short index) { return CExtNode::OnMenuCommand(index); }
void CExtFile::SetSelected(uchar selected) { CExtNode::SetSelected(selected); }
uchar CExtFile::CanDelete() { return CExtNode::CanDelete(); }
uchar CExtFile::CanUpload() { return CExtNode::CanUpload(); }

uchar CExtFile::DeleteDeviceItem() {
  if (!mpHub || !mpDrive || !mpDrive->IsWritable()) return 0;
  // The request names the file: a name the unit would receive altered could name another.
  if (!SendsExactly(mName, kOlderNoLimit)) return 0;
  CBusyCursor busy;
  // The request holds the bare file name without a path, so the folder must be selected first, or
  // the name would be looked up elsewhere.
  CExtFolder* parent = GetParentFolder();
  if (!parent || !parent->SelectForChild()) return 0;
  Status("Deleting file : " + mName);
  CVelmoMsg msg(this, static_cast<uint32_t>(80 + mName.size()), 0);
  if (!Send(msg, [&](uint8_t* b, size_t c) { return CK34Device::mSysExBuilder.MakeDeleteMsg(b, c, mName); })) return 0;
  if (msg.GetStatus() == COlderReply::kError) {
    ReportError(msg);
    return 0;
  }
  // Only a confirmed deletion gives 1. The node itself is not removed here.
  return msg.GetStatus() == COlderReply::kDone ? 1 : 0;
}

void CExtFile::Rename(std::string name) {
  if (!mpDrive || !mpDrive->IsWritable() || mpDrive->IsEjected()) return;
  // The unit keeps the file's extension: it takes the bare name.
  std::string newName = COSConnect::RemoveExtensionFromFileName(&name);
  // The new name is checked without its extension, the old one in full, because it has to match
  // the file on the disk.
  if (!IsSafeDiskName(newName) || !SendsExactly(mName, kOlderNoLimit)) {
    Status("Invalid name");
    return;
  }
  CExtFolder* parent = GetParentFolder();
  if (!parent || !parent->SelectForChild()) return;
  const std::string oldName = mName;
  // The old name goes out with its extension and the new one without: "BASS.NVP" renamed to
  // "LEAD.NVP" sends "BASS.NVP" and "LEAD". The buffer size grows with both.
  CVelmoMsg msg(this, static_cast<uint32_t>(128 + oldName.size() + newName.size()), 0);
  if (!Send(msg,
            [&](uint8_t* b, size_t c) { return CK34Device::mSysExBuilder.MakeRenameFileMsg(b, c, oldName, newName); }))
    return;
  if (msg.GetStatus() != COlderReply::kDone) {
    if (mpDevice) mpDevice->OnError(&msg);
    return;
  }
  std::string names[2] = {oldName, newName};
  // Other nodes get the same pair of names, and must get it before the folder is read again, while
  // this node still exists.
  CInternalMsg note(eIntMsgDiskItemRenamed, names);
  if (mpDevice) mpDevice->BroadcastMessageToChildren(&note);
  // Reading the folder again deletes this node: nothing of it is used afterwards.
  ReReadAfterRename(this, parent);
}

void CExtFile::StartAudition() {
  // The index counts within the folder's file list, so the folder has to be the current one before
  // the request.
  CExtFolder* parent = GetParentFolder();
  if (!parent || !parent->SelectForChild()) return;
  CVelmoMsg msg(this, 80, 0);
  Send(msg, [&](uint8_t* b, size_t c) { return CK34Device::mSysExBuilder.MakeAuditionFileMsg(b, c, mIndex, 1); });
}

void CExtFile::EndAudition() {
  // The same request with 0 in place of 1 ends the audition; no folder is selected for it.
  CVelmoMsg msg(this, 80, 0);
  Send(msg, [&](uint8_t* b, size_t c) { return CK34Device::mSysExBuilder.MakeAuditionFileMsg(b, c, mIndex, 0); });
}

// ---------------------------------------------------------------------------------------
// Transfers

uchar CExtFile::Upload(CFile* file) {
  CExtFolder* parent = GetParentFolder();
  if (!file || !parent || !parent->SelectForChild()) return 0;
  return ReceiveDiskFile(mIndex, mSize, file) ? 1 : 0;
}

bool CExtFile::SaveToPC(SaveToData* data) {
  COSConnect* os = CHub::mpOSConnect;
  // Without a destination nothing is saved, and the result only tells whether the user has
  // aborted.
  if (!data || !data->mpPath) return os && os->GetAbortOpFlag();
  std::string path = *data->mpPath;
  // An empty folder path gets no slash, which would turn the relative path into one from the root.
  if (!path.empty() && path.back() != '/') path += '/';
  path += velmo::SafePathComponent(mName);
  if (os && os->NotTriedWithLostUnit(this, path)) return false;
  // An abort returns true like a skipped file, so that it does not count as a failed save.
  if (os && os->GetAbortOpFlag()) return true;
  if (!mpHub) return false;
  CExtFolder* parent = GetParentFolder();
  if (!parent || !parent->SelectForChild()) return false;
  if (os && !os->DoOverwriteFile(path, data->mWarnOverwrite)) return true;
  // Created only after the overwrite question, so the busy cursor covers the copying and not the
  // wait for an answer.
  CBusyCursor busy;
  Status("Saving " + mName);
  return CopyDiskFileTo(mIndex, mSize, path);
}

// A disk file dropped on a memory node: the unit loads it (with the items it depends on for
// a move); dropped on a program or a multi in an editor, the loaded item is put to use there.
void CExtFile::OnDropped(DropData* drop) {
  COSConnect* os = CHub::mpOSConnect;
  if ((os && os->GetAbortOpFlag()) || !drop || !drop->mpTarget || !mpDevice) return;
  CExtFolder* parent = GetParentFolder();
  if (!parent || !parent->SelectForChild()) return;
  std::string copy = mName;
  const std::string name = COSConnect::RemoveExtensionFromFileName(&copy);
  const uchar folderType = CK34OSConnect::GetFileTypeFromExtension(COSConnect::GetExtensionFromFilename(&copy));
  bool load = true;
  CK34Device* master = mpDevice->GetMaster();
  auto* root = master ? dynamic_cast<CMemRootNode*>(FindFirstNode(eNodeMemRoot, master->GetChild())) : nullptr;
  // The question comes up only when the master's memory already holds an item of this name and
  // type. If there is no OS connection to ask through, the file is not loaded.
  if (root && folderType && root->GetItemByName(name, static_cast<e_VelmoNodeType>(folderType)))
    load = os && os->WarnOverwrite("Do you want to overwrite : " + name + " ?");
  // Declining the overwrite skips only the load: the item of that name already in memory is still
  // assigned to the target below.
  if (load) {
    CVelmoMsg msg(this, static_cast<uint32_t>(80 + mName.size()), 0);
    if (!Send(msg, [&](uint8_t* b, size_t c) {
          return CK34Device::mSysExBuilder.MakeLoadFileMsg(b, c, mName, drop->mMove ? 1 : 0);
        }))
      return;
    if (msg.GetStatus() == COlderReply::kError) {
      ReportError(msg);
      return;
    }
  }
  // The layout of the details depends on the target: four bytes for a program, a 16-bit part
  // number for a multi. No length comes with them, so whoever starts the drop must supply enough.
  const auto* details = static_cast<const uint8_t*>(drop->mpDetails);
  if (details && drop->mpTarget->GetNodeType() == eNodeProgram && IsSampleFile()) {
    if (auto* program = dynamic_cast<CProgram*>(drop->mpTarget)) {
      // A non-zero byte 2 adds a keygroup; otherwise an existing zone gets the sample, with 0xFF
      // in byte 0 passed as -1. The bytes FF 05 00 00 thus call SetZoneSampleName(name, 5, -1).
      if (details[2] != 0) program->AddKeygroupForSample(name, details[2], details[3] != 0);
      else program->SetZoneSampleName(name, details[1], details[0] == 0xFF ? -1 : details[0]);
    }
  } else if (details && drop->mpTarget->GetNodeType() == eNodeMulti && IsProgramFile()) {
    if (auto* multi = dynamic_cast<CMulti*>(drop->mpTarget)) {
      uint16_t part = 0;
      // Copied bytewise because the details need not be aligned for a 16-bit read; the number is
      // in the computer's own byte order.
      std::memcpy(&part, details, sizeof part);
      multi->SetPartProgramByName(name, part);
    }
  }
  Status("Load completed");
}

}  // namespace VELMO_NS
