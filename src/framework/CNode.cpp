/*
 * Keeps a tree of nodes as first-child and next-sibling links and gives the default behaviour that
 * node classes override. A node owns its first child and its following sibling, so deleting one
 * takes both chains along unless Delete unlinks it first. Updates, broadcasts, initialisation and
 * saving walk these links with a loop along the siblings and recursion into the children. Requests
 * to the application go through the shared hub's callback, which answers 0 while there is no hub.
 * A save runs from SaveNodeAndChildrenTo through SaveFolder to SaveNodeTo, and Esc leaves it by an
 * exception.
 */
#include "framework/CNode.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "framework/CBusyCursor.h"
#include "framework/CFile.h"
#include "framework/CHub.h"
#include "framework/CInternalMsg.h"
#include "framework/CSaveFile.h"
#include "framework/COSConnect.h"
#include "framework/CVelmoException.h"
#include "framework/CVelmoMsg.h"
#include "framework/DebugLog.h"
#include "platform/Paths.h"
#include "platform/ResourceModule.h"
#include "platform/SaveNames.h"

// GetSharedText picks an entry by its position, so the order must match the numbering behind
// eNodeTextCount. An entry left out makes the array end in a null pointer, from which no
// std::string can be built.
const char* const CNode::sNodeText[eNodeTextCount] = {
    "-",
    "Select All",
    "Delete All",
    "Refresh",
    "Properties ...",
    "Edit",
    "Show Front Panel ...",
    "Show Meters ...",
    "Create Program ...",
    "Create Multi ...",
    "Save As ...",
    "Delete",
    "Sort By Index",
    "Sort Alphabetically",
    "Sort By Size",
    "Sort By Sample Rate",
    "Make Active",
    "Audition ...",
    "Create New Keygroups ...",
    "Delete Current Keygroup",
    "Copy Current Keygroup",
    "Cut Current Keygroup",
    "Paste Keygroup",
    "Duplicate Keygroup",
    "Rename",
    "Load ",
    "Load with Dependents",
    "Create Subfolder",
    "Eject Disk",
    "Scan disks",
    "Save to PC ...",
    "Load from PC ...",
    "Lock Front Panel",
    "Show Midi Files",
    "Show Scenes",
    "Preferences ...",
    "Batch Rename ...",
    "Search ...",
    "Effects ...",
    "Purge",
    "Purge Unused Items",
    "Tag",
    "Untag",
    "Sort By Pitch",
    "Sort By Type",
    "Tag Unused Items",
    "Delete Tagged Items",
    "Delete Blank Parts",
    "Delete Blank Keygroups",
    "Delete Part",
    "Create Parts",
    "Untag all Items",
    "Pad Editor...",
    // Column titles.
    "Parts",
    "Type",
    "Mode",
    "Length",
    "Rate",
    "Pitch",
    "Semi",
    "Fine",
    "Programs",
    "Multi's",
    "Samples",
    "Wave free",
    "CPU free",
    "Keygroups",
    "Prog Num",
    "File size",
    "Device",
    "Tune",
    "Bits",
};

std::string CNode::GetSharedText(unsigned index) { return index < eNodeTextCount ? sNodeText[index] : ""; }

CHub* CNode::mpHub = nullptr;
unsigned long CNode::nodeCount = 0;
CNode* CNode::pLastActive = nullptr;

namespace {

COSConnect* OS() { return CHub::mpOSConnect; }

bool EndsWithSeparator(const std::string& path) { return !path.empty() && (path.back() == '/' || path.back() == '\\'); }

}  // namespace

CNode::CNode() {
  Init();
  ++nodeCount;
}

void CNode::Init() {
  mpUICallback = nullptr;
  mpUIContext = nullptr;
  mDeviceID = 0;
  mNodeType = eNodeNone;
  mQuickSortMode = -1;
  mState = 0;
  mCaps = 0;
  mTreeItem = kNoItem;
  mListItem = kNoItem;
  mpChild = nullptr;
  mpSibling = nullptr;
  mpParent = nullptr;
  mIconID = kDefaultIconID;
  mpResourceModule = velmo::CurrentResourceModule();
}

