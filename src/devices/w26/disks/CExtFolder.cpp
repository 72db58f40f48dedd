#include "disks/CExtFolder.h"

#include <strings.h>

#include <algorithm>

#include <cstdio>
#include <new>

#include <QScopeGuard>

#include "devices/common/protocol/SentFileNames.h"
#include "devices/common/protocol/SendableFile.h"
#include "framework/CBusyCursor.h"
#include "disks/CExtDrive.h"
#include "disks/CExtFile.h"
#include "model/CW26Device.h"
#include "model/W26Module.h"
#include "framework/CVelmoException.h"
#include "framework/CHub.h"
#include "framework/COSConnect.h"
#include "framework/CVelmoMsg.h"
#include "model/CK34OSConnect.h"
#include "platform/Paths.h"
#include "protocol/USBManager.h"

namespace VELMO_NS {

namespace {

constexpr const char* kSource = "CWExtDrive";
// Reply buffers of the lists leave room for the longest name of every announced entry (the
// unit's names can be long file-system names), so a long name cannot cut a reply short.
constexpr uint32_t kFolderEntryRoom = CExtFolder::kLongestUnitName + 1;
constexpr uint32_t kFileEntryRoom = CExtFolder::kLongestUnitName + 1 + 4;
constexpr uint32_t kReplyOverhead = 16;

// A dot entry names the folder itself or its parent, never a subfolder: listing it would let
// a walk over the tree come back to where it started.
bool IsDotEntry(const std::string& name) { return name == "." || name == ".."; }

[[noreturn]] void CannotCreate(long line) {
  throw CVelmoException(kSource, line, eNVErrCouldntCreateItem, eNVLevelError);
}

}  // namespace

CExtFolder::CExtFolder(CW26Device* device, unsigned short handle, CExtDrive* drive)
    : CExtNode(device, drive), mHandle(handle) {
  CNode::SetName("Folder");
  SetNodeType(eNodeExtFolder);
  SetCapabilityBits(kFolderCaps);
  SetQuickSortMode(kSortByType);
  SetIconID(kIconClosed);
  mpResourceModule = PluginResourceModule();
}

CExtFolder::~CExtFolder() = default;

bool CExtFolder::CanBrowse() const { return mpDrive && !mpDrive->CannotBrowse(); }

void CExtFolder::OnSelected(uchar) {}
uchar CExtFolder::PostInit() { return 1; }
uchar CExtFolder::IsFolder() { return 1; }
uchar CExtFolder::HasDisclosure() { return 1; }

uint32_t CExtFolder::GetIconID(uchar kind) {
  if (kind == 1) return kIconClosed;
  if (kind == 2) return kIconOpen;
  return mIconID;
}

std::string CExtFolder::GetDataHeaders(unsigned short column) {
  return column == 0 ? GetSharedText(eColFileSize) : std::string();
}

// ---------------------------------------------------------------------------------------
// Opening on the unit

std::vector<CExtFolder*> CExtFolder::ChainFromDrive() {
  std::vector<CExtFolder*> chain;
  CNode* node = this;
  while (node && node->GetNodeType() != eNodeExtDrive) {
    auto* folder = dynamic_cast<CExtFolder*>(node);
    if (!folder) return {};
    chain.push_back(folder);
    node = node->GetParent();
  }
  if (!node || static_cast<CNode*>(mpDrive) != node) return {};
  return chain;
}

uchar CExtFolder::OnFolderSelected() {
  if (!mpDevice || !CanBrowse()) return 0;
  if (mpDevice->GetCurrentDiskFolder() == this) return 1;
  // The whole way down from the drive, however deep: a cut chain would start in the wrong
  // folder and later requests would act on another folder's items.
  const std::vector<CExtFolder*> chain = ChainFromDrive();
  if (chain.empty()) return 0;
  if (!mpDrive->SelectDrive()) {
    StatusText("Invalid disk !");
    mpDevice->SetCurrentDiskFolder(nullptr);
    return 0;
  }
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
    const std::string name = (*it)->GetName();
    StatusText("opening folder " + name);
    CVelmoMsg msg(this, 64, 0);
    const int n = SysEx().MakeOpenFolderMsg(msg.GetData(), msg.GetBufferSize(), name);
    const uchar status = SendDiskRequest(msg, n, kSecDisks, 0x13);
    if (status != 'D') {
      // A refusal, or no answer at all: the unit's current folder is not known any more.
      if (status == 'E') TellDevice(msg);
      mpDevice->SetCurrentDiskFolder(nullptr);
      return 0;
    }
  }
  mpDevice->SetCurrentDiskFolder(this);
  return 1;
}

