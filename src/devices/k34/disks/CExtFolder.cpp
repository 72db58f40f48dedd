#include "disks/CExtFolder.h"

#include <algorithm>
#include <cstdio>
#include <new>
#include <optional>
#include <strings.h>
#include <vector>

#include "framework/CBusyCursor.h"
#include "disks/CExtDrive.h"
#include "disks/CExtFile.h"
#include "framework/CHub.h"
#include "framework/CInternalMsg.h"
#include "devices/common/protocol/SendableFile.h"
#include "model/CK34Device.h"
#include "model/CK34OSConnect.h"
#include "framework/COSConnect.h"
#include "framework/CVelmoException.h"
#include "platform/Paths.h"
#include "platform/SaveNames.h"

namespace VELMO_NS {

namespace {
bool SameIgnoringCase(const std::string& a, const std::string& b) {
  return a.size() == b.size() && strncasecmp(a.c_str(), b.c_str(), a.size()) == 0;
}
}  // namespace

CExtFolder::CExtFolder(CK34Device* device, uint16_t index, CExtDrive* drive) : CExtNode(device, drive), mIndex(index) {
  SetNodeType(eNodeExtFolder);
  SetCapabilityBits(kCaps);
  SetName("Folder");
  SetIconID(kIconClosed);
}

CExtFolder::~CExtFolder() = default;

uint32_t CExtFolder::ListBufferSize(uint16_t count) {
  // Room for long names too: a reply longer than its buffer could not be read whole.
  return 80u + static_cast<uint32_t>(count) * 260u;
}

std::optional<uint16_t> CExtFolder::AskCount(unsigned op, bool* error) {
  if (error) *error = false;
  CVelmoMsg msg(this, 80, 0);
  const bool sent = Send(msg, [&](uint8_t* b, size_t c) {
    return op == 0x10 ? CK34Device::mSysExBuilder.MakeGetFolderCountMsg(b, c)
                      : CK34Device::mSysExBuilder.MakeGetFileCountMsg(b, c);
  });
  if (!sent) return std::nullopt;
  if (msg.GetStatus() == COlderReply::kError) {
    if (error) *error = true;
    return std::nullopt;
  }
  return CNorvQ7750SysEx::ReadNumber(ReplyOf(msg), kSecDisks, op);
}

bool CExtFolder::Select() {
  if (!mpDevice || !mpDrive) return false;
  if (mpDevice->GetCurrentDiskFolder() == this) return true;
  // The chain of folders from this one up to (not including) the drive; no depth limit, so
  // a deep folder is never opened from the wrong place.
  std::vector<CExtFolder*> chain;
  for (CNode* n = this; n && n != mpDrive; n = n->GetParent()) {
    auto* folder = dynamic_cast<CExtFolder*>(n);
    if (!folder) return false;
    chain.push_back(folder);
  }
  if (mpDrive->SelectDrive() != CExtDrive::ESelect::kSelected) {
    Status("Can't Select Drive !!!");
    mpDevice->SetCurrentDiskFolder(nullptr);
    return false;
  }
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
    const std::string name = (*it)->GetName();
    // A name the request would cut or alter could open another folder.
    if (!SendsExactly(name, kNameLimit)) {
      mpDevice->SetCurrentDiskFolder(nullptr);
      return false;
    }
    Status("opening folder " + name);
    CVelmoMsg msg(this, 80, 0);
    const bool sent =
        Send(msg, [&](uint8_t* b, size_t c) { return CK34Device::mSysExBuilder.MakeOpenFolderMsg(b, c, name); });
    // Without an answer the unit's folder is unknown: treated like an error.
    if (!sent || msg.GetStatus() == COlderReply::kError || msg.GetStatus() == 0) {
      if (msg.GetStatus() == COlderReply::kError) ReportError(msg);
      mpDevice->SetCurrentDiskFolder(nullptr);
      return false;
    }
  }
  mpDevice->SetCurrentDiskFolder(this);
  return true;
}

bool CExtFolder::SelectForChild() {
  if (auto* drive = dynamic_cast<CExtDrive*>(this)) return drive->SelectDrive() == CExtDrive::ESelect::kSelected;
  return Select();
}