// The application hears of the deletion first, while the links to siblings and children still
// stand. The parent's link is left alone here, so a node inside a tree is removed through Delete,
// which unlinks it first.
CNode::~CNode() {
  --nodeCount;
  CallbackNodeDeleted(this);
  if (pLastActive == this) pLastActive = nullptr;

  // The following siblings go first, one after the other (a loop, so that a chain of any
  // length cannot exhaust the stack); each takes its own sub-tree with it.
  CNode* next = mpSibling;
  mpSibling = nullptr;
  while (next) {
    CNode* after = next->mpSibling;
    // Cut before the delete, or the destructor of next would take the rest of the chain by
    // recursion.
    next->mpSibling = nullptr;
    delete next;
    next = after;
  }
  CNode* child = mpChild;
  mpChild = nullptr;
  // Takes the whole child chain, since the first child's destructor deletes its siblings; the
  // recursion is as deep as the tree.
  delete child;
}

// ---- Calls into the application ----

uint32_t CNode::Callback(e_VelmoAppCallBackMsg code, void* arg) { return mpHub ? mpHub->DoCallback(code, arg) : 0; }

bool CNode::EscapePressed() { return Callback(eCBIsEscapePressed, nullptr) != 0; }

void CNode::TreeChanged() { Callback(eCBTreeChanged, nullptr); }
void CNode::RefreshView() { Callback(eCBRefreshView, this); }
void CNode::InformUISelectNode() { Callback(eCBSelectNode, this); }
void CNode::CallbackNodeDeleted(CNode* node) { Callback(eCBNodeDeleted, node); }

// ---- Virtual defaults ----

std::string CNode::GetName() { return mName; }

void CNode::DumpInfo() {
  if (!DebugLog::s_this) return;
  DebugLog::s_this->DebugOut("%s ", mName.c_str());
  DebugLog::s_this->DebugOut("%s \n", IsExpanded() ? "-->" : "|");
}

void CNode::DoUpdate(uchar flag) {
  // Each node of the chain: its children first, then the node itself.
  for (CNode* node = this; node; node = node->mpSibling) {
    if (node->mpChild) node->mpChild->DoUpdate(flag);
    if (node->CanUpdateChildren()) {
      try {
        node->UpdateChildren(flag);
      } catch (CVelmoException& e) {
        // A failure of UpdateChildren is reported and ends only this node's update; the loop goes
        // on with the next sibling.
        if (OS()) OS()->OnException(&e);
      }
    } else if (flag && node->mpChild) {
      node->SyncDataWithDevice();
    }
  }
}

// Updates one node, not its siblings, and in the reverse order of DoUpdate: the node comes first,
// so that children which UpdateChildren adds are visited as well. TreeChanged follows once, after
// the whole sub-tree.
void CNode::Update(CNode* node, uchar flag) {
  if (!node) node = this;
  if (node->CanUpdateChildren()) {
    try {
      node->UpdateChildren(flag);
    } catch (CVelmoException& e) {
      if (OS()) OS()->OnException(&e);
    }
  } else if (flag) {
    node->SyncDataWithDevice();
  }
  if (node->mpChild) node->mpChild->DoUpdate(flag);
  TreeChanged();
}

void CNode::RequestNameFromDevice() {}
void CNode::OnDropped(DropData*) {}
void CNode::UpdateChildren(uchar) {}
void CNode::SetIndex(unsigned short) {}
CNode* CNode::GetRelativeFolder() { return nullptr; }

void CNode::SendIOMessage(CVelmoMsg* msg, uint32_t) {
  if (mpHub && msg) Callback(eCBSendIOMessage, msg);
}

CNode* CNode::RouteMessage(CVelmoMsg*) { return nullptr; }

uchar CNode::Expand(uchar expand) {
  SetBit(mState, kStateExpanded, expand != 0);
  return 0;
}

uchar CNode::OnMessage(CVelmoMsg*) { return 0; }
void CNode::SetFolderOpen(uchar open) { SetBit(mState, kStateFolderOpen, open != 0); }
uchar CNode::LoadFile(VelmoDownloadData*, uchar, uchar) { return 0; }
uchar CNode::UpdateDataDuringUpdate() { return 0; }
uchar CNode::Upload(CFile*) { return 0; }
uchar CNode::Download() { return 0; }