uchar CExtFolder::GoToParentFolder() {
  if (!CanBrowse()) return 0;
  CVelmoMsg msg(this, 64, 0);
  const int n = SysEx().MakeParentFolderMsg(msg.GetData(), msg.GetBufferSize());
  const uchar status = SendDiskRequest(msg, n, kSecDisks, 0x14);
  // The unit now stands in another folder than the one the device remembers.
  if (mpDevice) mpDevice->SetCurrentDiskFolder(status == 'D' ? dynamic_cast<CExtFolder*>(mpParent) : nullptr);
  return status == 'D' ? 1 : 0;
}

// ---------------------------------------------------------------------------------------
// Listing

uchar CExtFolder::AskCount(unsigned op, unsigned short* count) {
  CVelmoMsg msg(this, 64, 0);
  const int n = op == 0x10 ? SysEx().MakeGetFolderCountMsg(msg.GetData(), msg.GetBufferSize())
                           : SysEx().MakeGetFileCountMsg(msg.GetData(), msg.GetBufferSize());
  uchar status = SendDiskRequest(msg, n, kSecDisks, op);
  if (status == 'R') {
    const COlderReply reply(msg.GetReply(), std::min(msg.GetDataLen(), msg.GetBufferSize()), kW26Dialect);
    const auto value = reply.Number14(0);
    if (!value) return 0;  // an 'R' without its count says nothing
    *count = *value;
  } else if (status == 'E') {
    TellDevice(msg);
  }
  return status;
}

uchar CExtFolder::ListFolders(unsigned short count) {
  if (!CanBrowse()) return 0;
  if (count == 0) return 1;
  CVelmoMsg msg(this, count * kFolderEntryRoom + kReplyOverhead, 0);
  const int n = SysEx().MakeGetFolderListMsg(msg.GetData(), msg.GetBufferSize());
  const uchar status = SendDiskRequest(msg, n, kSecDisks, 0x12);
  if (status == 'R') {
    const COlderReply reply(msg.GetReply(), std::min(msg.GetDataLen(), msg.GetBufferSize()), kW26Dialect);
    // At most the announced count, ending at an empty name or at the end of the reply.
    const std::vector<std::string> names = reply.Names(count);
    ChildAppender children(this);
    for (size_t i = 0; i < names.size(); ++i) {
      if (IsDotEntry(names[i])) continue;
      CExtFolder* folder = nullptr;
      try {
        folder = new CExtFolder(mpDevice, static_cast<unsigned short>(i), mpDrive);
      } catch (const std::bad_alloc&) {
        CannotCreate(__LINE__);
      }
      children.Add(folder);
      folder->SetName(names[i]);
    }
  } else if (status == 'E') {
    TellDevice(msg);
  }
  return 1;
}