uchar CExtFolder::Expand(uchar expand) {
  if (!mpDrive) return 0;
  CBusyCursor busy;
  if (expand && (!Select() || mpDrive->IsEmpty())) return 0;
  SetExpanded(expand != 0);
  if (!expand || mpChild) return 0;
  bool any = false;
  if (auto folders = AskCount(0x10)) {
    mFolderCount = *folders;
    if (mFolderCount > 0) ListSubfolders(mFolderCount);
    any |= mFolderCount > 0;
  }
  if (auto files = AskCount(0x20)) {
    mFileCount = *files;
    if (mFileCount > 0) ListFiles(mFileCount);
    any |= mFileCount > 0;
  }
  if (any) {
    SetExpandFlag();
    TreeChanged();
  }
  return 1;
}

bool CExtFolder::ListSubfolders(uint16_t count) {
  if (!mpDrive || mpDrive->IsEmpty()) return false;
  if (count == 0) return true;
  CVelmoMsg msg(this, ListBufferSize(count), 0);
  if (!Send(msg, [&](uint8_t* b, size_t c) { return CK34Device::mSysExBuilder.MakeGetFolderListMsg(b, c); }))
    return true;
  const COlderReply r = ReplyOf(msg);
  if (r.Answers(COlderReply::kData, kSecDisks, 0x12)) {
    // At most `count` names; an empty name ends the list.
    const std::vector<std::string> names = r.Names(count);
    ChildAppender children(this);
    for (size_t i = 0; i < names.size(); ++i) {
      CExtFolder* folder = nullptr;
      try {
        folder = new CExtFolder(mpDevice, static_cast<uint16_t>(i), mpDrive);
      } catch (const std::bad_alloc&) {
        throw CVelmoException("CExtDrive", 1024, eNVErrCouldntCreateItem, eNVLevelError);
      }
      children.Add(folder);
      folder->SetName(names[i]);
    }
  } else if (msg.GetStatus() == COlderReply::kError) {
    ReportError(msg);
  }
  return true;
}

bool CExtFolder::ListFiles(uint16_t count) {
  if (!mpDrive || mpDrive->IsEmpty()) return false;
  if (count == 0) return true;
  Status("Getting File List");
  CVelmoMsg msg(this, ListBufferSize(count), 0);
  if (!Send(msg, [&](uint8_t* b, size_t c) { return CK34Device::mSysExBuilder.MakeGetFileListMsg(b, c); })) return true;
  const COlderReply r = ReplyOf(msg);
  if (r.Answers(COlderReply::kData, kSecDisks, 0x22)) {
    // Empty names are kept, so that every file keeps the index the unit gave it; a name cut
    // off by the end of the reply is not.
    size_t at = 0;
    ChildAppender children(this);
    for (uint16_t i = 0; i < count && at < r.DataSize(); ++i) {
      size_t next = at;
      const auto name = r.Name(at, &next);
      if (!name || next <= at + name->size()) break;
      at = next;
      Status("Adding File : " + *name);
      CExtFile* file = nullptr;
      try {
        file = new CExtFile(mpDevice, i, mpDrive);
      } catch (const std::bad_alloc&) {
        throw CVelmoException("CExtDrive", 914, eNVErrCouldntCreateItem, eNVLevelError);
      }
      children.Add(file);
      file->SetName(*name);
      file->PostInit();
    }
  } else if (msg.GetStatus() == COlderReply::kError) {
    ReportError(msg);
  }
  return true;
}

CExtFolder* CExtFolder::FindSubfolder(const std::string& name) {
  for (CNode* n = mpChild; n; n = n->GetSibling())
    if (auto* folder = dynamic_cast<CExtFolder*>(n); folder && SameIgnoringCase(folder->GetName(), name)) return folder;
  return nullptr;
}

bool CExtFolder::GoToParentFolder() {
  if (!mpDrive || mpDrive->IsEmpty()) return false;
  CVelmoMsg msg(this, 80, 0);
  if (!Send(msg, [&](uint8_t* b, size_t c) { return CK34Device::mSysExBuilder.MakeParentFolderMsg(b, c); }))
    return false;
  // The unit's folder changed under whatever the device remembered.
  if (mpDevice) mpDevice->SetCurrentDiskFolder(nullptr);
  return msg.GetStatus() == COlderReply::kDone;
}