// Links the previous sibling, or the parent, past this node before deleting it: with children A, B
// and C, deleting B leaves A linked to C. Clearing mpSibling keeps C alive, since the destructor
// deletes whatever the node still links to. The object is gone on return.
void CNode::Delete(uchar) {
  if (CNode* parent = mpParent) {
    if (parent->mpChild == this) {
      parent->mpChild = mpSibling;
    } else {
      CNode* prev = parent->mpChild;
      while (prev && prev->mpSibling != this) prev = prev->mpSibling;
      if (prev) prev->mpSibling = mpSibling;
    }
  }
  // Without a parent there is no chain to unlink from: only the node and its sub-tree go.
  mpSibling = nullptr;
  delete this;
}

uchar CNode::DeleteDeviceItem() { return 0; }
void CNode::Rename(std::string) {}
std::string CNode::GetMenuItemText(unsigned short) { return {}; }
unsigned short CNode::GetMenuItemFlags(unsigned short, uchar) { return 0; }
short CNode::GetDefaultMenuItem() { return -1; }
std::string CNode::GetDataHeaders(unsigned short) { return {}; }
std::string CNode::GetDataString(unsigned short) { return {}; }
uchar CNode::OnMenuCommand(unsigned short) { return 0; }

void CNode::BroadcastMessageToChildren(CInternalMsg* msg) {
  OnBroadcastMessage(msg);
  if (mpChild) mpChild->BroadcastMessage(msg);
}

void CNode::BroadcastMessage(CInternalMsg* msg) {
  // The following siblings are served before this node, the last one first; each node that
  // answers non-zero passes the message on into its own children.
  std::vector<CNode*> chain;
  // The pointers are gathered before the first call, so siblings added by a handler are not
  // served, and a handler must not delete a node that is still waiting in chain.
  for (CNode* node = this; node; node = node->mpSibling) chain.push_back(node);
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
    CNode* node = *it;
    if (node->OnBroadcastMessage(msg) && node->mpChild) node->mpChild->BroadcastMessage(msg);
  }
}

uchar CNode::OnBroadcastMessage(CInternalMsg*) { return 1; }
void CNode::OnSelected(uchar) {}
uchar CNode::PostInit() { return 1; }
uchar CNode::IsFolder() { return 0; }
uchar CNode::IsBusy() { return 0; }
uint32_t CNode::GetIconID(uchar) { return mIconID; }

void CNode::SetModified(uchar modified) {
  if ((IsModified() != 0) == (modified != 0)) return;
  SetBit(mState, kStateModified, modified != 0);
  RefreshView();
}

void CNode::SetTagged(uchar tagged) {
  if ((IsTagged() != 0) == (tagged != 0)) return;
  // The bit changes before OnTagged runs, so an override sees the new state, and a nested
  // SetTagged with the same value returns at once.
  SetBit(mState, kStateTagged, tagged != 0);
  OnTagged(tagged);
  RefreshView();
}

void CNode::OnTagged(uchar) {}
void CNode::SetExistBeforeLoad(uchar existed) { SetBit(mState, kStateExistedBeforeLoad, existed != 0); }
void CNode::ToggleTaggedBit() { SetTagged(IsTagged() ? 0 : 1); }
void CNode::SetSelected(uchar selected) { SetBit(mState, kStateSelected, selected != 0); }
uchar CNode::CanDelete() { return Bit(mCaps, kCapDelete); }
uchar CNode::CanExpand() { return Bit(mCaps, kCapExpand); }
uchar CNode::CanUpload() { return Bit(mCaps, kCapUpload); }
uchar CNode::HasDisclosure() { return Bit(mCaps, kCapDisclosure); }
uchar CNode::CanAudition() { return Bit(mCaps, kCapAudition); }
uchar CNode::IsConnectedDrive() { return Bit(mCaps, kCapConnectedDrive); }

// ---- Saving to the computer ----