uchar CExtFolder::ListFiles(unsigned short count) {
  if (!CanBrowse()) return 0;
  if (count == 0) return 1;
  StatusText("Getting File List");
  CVelmoMsg msg(this, count * kFileEntryRoom + kReplyOverhead, 0);
  const int n = SysEx().MakeGetFileListMsg(msg.GetData(), msg.GetBufferSize());
  const uchar status = SendDiskRequest(msg, n, kSecDisks, 0x22);
  if (status == 'R') {
    const COlderReply reply(msg.GetReply(), std::min(msg.GetDataLen(), msg.GetBufferSize()), kW26Dialect);
    // Only complete entries (name, its 0 and the four size bytes), at most the announced count.
    const std::vector<OlderFileEntry> entries = reply.FileEntries(count);
    ChildAppender children(this);
    for (size_t i = 0; i < entries.size(); ++i) {
      CExtFile* file = nullptr;
      try {
        file = new CExtFile(mpDevice, static_cast<unsigned short>(i), mpDrive);
      } catch (const std::bad_alloc&) {
        CannotCreate(__LINE__);
      }
      StatusText("Adding File : " + entries[i].name);
      children.Add(file);
      file->SetName(entries[i].name);
      file->SetSize(entries[i].size);
    }
  } else if (status == 'E') {
    TellDevice(msg);
  }
  return 1;
}

uchar CExtFolder::Expand(uchar expand) {
  if (!CanBrowse()) return 0;
  CBusyCursor busy;
  if (!expand) {
    SetBit(mState, kStateExpanded, false);
    return 0;
  }
  if (!OnFolderSelected()) return 0;
  SetBit(mState, kStateExpanded, true);
  if (mpChild) return 0;
  unsigned short count = 0;
  if (AskCount(0x10, &count) == 'R') {
    mFolderCount = count;
    if (count) ListFolders(count);
  }
  count = 0;
  if (AskCount(0x20, &count) == 'R') {
    mFileCount = count;
    if (count) ListFiles(count);
  }
  if (mFolderCount + mFileCount > 0) {
    SetBit(mState, kStateExpanded, true);
    TreeChanged();
  }
  return 1;
}

CExtFolder* CExtFolder::FindChildFolder(const std::string& name) {
  for (CNode* node = mpChild; node; node = node->GetSibling()) {
    if (node->GetNodeType() != eNodeExtFolder) continue;
    if (strcasecmp(node->GetName().c_str(), name.c_str()) == 0) return dynamic_cast<CExtFolder*>(node);
  }
  return nullptr;
}

std::string CExtFolder::MakeNewFolderName() {
  static const std::string kBase = "New Folder  ";
  for (unsigned n = 1;; ++n) {
    const std::string digits = std::to_string(n);
    const size_t keep = digits.size() < 13 ? 13 - digits.size() : 0;
    const std::string candidate = kBase.substr(0, std::min(keep, kBase.size())) + digits;
    bool taken = false;
    for (CNode* node = mpChild; node && !taken; node = node->GetSibling()) {
      if (node->GetNodeType() == eNodeExtFile) break;  // files follow the folders
      taken = strcasecmp(node->GetName().c_str(), candidate.c_str()) == 0;
    }
    if (!taken) return candidate;
  }
}

// ---------------------------------------------------------------------------------------
// Reading again

void CExtFolder::DropChildren() {
  // Deleting the first child deletes the whole chain after it.
  CNode* old = mpChild;
  mpChild = nullptr;
  delete old;
}

void CExtFolder::Update(CNode* node, uchar) {
  auto* root = node ? dynamic_cast<CExtFolder*>(node) : this;
  if (!root) return;
  CBusyCursor busy;
  CNode* old = root->mpChild;
  root->mpChild = nullptr;
  if (RefreshFolder(root, old)) {
    delete old;
  } else {
    // The folder could not be read: it keeps what it showed, and the views hear of it.
    root->DropChildren();
    root->mpChild = old;
  }
  TreeChanged();
}

void CExtFolder::UpdateChildren(uchar) { Update(this, 0); }

