#include "CExtFolder.h"

#include <strings.h>

#include <algorithm>

#include <cstdio>
#include <new>

#include "CExtDrive.h"
#include "CExtFile.h"
#include "CW26Device.h"
#include "W26Module.h"
#include "framework/CVelmoException.h"
#include "framework/CVelmoMsg.h"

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
  CExtNode::Busy(false);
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
  Busy(true);
  if (!expand) {
    SetBit(mState, kStateExpanded, false);
    Busy(false);
    return 0;
  }
  if (!OnFolderSelected()) {
    Busy(false);
    return 0;
  }
  SetBit(mState, kStateExpanded, true);
  if (mpChild) {
    Busy(false);
    return 0;
  }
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
  Busy(false);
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
  Busy(true);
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
  Busy(false);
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
// Saving memory items (the transfers belong to the disk folders' changes)

bool CExtFolder::SaveFolderToDisk(unsigned char, unsigned char, unsigned char) { return false; }

bool CExtFolder::SaveItemToDisk(unsigned char, unsigned long, std::string, unsigned char, unsigned char) {
  return false;
}

}  // namespace VELMO_NS