void CNode::SaveNodeAndChildrenTo(SaveToData* data, uchar createFolders) {
  if (!data || !data->mpPath) return;
  velmo::SaveSession session;
  try {
    if (CanUploadDir()) {
      if (!EndsWithSeparator(*data->mpPath)) *data->mpPath += '/';
      // SaveFolder starts at the first child and walks that child's siblings, so siblings of the
      // node chosen for saving are not touched.
      if (mpChild) mpChild->SaveFolder(data, createFolders);
    } else {
      SaveNodeTo(data);
    }
  } catch (CVelmoException&) {
    // Esc or a failure below ends the save; failed files were reported where they failed.
  }
}

void CNode::SaveFolder(SaveToData* data, uchar createFolders) {
  if (!data || !data->mpPath) return;
  auto cancelOnEsc = [] {
    // The exception leaves all levels of the recursion at once and ends in the catch of
    // SaveNodeAndChildrenTo.
    if (EscapePressed()) VELMO_THROW(eNVErrOpCancelled, eNVLevelError);
  };
  cancelOnEsc();
  for (CNode* node = this; node; node = node->mpSibling) {
    cancelOnEsc();
    if (!node->CanUploadDir()) node->SaveNodeTo(data);
    if (node->mpChild) node->mpChild->SaveFolder(data, createFolders);
  }
  if (CanUploadDir() && createFolders) {
    if (!EndsWithSeparator(*data->mpPath) && !data->mpPath->empty()) *data->mpPath += '/';
    *data->mpPath += velmo::SafePathComponent(GetName());
    if (!Callback(eCBEnsureFolder, data->mpPath)) {
      WarnUser("Couldn't create folder on disk", 0);
      // The return leaves only this level; the flag makes SaveNodeTo skip the files that outer
      // levels still reach.
      if (OS()) OS()->SetAbortOpFlag(1);
      return;
    }
    *data->mpPath += '/';
  }
  cancelOnEsc();
}

void CNode::ReportTransferFailure(CNode* node, const std::string& path) {
  std::string copy = path;
  VelmoDownloadData failed;
  // Both failed and copy end with this function, so the callback must take what it needs during
  // the call.
  failed.mpPath = &copy;
  failed.mpDevice = node ? node->GetDeviceNode() : nullptr;
  if (DebugLog::s_this) DebugLog::s_this->DebugOut("Transfer of %s failed\n", path.c_str());
  if (mpHub) mpHub->DoCallback(eCBTransferFailed, &failed);
}

void CNode::SaveNodeTo(SaveToData* data) {
  if (!data || !data->mpPath) return;
  const uint32_t type = GetFileType();
  if (type == 0) return;

  // The node's name comes from the unit: it becomes one path component that cannot leave
  // the destination folder.
  std::string path = *data->mpPath;
  if (!path.empty() && !EndsWithSeparator(path)) path += '/';
  path += velmo::SafePathComponent(WithExtension(GetName(), FileTypeExtension(type)));
  path = velmo::DistinctSavePath(path, this);

  // These checks come before DoOverwriteFile, so the user is not asked about a file that would be
  // skipped anyway.
  if (OS() && (OS()->NotTriedWithLostUnit(this, path) || OS()->GetAbortOpFlag())) return;
  if (OS() && !OS()->DoOverwriteFile(path, data->mWarnOverwrite)) return;

  SaveThroughReported(this, path, [this](CFile& file) { return Upload(&file) != 0; });
}

uchar CNode::LoadDependantFiles(std::string) { return 0; }
void CNode::SetDeviceID(uchar id) { mDeviceID = id; }
void CNode::StartAudition() {}
void CNode::EndAudition() {}
uchar CNode::CanAcceptDropType(uint32_t) { return 0; }
uchar CNode::CanAcceptNodeDrop(CNode*, eWindowDropType) { return 0; }
CNode* CNode::GetDeviceNode() { return nullptr; }
uint32_t CNode::GetFileType() { return 0; }
int32_t CNode::QSCompareNodes(CNode*) { return 1; }
void CNode::SyncDataWithDevice() {}
void CNode::SetName(std::string name) { mName = std::move(name); }
const char* CNode::GetLoadFilterStr() { return ""; }