bool CExtFolder::RefreshFolder(CExtFolder* folder, CNode* old) {
  if (!folder->IsExpanded()) return true;
  if (!folder->OnFolderSelected()) return false;
  unsigned short count = 0;
  const uchar folders = folder->AskCount(0x10, &count);
  if (folders == 'R') {
    folder->mFolderCount = count;
    folder->ListFolders(count);
    // A folder that is still there keeps its state (expanded, selected, tagged ...). Names
    // are compared exactly: a folder given another name comes back collapsed.
    for (CNode* fresh = folder->mpChild; fresh && fresh->GetNodeType() == eNodeExtFolder; fresh = fresh->GetSibling()) {
      for (CNode* was = old; was && was->GetNodeType() == eNodeExtFolder; was = was->GetSibling()) {
        if (was->GetName() != fresh->GetName()) continue;
        static_cast<CExtFolder*>(fresh)->mState = was->GetStateBits();
        break;
      }
    }
  } else if (folders == 'E') {
    folder->CNode::SetName("Disk Error 3");
    folder->RefreshView();
  }
  count = 0;
  const uchar files = folder->AskCount(0x20, &count);
  if (files == 'R') {
    folder->mFileCount = count;
    folder->ListFiles(count);
  } else if (files == 'E') {
    folder->CNode::SetName("Disk Error 4");
    folder->RefreshView();
  }
  // Each folder below that had been expanded is read again, matched with its own old
  // children (the folder of the same name before the refresh).
  for (CNode* fresh = folder->mpChild; fresh && fresh->GetNodeType() == eNodeExtFolder; fresh = fresh->GetSibling()) {
    if (!fresh->IsExpanded()) continue;
    CNode* oldChildren = nullptr;
    for (CNode* was = old; was && was->GetNodeType() == eNodeExtFolder; was = was->GetSibling())
      if (was->GetName() == fresh->GetName()) {
        oldChildren = was->GetChild();
        break;
      }
    if (!RefreshFolder(static_cast<CExtFolder*>(fresh), oldChildren)) return false;
  }
  return true;
}

// ---------------------------------------------------------------------------------------
// Changes on the unit

bool CExtFolder::CanWrite() const { return CanBrowse() && mpDrive->IsWritable(); }

namespace {

// The name exactly as a short-text field sends it: a folder named by a longer text (or one
// with characters the unit cannot receive) would be taken for another folder on the unit.
bool SendsWhole(const std::string& name) { return EncodeOlderName(name, kOlderNameLimit) == name; }

COSConnect* Services() { return CNode::mpHub ? CHub::mpOSConnect : nullptr; }

[[noreturn]] void Cancelled(long line) { throw CVelmoException(kSource, line, eNVErrOpCancelled, eNVLevelError); }

}  // namespace

uchar CExtFolder::CreateSubfolder() {
  if (!CNode::mpHub || !CanWrite() || !mpDevice) return 0;
  SNewFolderData data;
  {
    CBusyCursor busy;
    // Not knowing the unit's current folder, the new folder could land anywhere.
    if (!OnFolderSelected()) return 0;
    data.mName = MakeNewFolderName();
    CK34OSConnect* services = mpDevice->GetK34OSConnect();
    if (!services || !services->DoNewFolderDialog(&data)) return 1;
  }
  return CreateNamedSubfolder(data.mName);
}

uchar CExtFolder::CreateNamedSubfolder(std::string name) {
  if (!CNode::mpHub || !CanWrite()) return 0;
  name = TrimTrailingSpaces(name);
  if (!IsUsableDiskName(name)) {
    StatusText("Invalid folder name : " + name);
    return 0;
  }
  CVelmoMsg msg(this, 64 + static_cast<uint32_t>(kOlderNameLimit), 0);
  uchar status = 0;
  {
    CBusyCursor busy;
    if (!OnFolderSelected()) return 0;
    const int n = SysEx().MakeCreateFolderMsg(msg.GetData(), msg.GetBufferSize(), name);
    status = SendDiskRequest(msg, n, kSecDisks, 0x16);
  }
  if (status == 'E') TellDevice(msg);
  if (status != 'D') return 0;
  SetBit(mState, kStateExpanded, true);
  Update(nullptr, 0);
  return 1;
}