void CExtFolder::DropChildren() {
  CNode* old = mpChild;
  mpChild = nullptr;
  ForgetCurrentWithin(mpDevice, old);
  delete old;
}

void CExtFolder::UpdateChildren(uchar flag) { Update(this, flag); }

void CExtFolder::Update(CNode* root, uchar) {
  CBusyCursor busy;
  auto* top = dynamic_cast<CExtFolder*>(root);
  if (!top) top = this;
  mpRefreshRoot = top;
  CNode* old = top->mpChild;
  top->mpChild = nullptr;
  bool ok = false;
  try {
    ok = RefreshFolder(top, old);
  } catch (...) {
    // Put the previous children back, so that nothing is lost or leaked.
    top->DropChildren();
    top->mpChild = old;
    throw;
  }
  if (ok || (top == mpDrive && !mpDrive->IsSelectedDrive())) {
    // Replaced by the new listing, or on a drive that could not be selected: the drive
    // shows nothing until it can be read again.
    ForgetCurrentWithin(mpDevice, old);
    delete old;
  } else {
    // A folder that cannot be selected keeps what it showed.
    top->DropChildren();
    top->mpChild = old;
  }
  TreeChanged();
}

bool CExtFolder::RefreshFolder(CExtFolder* folder, CNode* old) {
  if (!folder->IsExpanded()) return true;
  if (!folder->Select()) return false;
  bool error = false;
  if (auto count = folder->AskCount(0x10, &error)) {
    folder->mFolderCount = *count;
    folder->ListSubfolders(*count);
  } else if (error) {
    folder->SetName("Disk Error 3");
    folder->RefreshView();
  }
  // The new sub-folders take over the state of the old ones of the same name.
  std::vector<std::pair<CExtFolder*, CNode*>> below;
  for (CNode* n = folder->mpChild; n; n = n->GetSibling()) {
    auto* sub = dynamic_cast<CExtFolder*>(n);
    if (!sub) continue;
    for (CNode* o = old; o; o = o->GetSibling()) {
      auto* was = dynamic_cast<CExtFolder*>(o);
      if (!was || was->GetName() != sub->GetName()) continue;
      sub->mState = was->mState;
      below.emplace_back(sub, was->mpChild);
      break;
    }
  }
  if (auto count = folder->AskCount(0x20, &error)) {
    folder->mFileCount = *count;
    folder->ListFiles(*count);
  } else if (error) {
    folder->SetName("Disk Error 4");
    folder->RefreshView();
  }
  for (auto& [sub, oldChildren] : below)
    if (sub->IsExpanded()) RefreshFolder(sub, oldChildren);
  return true;
}

std::string CExtFolder::MakeNewFolderName() {
  for (unsigned n = 1;; ++n) {
    std::string candidate = "New Folder   ";  // 13 characters; the number ends at the last
    const std::string digits = std::to_string(n);
    candidate.replace(candidate.size() - std::min(digits.size(), candidate.size()), digits.size(), digits);
    bool taken = false;
    for (CNode* c = mpChild; c && c->IsFolder(); c = c->GetSibling())
      if (SameIgnoringCase(c->GetName(), candidate)) {
        taken = true;
        break;
      }
    if (!taken) return candidate;
  }
}

bool CExtFolder::CreateSubfolder() {
  if (!mpHub || !mpDrive || mpDrive->IsEmpty() || !mpDrive->IsWritable()) return false;
  CBusyCursor busy;
  if (!Select()) return false;
  std::string name = MakeNewFolderName();
  CK34Device* master = mpDevice ? mpDevice->GetMaster() : nullptr;
  CK34OSConnect* dialogs = master ? master->GetK34OSConnect() : nullptr;
  if (!dialogs || !dialogs->DoNewFolderDlg(&name)) return true;
  if (!IsSafeDiskName(name)) {
    Status("Invalid name");
    return false;
  }
  if (!SendCreateFolder(name)) return false;
  SetExpandFlag();
  Update(nullptr, 0);
  return true;
}