// ---- Tree operations ----

void CNode::AddChild(CNode* child) {
  if (!child) return;
  // Children of the hub keep their own device ID; at lower levels a child takes its parent's when
  // it is added. The base SetDeviceID changes just that one node, not nodes already below it.
  if (mNodeType != eNodeHub) child->SetDeviceID(mDeviceID);
  if (!mpChild) {
    mpChild = child;
    child->mpParent = this;
  } else {
    mpChild->AddSibling(child);
  }
}

void CNode::AddSibling(CNode* node) {
  if (!node) return;
  CNode* last = this;
  while (last->mpSibling) last = last->mpSibling;
  last->mpSibling = node;
  node->mpParent = mpParent;
}

// Finds the present end of the chain once, after which Add need not walk it from the start. While
// the appender is in use, nothing else may append to this parent or delete its last child, or
// mTail goes stale.
CNode::ChildAppender::ChildAppender(CNode* parent) : mParent(parent) {
  for (CNode* n = parent ? parent->mpChild : nullptr; n; n = n->mpSibling) mTail = n;
}

void CNode::ChildAppender::Add(CNode* child) {
  if (!child || !mParent) return;
  if (mParent->mNodeType != eNodeHub) child->SetDeviceID(mParent->mDeviceID);
  if (mTail) mTail->mpSibling = child;
  else mParent->mpChild = child;
  child->mpParent = mParent;
  // A child may bring siblings of its own, as with AddChild.
  for (mTail = child; mTail->mpSibling; mTail = mTail->mpSibling) {
  }
}

// Compares the virtual GetName, while GetChildItemByName compares the stored mName. The node found
// is only bypassed: it keeps its mpSibling and mpParent, so whoever deletes it must clear
// mpSibling first, or the siblings after it go too.
CNode* CNode::GetNodeAndDelink(CNode** head, std::string name) {
  if (!head) return nullptr;
  CNode* prev = nullptr;
  for (CNode* node = *head; node; prev = node, node = node->mpSibling) {
    if (node->GetName() == name) {
      if (prev) prev->mpSibling = node->mpSibling;
      else *head = node->mpSibling;
      return node;
    }
  }
  return nullptr;
}

CNode* CNode::GetChildItemByName(std::string name) {
  for (CNode* node = mpChild; node; node = node->mpSibling)
    if (node->mName == name) return node;
  return nullptr;
}

CNode* CNode::FindFirstNode(e_VelmoNodeType type, CNode* start) {
  // Depth first: a node, then its sub-tree, then the next sibling (recursion only downwards).
  for (CNode* node = start; node; node = node->mpSibling) {
    if (node->mNodeType == type) return node;
    if (node->mpChild)
      if (CNode* found = FindFirstNode(type, node->mpChild)) return found;
  }
  return nullptr;
}

// Climbs from the node to just below the hub, then joins the names from the top down: an item Bass
// in a folder Programs of a device Unit gives Unit\Programs\Bass.
std::string CNode::GetNodePath() {
  std::vector<CNode*> up;
  for (CNode* node = this; node && node->mNodeType != eNodeHub; node = node->mpParent) up.push_back(node);
  std::string path;
  for (auto it = up.rbegin(); it != up.rend(); ++it) {
    if (!path.empty()) path += '\\';
    path += (*it)->GetName();
  }
  return path;
}

void CNode::InitialiseAllNewNodes() { InitialiseNewNode(mpHub, 0); }

// The walk passes through nodes already initialised as well, so a new node below an old one is
// found, while the flag keeps PostInit from running again on a node that has had it.
void CNode::InitialiseNewNode(CNode* node, uchar withSiblings) {
  if (!node) return;
  // One level: the node (and, with siblings, every following sibling) gets its PostInit in
  // chain order; then the sub-trees follow, the last sibling's first.
  std::vector<CNode*> level;
  for (CNode* n = node; n; n = withSiblings ? n->mpSibling : nullptr) {
    if (!n->IsInitialised()) {
      n->PostInit();
      n->SetIntialised(1);
    }
    level.push_back(n);
  }
  for (auto it = level.rbegin(); it != level.rend(); ++it)
    if ((*it)->mpChild) InitialiseNewNode((*it)->mpChild, 1);
}