CNode* CExtFolder::RouteMessage(CVelmoMsg* msg) {
  if (!msg) return nullptr;
  if (msg->GetKind() != 16 || !msg->GetReply()) return mpDevice ? mpDevice->RouteMessage(msg) : nullptr;
  // A folder of the computer is being copied here: a folder of its name is made for it.
  auto* path = reinterpret_cast<std::string*>(msg->GetReply());
  const std::string name = TrimTrailingSpaces(COSConnect::GetFilenameFromPath(path));
  if (!CreateNamedSubfolder(name)) {
    if (mpDevice) mpDevice->RouteMessage(msg);
    return nullptr;
  }
  // The unit took the name as it could receive it.
  CExtFolder* child = FindChildFolder(EncodeOlderName(name, kOlderNameLimit));
  if (!child) return nullptr;
  if (!child->OnFolderSelected()) return nullptr;
  SetBit(child->mState, kStateExpanded, true);
  return child;
}

void CExtFolder::Rename(std::string text) {
  if (!CanWrite()) return;
  const std::string newName = TrimTrailingSpaces(text);
  if (!IsUsableDiskName(newName) || !SendsWhole(mName)) {
    StatusText("Invalid folder name : " + text);
    return;
  }
  auto* parent = dynamic_cast<CExtFolder*>(mpParent);
  if (!parent || !parent->OnFolderSelected()) return;
  CVelmoMsg msg(this, 256, 0);
  const int n = SysEx().MakeRenameFolderMsg(msg.GetData(), msg.GetBufferSize(), mName, newName);
  const uchar status = SendDiskRequest(msg, n, kSecDisks, 0x18);
  if (status == 'D') {
    // The folder is known by the name the unit stored.
    CNode::SetName(EncodeOlderName(newName, kOlderNameLimit));
    RefreshView();
  } else if (status == 'E') {
    TellDevice(msg);
  }
}

uchar CExtFolder::DeleteDeviceItem() {
  if (!CNode::mpHub || !CanWrite()) return 0;
  auto* parent = dynamic_cast<CExtFolder*>(mpParent);
  CVelmoMsg msg(this, 64 + static_cast<uint32_t>(mName.size()), 0);
  uchar status = 0;
  {
    CBusyCursor busy;
    if (!parent || !parent->OnFolderSelected()) return 0;
    StatusText("Deleting folder : " + mName);
    const int n = SysEx().MakeDeleteMsg(msg.GetData(), msg.GetBufferSize(), mName);
    status = SendDiskRequest(msg, n, kSecDisks, 0x29);
  }
  if (status == 'E') TellDevice(msg);
  if (status != 'D') return 0;
  parent->SetActiveNode(1);
  TreeChanged();
  return 1;
}

uchar CExtFolder::LoadFolderToMemory() {
  if (!CNode::mpHub || !CanBrowse()) return 0;
  CNode* parent = mpParent;
  const bool parentOnDisk =
      parent && (parent->GetNodeType() == eNodeExtFolder || parent->GetNodeType() == eNodeExtDrive);
  if (parentOnDisk) {
    if (!static_cast<CExtFolder*>(parent)->OnFolderSelected()) return 0;
  } else if (GetNodeType() == eNodeExtDrive) {
    if (!OnFolderSelected()) return 0;
  }
  StatusText("Loading folder " + mName);
  CVelmoMsg msg(this, 64 + static_cast<uint32_t>(kOlderNameLimit), 0);
  const int n = SysEx().MakeLoadFolderMsg(msg.GetData(), msg.GetBufferSize(), mName);
  const uchar status = SendDiskRequest(msg, n, kSecDisks, 0x15);
  if (status == 'E') TellDevice(msg);
  if (status == 'D') {
    StatusText("Load Completed");
    return 1;
  }
  // A folder the unit refused or did not answer for is no completed load.
  StatusText("Load failed: " + mName);
  ReportRefusedLoad(status);
  return 0;
}

void CExtFolder::OnDropped(DropData* drop) {
  if (!drop || !drop->mpTarget || !CanBrowse()) return;
  if (drop->mpTarget->CanAcceptNodeDrop(this, eDropOnBrowser)) LoadFolderToMemory();
}

uchar CExtFolder::CanAcceptDropType(uint32_t) { return CanWrite() ? 1 : 0; }