bool CExtFolder::SendCreateFolder(const std::string& name) {
  CVelmoMsg msg(this, 80, 0);
  if (!Send(msg, [&](uint8_t* b, size_t c) { return CK34Device::mSysExBuilder.MakeCreateFolderMsg(b, c, name); }))
    return false;
  if (msg.GetStatus() == COlderReply::kError) {
    ReportError(msg);
    return false;
  }
  return true;
}

bool CExtFolder::CreateFolderNamed(const std::string& name) {
  if (!mpHub || !mpDrive || mpDrive->IsEmpty() || !mpDrive->IsWritable()) return false;
  if (!IsSafeDiskName(name)) return false;
  {
    CBusyCursor busy;
    if (!Select() || !SendCreateFolder(name)) return false;
  }
  SetExpandFlag();
  Update(nullptr, 0);
  return true;
}

uchar CExtFolder::DeleteDeviceItem() {
  if (!mpHub || !mpDrive || mpDrive->IsEmpty() || !mpDrive->IsWritable()) return 0;
  // The request names the folder: a name the unit would receive cut or altered could name
  // another folder.
  if (!SendsExactly(mName, kNameLimit)) return 0;
  auto* parent = dynamic_cast<CExtFolder*>(mpParent);
  CVelmoMsg msg(this, 256, 0);
  {
    CBusyCursor busy;
    if (!parent || !parent->SelectForChild()) return 0;
    Status("Deleting folder : " + mName);
    if (!Send(msg, [&](uint8_t* b, size_t c) { return CK34Device::mSysExBuilder.MakeDeleteFolderMsg(b, c, mName); }))
      return 0;
  }
  if (msg.GetStatus() == COlderReply::kError) {
    ReportError(msg);
    return 0;
  }
  if (msg.GetStatus() != COlderReply::kDone) return 0;
  parent->SetActiveNode(1);
  TreeChanged();
  return 1;
}

void CExtFolder::Rename(std::string name) {
  if (!mpDrive || mpDrive->IsEmpty() || !mpDrive->IsWritable() || mpDrive == this) return;
  if (!IsSafeDiskName(name) || !SendsExactly(mName, kNameLimit)) {
    Status("Invalid name");
    return;
  }
  auto* parent = dynamic_cast<CExtFolder*>(mpParent);
  if (!parent || !parent->SelectForChild()) return;
  const std::string oldName = mName;
  CVelmoMsg msg(this, 256, 0);
  if (!Send(msg,
            [&](uint8_t* b, size_t c) { return CK34Device::mSysExBuilder.MakeRenameFolderMsg(b, c, oldName, name); }))
    return;
  if (msg.GetStatus() != COlderReply::kDone) {
    if (msg.GetStatus() == COlderReply::kError && mpDevice) mpDevice->OnError(&msg);
    return;
  }
  // The unit keeps what the request carried.
  const std::string newName = EncodeOlderName(name, kNameLimit);
  std::string names[2] = {oldName, newName};
  CInternalMsg note(eIntMsgDiskItemRenamed, names);
  if (mpDevice) mpDevice->BroadcastMessageToChildren(&note);
  SetName(newName);
  RefreshView();
}

std::string CExtFolder::GetMenuItemText(unsigned short index) { return CExtNode::GetMenuItemText(index); }
unsigned short CExtFolder::GetMenuItemFlags(unsigned short index, uchar fromEditor) {
  return CExtNode::GetMenuItemFlags(index, fromEditor);
}
uchar CExtFolder::OnMenuCommand(unsigned short index) { return CExtNode::OnMenuCommand(index); }
std::string CExtFolder::GetDataHeaders(unsigned short column) { return column == 0 ? "File size" : ""; }
uchar CExtFolder::PostInit() { return 1; }
uint32_t CExtFolder::GetIconID(uchar state) {
  if (state == 1) return kIconClosed;
  if (state == 2) return kIconOpen;
  return mIconID;
}
void CExtFolder::SetSelected(uchar selected) { CExtNode::SetSelected(selected); }
uchar CExtFolder::CanDelete() { return CExtNode::CanDelete(); }
uchar CExtFolder::CanUpload() { return CExtNode::CanUpload(); }
CNode* CExtFolder::GetDeviceNode() { return mpDevice; }

}  // namespace VELMO_NS

// ---------------------------------------------------------------------------------------
// Transfers