// ---- Active node, refresh, selection, batch rename ----

void CNode::SetActiveNode(uchar active) {
  SetBit(mState, kStateActive, active != 0);
  OnSelected(active);
  if (active) {
    // The nested call has active 0, so it clears the old node's bit and calls its OnSelected, but
    // does not touch pLastActive. The new node's OnSelected(1) has therefore already run when the
    // old one gets OnSelected(0). Deactivating a node directly leaves pLastActive pointing at it.
    if (pLastActive && pLastActive != this) pLastActive->SetActiveNode(0);
    pLastActive = this;
  }
}

void CNode::Refresh() {
  CBusyCursor busy;
  CNode* child = mpChild;
  while (child) {
    // Read before Delete, which destroys child. Each child goes through its own virtual Delete,
    // not through the destructor chain of the first.
    CNode* next = child->mpSibling;
    child->Delete(1);
    child = next;
  }
  Expand(1);
}

void CNode::ClearSelectedSiblings() {
  if (!mpParent) return;
  for (CNode* node = mpParent->mpChild; node; node = node->mpSibling) node->SetSelected(0);
}

uchar CNode::HasMoreThanOneSelectedSibling() {
  if (!mpParent) return 0;
  int selected = 0;
  for (CNode* node = mpParent->mpChild; node; node = node->mpSibling) {
    // Esc is polled at each node and gives the same answer as a single selection.
    if (EscapePressed()) return 0;
    if (node->IsSelected() && ++selected > 1) return 1;
  }
  return 0;
}

void CNode::DoBatchRename() {
  std::string base = GetName();
  // Every new name is the base and "-001", "-002" ...: the base leaves room for the counter
  // within the shortest name any of the renamed items keeps.
  size_t count = 0, shortest = 0;
  for (CNode* node = mpParent ? mpParent->mpChild : nullptr; node; node = node->mpSibling) {
    if (!node->IsSelected()) continue;
    ++count;
    const size_t limit = node->GetMaxNameLength();
    if (limit && (!shortest || limit < shortest)) shortest = limit;
  }
  // 12 items need 4 characters for the counter and 1200 need 5, so with a shortest limit of 16 the
  // base may have 12 or 11. A limit no longer than the counter still leaves 1 character, and a
  // maxBase of 0 means that no item sets a limit.
  const size_t suffix = 1 + std::max<size_t>(3, std::to_string(count).size());
  const size_t maxBase = shortest == 0 ? 0 : shortest > suffix ? shortest - suffix : 1;
  if (!OS() || !OS()->GetNameForBatchRename(&base, maxBase)) return;
  if (!COSConnect::IsValidName(base)) return;
  {
    CBusyCursor busy;
    if (mpParent) {
      int counter = 1;
      for (CNode* node = mpParent->mpChild; node;) {
        // Fetched before Rename, so that the walk keeps its order even if Rename moves the node
        // within the chain.
        CNode* next = node->mpSibling;
        if (node->IsSelected()) {
          char suffix[16];
          // Numbers follow the sibling order and skip unselected items; past 999 the field widens,
          // so -999 is followed by -1000.
          std::snprintf(suffix, sizeof(suffix), "-%03d", counter++);
          node->Rename(base + suffix);
        }
        node = next;
      }
    }
  }
  RefreshView();
}

// ---- Others ----

void CNode::WarnUser(std::string text, uchar flag) {
  if (OS()) OS()->WarnUser(std::move(text), flag);
}

void CNode::AttachUICallback(VelmoUICallback callback, void* context) {
  mpUICallback = callback;
  mpUIContext = context;
}

void CNode::Dump(unsigned short depth) {
  for (CNode* node = this; node; node = node->mpSibling) {
    if (DebugLog::s_this)
      for (unsigned short i = 0; i < depth; ++i) DebugLog::s_this->DebugOut("\t");
    node->DumpInfo();
    if (node->mpChild) node->mpChild->Dump(static_cast<unsigned short>(depth + 1));
  }
}

void CNode::SetChecksumState(uchar) {}