uchar CExtFolder::CanAcceptNodeDrop(CNode* node, eWindowDropType) {
  if (!CanWrite() || !node || node->GetDeviceNode() != GetDeviceNode()) return 0;
  const e_VelmoNodeType type = node->GetNodeType();
  return (type >= eNodeMemRoot && type <= eNodeMulti) || type == eNodeSetList ? 1 : 0;
}

// ---------------------------------------------------------------------------------------
// Memory items onto the disk

bool CExtFolder::SaveItemToDisk(unsigned char kind, unsigned long handle, std::string name, unsigned char overwrite,
                                unsigned char move) {
  COSConnect* os = Services();
  if (!CanWrite() || (os && os->GetAbortOpFlag())) return false;
  CBusyCursor busy;
  if (!OnFolderSelected()) return false;
  CVelmoMsg msg(this, 96, 0);
  auto send = [&](unsigned overwriteByte) {
    const int n = SysEx().MakeSaveItemMsg(msg.GetData(), msg.GetBufferSize(), static_cast<uint32_t>(handle), kind,
                                          overwriteByte, move);
    return SendDiskRequest(msg, n, kSecDisks, 0x2C);
  };
  uchar status = send(0);
  if (status == 'E') {
    const COlderReply reply(msg.GetReply(), std::min(msg.GetDataLen(), msg.GetBufferSize()), kW26Dialect);
    if (reply.ErrorCode() == 0x204u) {
      // The file is there already.
      if (os && os->WarnOverwrite("Do you want to overwrite file - " + name + " ?")) {
        status = send(overwrite);
        if (status == 'E') TellDevice(msg);
      }
    } else {
      TellDevice(msg);
    }
  }
  return status == 'D';
}

bool CExtFolder::SaveFolderToDisk(unsigned char kind, unsigned char, unsigned char move) {
  COSConnect* os = Services();
  if (!CanWrite() || (os && os->GetAbortOpFlag())) return false;
  uchar status = 0;
  {
    CBusyCursor busy;
    if (!OnFolderSelected()) return false;
    CVelmoMsg msg(this, 96, 0);
    const int n = SysEx().MakeSaveItemsMsg(msg.GetData(), msg.GetBufferSize(), kind, 1, move);
    status = SendDiskRequest(msg, n, kSecDisks, 0x2D);
    if (status == 'E') TellDevice(msg);
  }
  OnFolderSelected();
  return status == 'D';
}

// ---------------------------------------------------------------------------------------
// Computer files into the folder

unsigned short CExtFolder::FindFileIndex(std::string name) {
  if (!OnFolderSelected()) return 0xFFFF;
  CVelmoMsg msg(this, 64 + static_cast<uint32_t>(name.size()), 0);
  const int n = SysEx().MakeFindFileMsg(msg.GetData(), msg.GetBufferSize(), name);
  if (SendDiskRequest(msg, n, kSecDisks, 0x24) != 'R') return 0xFFFF;
  const COlderReply reply(msg.GetReply(), std::min(msg.GetDataLen(), msg.GetBufferSize()), kW26Dialect);
  return reply.Number14(0).value_or(0xFFFF);
}

uchar CExtFolder::LoadFile(VelmoDownloadData* data, uchar loadDependants, uchar flag) {
  COSConnect* os = Services();
  if (!CanWrite() || (os && os->GetAbortOpFlag()) || !mpDevice) return 0;
  if (!OnFolderSelected()) return 0;
  if (data && data->mpPath) {
    // The unit stores the file under the name the transfer sends, cut as it cuts it.
    const std::string name = EncodeOlderName(COSConnect::GetFilenameFromPath(data->mpPath), kSentFileNameLimit);
    // The disk's file is deleted only for a file that can take its place: the transfer of
    // any other fails at once, and the user is not asked about it.
    if (FindFileIndex(name) != 0xFFFF && CheckFileToSend(*data->mpPath, true) == FileToSend::kSendable) {
      if (!os || !os->WarnOverwrite("Do you want to overwrite file - " + name + " ?")) return 0;
      CVelmoMsg msg(this, 64 + static_cast<uint32_t>(name.size()), 0);
      const int n = SysEx().MakeDeleteMsg(msg.GetData(), msg.GetBufferSize(), name);
      if (SendDiskRequest(msg, n, kSecDisks, 0x29) == 'E') TellDevice(msg);
    }
  }
  if (!data) return mpDevice->LoadFile(data, loadDependants, flag);
  // The unit puts the file into its current folder, this one: the transfer is made for it.
  CNode* receiver = data->mpDevice;
  data->mpDevice = this;
  const uchar result = mpDevice->LoadFile(data, loadDependants, flag);
  data->mpDevice = receiver;
  return result;
}