namespace VELMO_NS {

namespace {
COSConnect* OSC() { return CHub::mpOSConnect; }
bool Aborted() { return OSC() && OSC()->GetAbortOpFlag(); }
// Folders below the saved one that a save descends into: a deeper tree is a loop on a
// damaged disk, not a user's folders.
constexpr unsigned kMaxSaveDepth = 32;
// The unit's error "Disk name not unique".
constexpr uint16_t kErrNameNotUnique = 267;

[[noreturn]] void Cancelled(long line) { throw CVelmoException("CExtDrive", line, eNVErrOpCancelled, eNVLevelError); }
}  // namespace

uchar CExtFolder::CanAcceptNodeDrop(CNode* node, eWindowDropType) {
  if (!node || !mpDrive || mpDrive->IsEmpty() || !mpDrive->IsWritable()) return 0;
  if (node->GetDeviceNode() != GetDeviceNode()) return 0;
  const uint32_t type = node->GetNodeType();
  return (type >= uint32_t(eNodeMemRoot) && type <= uint32_t(eNodeMulti)) || type == uint32_t(eNodeSetList) ? 1 : 0;
}

uchar CExtFolder::CanAcceptDropType(uint32_t type) {
  if (!mpDrive || mpDrive->IsEmpty() || !mpDrive->IsWritable()) return 0;
  if ((type >= uint32_t(eNodeProgram) && type <= uint32_t(eNodeMulti)) || type == uint32_t(eNodeSetList)) return 1;
  static constexpr uint32_t kCodes[] = {
      FileTypeCode(".NVP"), FileTypeCode(".nvp"), FileTypeCode(".NVM"), FileTypeCode(".nvm"), FileTypeCode(".WAV"),
      FileTypeCode(".wav"), FileTypeCode(".MID"), FileTypeCode(".mid"), FileTypeCode(".ASC"), FileTypeCode(".asc"),
      FileTypeCode(".CFG"), FileTypeCode(".cfg"), FileTypeCode(".SET"), FileTypeCode(".set"), FileTypeCode("K34P"),
      FileTypeCode("K34M"), FileTypeCode("Q7SC"), FileTypeCode("Q7ST"), FileTypeCode("Sd2f"), FileTypeCode("WAVE"),
      FileTypeCode("AIFC"), FileTypeCode("AIFF"), FileTypeCode("MIDI"), FileTypeCode("Midi"), FileTypeCode("MPEG"),
      FileTypeCode("fold")};
  return std::find(std::begin(kCodes), std::end(kCodes), type) != std::end(kCodes) ? 1 : 0;
}

void CExtFolder::OnDropped(DropData* drop) {
  if (!drop || !drop->mpTarget || !mpDrive || mpDrive->IsEmpty()) return;
  if (drop->mpTarget->CanAcceptNodeDrop(this, eDropOnBrowser)) LoadToMemory();
}

bool CExtFolder::LoadToMemory() {
  if (!mpHub || !mpDrive || mpDrive->IsEmpty()) return false;
  // The request names the folder: a name the unit would receive altered could load another.
  if (!SendsExactly(mName, kNameLimit)) return false;
  CBusyCursor busy;
  auto* parent = dynamic_cast<CExtFolder*>(mpParent);
  if (!parent || !parent->SelectForChild()) return false;
  Status("Loading folder " + mName);
  CVelmoMsg msg(this, 80, 0);
  if (!Send(msg, [&](uint8_t* b, size_t c) { return CK34Device::mSysExBuilder.MakeLoadFolderMsg(b, c, mName); }))
    return false;
  Status("Load Completed");
  if (msg.GetStatus() == COlderReply::kError) {
    ReportError(msg);
    return false;
  }
  return true;
}

int CExtFolder::FindFile(const std::string& name) {
  if (!SelectForChild()) return -1;
  CVelmoMsg msg(this, static_cast<uint32_t>(80 + name.size()), 0);
  if (!Send(msg, [&](uint8_t* b, size_t c) { return CK34Device::mSysExBuilder.MakeFindFileMsg(b, c, name); }))
    return -1;
  const auto index = CNorvQ7750SysEx::ReadNumber(ReplyOf(msg), kSecDisks, 0x24);
  return index ? int(*index) : -1;
}

uchar CExtFolder::LoadFile(VelmoDownloadData* data, uchar refresh, uchar) {
  if (!mpDrive || mpDrive->IsEmpty() || Aborted() || !mpDevice) return 0;
  if (!SelectForChild()) return 0;
  if (data && data->mpPath) {
    const std::string name = COSConnect::GetFilenameFromPath(data->mpPath);
    // The disk's file is deleted only for a file that can take its place: the transfer of
    // any other fails at once, and the user is not asked about it.
    if (FindFile(name) >= 0 && CheckFileToSend(*data->mpPath, false) == FileToSend::kSendable) {
      if (!OSC() || !OSC()->WarnOverwrite("Do you want to overwrite file - " + name + " ?")) return 0;
      CVelmoMsg msg(this, static_cast<uint32_t>(80 + name.size()), 0);
      if (Send(msg, [&](uint8_t* b, size_t c) { return CK34Device::mSysExBuilder.MakeDeleteMsg(b, c, name); }))
        ReportError(msg);
    }
  }
  return mpDevice->LoadFile(data, refresh, 1);
}

CNode* CExtFolder::RouteMessage(CVelmoMsg* msg) {
  if (msg && msg->GetKind() == 16 && msg->GetReply()) {
    std::string path = *reinterpret_cast<std::string*>(msg->GetReply());
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    const std::string name = COSConnect::GetFilenameFromPath(&path);
    if (!CreateFolderNamed(name)) return nullptr;
    CExtFolder* folder = FindSubfolder(name);
    if (!folder || !folder->Select()) return nullptr;
    folder->SetExpanded(true);
    return folder;
  }
  if (mpDevice) mpDevice->RouteMessage(msg);
  return nullptr;
}

void CExtFolder::SaveMemoryItem(unsigned kind, unsigned number, const std::string& name, uchar overwriteValue,
                                uchar move) {
  if (!mpDrive || mpDrive->IsEmpty() || !mpDrive->IsWritable() || Aborted()) return;
  CBusyCursor busy;
  if (!SelectForChild()) return;
  CVelmoMsg msg(this, 96, 0);
  auto save = [&](unsigned overwrite) {
    return Send(msg, [&](uint8_t* b, size_t c) {
      return CK34Device::mSysExBuilder.MakeSaveItemMsg(b, c, number, kind, overwrite, move);
    });
  };
  if (!save(0) || msg.GetStatus() != COlderReply::kError) return;
  if (ReplyOf(msg).ErrorCode() == kErrNameNotUnique) {
    if (OSC() && OSC()->WarnOverwrite("Do you want to overwrite file - " + name + " ?") && save(overwriteValue))
      ReportError(msg);
    return;
  }
  ReportError(msg);
}

void CExtFolder::SaveMemoryFolder(unsigned kind, uchar move) {
  if (!mpDrive || mpDrive->IsEmpty() || !mpDrive->IsWritable()) return;
  {
    CBusyCursor busy;
    if (!SelectForChild()) return;
    CVelmoMsg msg(this, 96, 0);
    if (Send(msg,
             [&](uint8_t* b, size_t c) { return CK34Device::mSysExBuilder.MakeSaveItemsMsg(b, c, kind, 1, move); }))
      ReportError(msg);
  }
  // The unit shows the folder's new contents only once it opens the folder afresh.
  if (mpDevice) mpDevice->SetCurrentDiskFolder(nullptr);
  SelectForChild();
}

std::vector<std::string> CExtFolder::ListNames(unsigned countOp, unsigned listOp) {
  bool error = false;
  const auto count = AskCount(countOp, &error);
  if (!count || *count == 0) return {};
  CVelmoMsg msg(this, ListBufferSize(*count), 0);
  if (!Send(msg, [&](uint8_t* b, size_t c) {
        return listOp == 0x12 ? CK34Device::mSysExBuilder.MakeGetFolderListMsg(b, c)
                              : CK34Device::mSysExBuilder.MakeGetFileListMsg(b, c);
      }))
    return {};
  const COlderReply r = ReplyOf(msg);
  if (!r.Answers(COlderReply::kData, kSecDisks, listOp)) {
    ReportError(msg);
    return {};
  }
  return r.Names(*count);
}

bool CExtFolder::SaveCurrentFolderContents(std::string& folder, SaveToData* data, unsigned depth) {
  if (!mpDrive || mpDrive->IsEmpty()) return false;
  if (Aborted() || EscapePressed()) Cancelled(1768);
  if (!data) return false;
  std::vector<std::string> used;
  const std::vector<std::string> files = ListNames(0x20, 0x22);
  for (size_t i = 0; i < files.size(); ++i) {
    const std::string path = folder + "/" + velmo::UniqueComponent(files[i], used, folder);
    // Once the unit is lost, the folder's other files are not tried but named in its box.
    if (OSC() && OSC()->NotTriedWithLostUnit(this, path)) continue;
    // A failed file (a full disk) stopped the save: the next one is not asked about.
    if (Aborted()) Cancelled(1829);
    const bool write = !OSC() || OSC()->DoOverwriteFile(path, data->mWarnOverwrite);
    if (Aborted() || EscapePressed()) Cancelled(1829);
    if (write) {
      Status("Saving " + files[i]);
      CopyDiskFileTo(static_cast<uint16_t>(i), 0, path);
    }
    if (EscapePressed()) Cancelled(1878);
  }
  const std::vector<std::string> folders = ListNames(0x10, 0x12);
  for (const std::string& name : folders) {
    // "." and ".." would lead back up the disk; a name the request would alter opens another.
    if (name == "." || name == ".." || !SendsExactly(name, kNameLimit) || depth + 1 > kMaxSaveDepth) continue;
    CVelmoMsg open(this, 80, 0);
    if (!Send(open, [&](uint8_t* b, size_t c) { return CK34Device::mSysExBuilder.MakeOpenFolderMsg(b, c, name); }))
      continue;
    if (open.GetStatus() != COlderReply::kDone) continue;
    // The unit is now below this folder: no node stands for where it is.
    if (mpDevice) mpDevice->SetCurrentDiskFolder(nullptr);
    std::string sub = folder + "/" + velmo::UniqueComponent(name, used, folder);
    // A file (or a link) of the folder's name is no folder to copy into.
    if (!Callback(eCBEnsureFolder, &sub) || !velmo::IsPlainFolder(sub)) {
      if (mpDevice) mpDevice->WarnUser("Couldn't create folder on disk", 0);
      if (OSC()) OSC()->SetAbortOpFlag(1);
      Send(open, [&](uint8_t* b, size_t c) { return CK34Device::mSysExBuilder.MakeParentFolderMsg(b, c); });
      break;
    }
    SaveCurrentFolderContents(sub, data, depth + 1);
    Send(open, [&](uint8_t* b, size_t c) { return CK34Device::mSysExBuilder.MakeParentFolderMsg(b, c); });
    if (Aborted()) break;
  }
  return true;
}

void CExtFolder::SaveNodeAndChildrenTo(SaveToData* data, uchar) {
  if (!mpDrive || mpDrive->IsEmpty() || !data || !data->mpPath) return;
  if (!SelectForChild()) return;
  std::string folder = *data->mpPath;
  const bool named = dynamic_cast<CExtDrive*>(this) == nullptr;
  if (named) folder += "/" + velmo::SafePathComponent(mName);
  // A file (or a link) of the folder's name is no folder to copy into; the folder the user
  // chose is taken as it is.
  if (!Callback(eCBEnsureFolder, &folder) || (named && !velmo::IsPlainFolder(folder))) {
    if (mpDevice) mpDevice->WarnUser("Couldn't create folder on disk", 0);
    if (OSC()) OSC()->SetAbortOpFlag(1);
    return;
  }
  try {
    SaveCurrentFolderContents(folder, data, 0);
    // Every sub-folder was left again: the unit is back at this folder.
    if (mpDevice) mpDevice->SetCurrentDiskFolder(this);
  } catch (const CVelmoException& e) {
    if (mpDevice) mpDevice->SetCurrentDiskFolder(nullptr);
    // Cancelled somewhere below: open this folder again so the unit's folder is known.
    if (e.GetCode() == eNVErrOpCancelled) SelectForChild();
  }
}

}  // namespace VELMO_NS