// ---------------------------------------------------------------------------------------
// The folder onto the computer

uchar CExtFolder::SendParentRaw() {
  CVelmoMsg msg(this, 64, 0);
  const int n = SysEx().MakeParentFolderMsg(msg.GetData(), msg.GetBufferSize());
  return SendDiskRequest(msg, n, kSecDisks, 0x14);
}

void CExtFolder::SaveNodeAndChildrenTo(SaveToData* data, uchar flag) {
  if (!data || !data->mpPath || !CanBrowse() || !mpDevice) return;
  CopyReport report(mpDevice);
  if (!OnFolderSelected()) return;
  std::string path;
  if (!MakeLocalPath(*data->mpPath, mName, &path)) return;
  *data->mpPath = path;
  if (!Callback(eCBEnsureFolder, data->mpPath) || !velmo::IsPlainFolder(path)) {
    mpDevice->WarnUser("Couldn't create folder on disk", 0);
    RecordTold();
    if (COSConnect* os = Services()) os->SetAbortOpFlag(1);
    return;
  }
  bool normalEnd = false;
  try {
    CopyFolderToPC(mName, data, flag, 0);
    normalEnd = true;
  } catch (const CVelmoException&) {
    // Esc, an abort or a failure below ends the copy of this folder without a message here
    // (the copy's report says what was copied).
    RecordStopped();
  }
  if (!normalEnd || mpDevice->GetCurrentDiskFolder() != this) {
    // The unit may be left in a folder below this one: the next request opens its folder
    // from the drive again instead of trusting the remembered one.
    mpDevice->SetCurrentDiskFolder(nullptr);
    OnFolderSelected();
  }
}

uchar CExtFolder::CopyFolderToPC(std::string name, SaveToData* destination, uchar flag, int depth) {
  if (!CanBrowse() || !destination || !destination->mpPath) return 0;
  COSConnect* os = Services();
  auto stopRequested = [&] { return (os && os->GetAbortOpFlag()) || EscapePressed(); };
  if (stopRequested()) Cancelled(__LINE__);
  if (depth > kMaxCopyDepth) {
    RecordRefused(name);
    return 1;
  }

  // Files of the unit's current folder.
  unsigned short count = 0;
  if (AskCount(0x20, &count) == 'R' && count > 0) {
    CVelmoMsg msg(this, count * kFileEntryRoom + kReplyOverhead, 0);
    const int n = SysEx().MakeGetFileListMsg(msg.GetData(), msg.GetBufferSize());
    const uchar status = SendDiskRequest(msg, n, kSecDisks, 0x22);
    if (status == 'R') {
      const COlderReply reply(msg.GetReply(), std::min(msg.GetDataLen(), msg.GetBufferSize()), kW26Dialect);
      const std::vector<OlderFileEntry> entries = reply.FileEntries(count);
      for (size_t i = 0; i < entries.size(); ++i) {
        const OlderFileEntry& entry = entries[i];
        std::string path;
        if (!MakeLocalPath(*destination->mpPath, entry.name, &path)) continue;
        // Once the unit is lost, the folder's other files are not tried but named in its box.
        if (os && os->NotTriedWithLostUnit(this, path)) {
          RecordCopy(false, entry.name);
          continue;
        }
        const bool write = !os || os->DoOverwriteFile(path, destination->mWarnOverwrite);
        if (stopRequested()) Cancelled(__LINE__);
        if (write) {
          const CExtFile::FetchResult result = CExtFile::FetchToPC(this, entry.name, entry.size, path);
          if (result != CExtFile::kFetchStopped) RecordCopy(result == CExtFile::kFetched, entry.name);
          const bool lost = os && os->IsOfLostUnit(this);
          if (result == CExtFile::kFetchStopped || (result == CExtFile::kFetchCancelled && !lost)) {
            // A failed transfer (a full disk) stops the copy: the folder's later files are not
            // saved, which the summary of failures says.
            if (os && result == CExtFile::kFetchCancelled && i + 1 < entries.size())
              os->NotTriedWithLostUnit(this, *destination->mpPath);
            Cancelled(__LINE__);
          }
        }
        if (EscapePressed()) Cancelled(__LINE__);
      }
    } else if (status == 'E') {
      TellDevice(msg);
    }
  }

  // Then each subfolder: opened, copied, and left again.
  count = 0;
  if (AskCount(0x10, &count) != 'R' || count == 0) return 1;
  std::vector<std::string> names;
  {
    CVelmoMsg msg(this, count * kFolderEntryRoom + kReplyOverhead, 0);
    const int n = SysEx().MakeGetFolderListMsg(msg.GetData(), msg.GetBufferSize());
    const uchar status = SendDiskRequest(msg, n, kSecDisks, 0x12);
    if (status == 'E') TellDevice(msg);
    if (status != 'R') return 1;
    const COlderReply reply(msg.GetReply(), std::min(msg.GetDataLen(), msg.GetBufferSize()), kW26Dialect);
    names = reply.Names(count);
  }
  for (const std::string& sub : names) {
    if (IsDotEntry(sub)) continue;
    std::string path;
    if (!MakeLocalPath(*destination->mpPath, sub, &path)) continue;
    // The open request carries a short text: a longer name would open another folder.
    if (!SendsWhole(sub)) {
      RecordRefused(sub);
      continue;
    }
    CVelmoMsg msg(this, 64 + static_cast<uint32_t>(kOlderNameLimit), 0);
    const int n = SysEx().MakeOpenFolderMsg(msg.GetData(), msg.GetBufferSize(), sub);
    const uchar status = SendDiskRequest(msg, n, kSecDisks, 0x13);
    if (status != 'D') {
      if (status == 'E') TellDevice(msg);
      continue;
    }
    bool leave = false;
    {
      // The subfolder's copy writes below its own path; the caller's path comes back on
      // every way out.
      const std::string saved = *destination->mpPath;
      const auto restore = qScopeGuard([&] { *destination->mpPath = saved; });
      *destination->mpPath = path;
      if (!Callback(eCBEnsureFolder, destination->mpPath) || !velmo::IsPlainFolder(path)) {
        if (mpDevice) mpDevice->WarnUser("Couldn't create folder on disk", 0);
        RecordTold();
        if (os) os->SetAbortOpFlag(1);
        leave = true;
      } else {
        try {
          CopyFolderToPC(sub, destination, flag, depth + 1);
        } catch (const CVelmoException&) {
          // A failed transfer that stopped the copy below leaves this folder's later subfolders
          // unsaved too (a stop by the user, or by a lost unit, is told its own way).
          const bool later = std::any_of(names.begin() + (&sub - names.data()) + 1, names.end(),
                                         [](const std::string& n) { return !IsDotEntry(n); });
          if (os && later && !os->IsOfLostUnit(this)) os->NotTriedWithLostUnit(this, saved);
          throw;
        }
      }
    }
    if (SendParentRaw() != 'D') {
      // Where the unit stands is not known any more: stop, and open the folder afresh later.
      if (mpDevice) mpDevice->SetCurrentDiskFolder(nullptr);
      if (os) os->SetAbortOpFlag(1);
      return 1;
    }
    if (leave || (os && os->GetAbortOpFlag())) return 1;
  }
  return 1;
}

}  // namespace VELMO_NS
