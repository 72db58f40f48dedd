/*
 * Keeps a chain of item nodes in step with one memory section of the unit and turns browser
 * actions on the folder into requests to it. A ListKind supplies the folder's texts, icons, drops
 * and menu; without one, the node's own answers apply. Reading takes two requests: the item count,
 * which sizes the buffer, then the list, whose entries become child nodes. A later update matches
 * entries to existing nodes by handle, so that an item still listed keeps its node. The current
 * item is asked for separately, and mCurrentItem holds the last handle the unit named.
 */
#include "model/CFolderNode.h"

#include <unordered_map>
#include <vector>

#include "controls/CContainerFrame.h"
#include "framework/CBusyCursor.h"
#include "disks/CExtFolder.h"
#include "model/CMemItem.h"
#include "framework/CSaveDestination.h"
#include "model/CW26Device.h"
#include "protocol/CW26Msg.h"
#include "protocol/CW26SysEx.h"
#include "model/W26Module.h"
#include "framework/CHub.h"
#include "framework/COSConnect.h"
#include "framework/CVelmoException.h"
#include "framework/CVelmoMsg.h"
#include "framework/DebugLog.h"
#include "devices/common/model/DiskNodeDrop.h"

namespace VELMO_NS {

namespace {

// Appends `node` after `*tail` (or as the first child) without walking the chain.
void Append(CNode* folder, CNode** head, CNode** tail, CNode* node) {
  // A reused node may still point into its former chain, so the link is cleared before the node
  // becomes the new tail. With a null tail the head is overwritten, so a caller with existing
  // children must pass their last node.
  node->SetSibling(nullptr);
  node->SetParent(folder);
  node->SetDeviceID(folder->GetDeviceID());
  if (*tail) (*tail)->SetSibling(node);
  else *head = node;
  *tail = node;
}

}  // namespace

CFolderNode::CFolderNode(CW26Device* device) : mpDevice(device) { mpResourceModule = PluginResourceModule(); }

// Only the address of the kind is kept, and later calls read through it, so the kind must outlive
// the folder.
CFolderNode::CFolderNode(CW26Device* device, const ListKind& kind) : CFolderNode(device) {
  mpKind = &kind;
  SetName(kind.name);
  SetNodeType(kind.nodeType);
  mSection = kind.section;
  SetCapabilityBits(kind.capabilities);
  SetQuickSortMode(kind.sortMode);
  SetIconID(kind.icon);
}

CFolderNode::~CFolderNode() = default;

bool CFolderNode::Confirmed() {
  return CHub::mpOSConnect && CHub::mpOSConnect->GetConfirmation("Are you sure you want to do this ?");
}

uchar CFolderNode::Expand(uchar expand) { return mpKind ? ExpandList(expand) : CNode::Expand(expand); }

uchar CFolderNode::PostInit() {
  if (!mpKind) return CNode::PostInit();
  // The list is read once; the folder shows collapsed.
  Expand(1);
  // Collapsing leaves the children in place, so the next opening finds mpChild set and asks the
  // unit nothing. A folder that came back empty is asked for again.
  Expand(0);
  return 1;
}

uint32_t CFolderNode::GetIconID(uchar kind) {
  if (mpKind && kind == 1) return mpKind->icon;
  if (mpKind && kind == 2) return mpKind->openIcon;
  return mIconID;
}

uint32_t CFolderNode::GetFileType() { return mpKind ? mpKind->fileType : CNode::GetFileType(); }

// Two sorts of code share this one number: the node type of the folder's own items, and the file
// types listed by the kind.
uchar CFolderNode::CanAcceptDropType(uint32_t type) {
  if (!mpKind) return CNode::CanAcceptDropType(type);
  if (type == uint32_t(mpKind->itemType)) return 1;
  for (uint32_t code : mpKind->dropFiles)
    if (type == code) return 1;
  return 0;
}

uchar CFolderNode::CanAcceptNodeDrop(CNode* node, eWindowDropType where) {
  if (!mpKind) return CNode::CanAcceptNodeDrop(node, where);
  return IsDiskNodeOfSameUnit(this, node) ? 1 : 0;
}

void CFolderNode::OnDropped(DropData* data) {
  if (!mpKind) return CNode::OnDropped(data);
  // Dropped on a disk folder or drive: the unit saves the folder's items there.
  if (!data || !data->mpTarget) return;
  // This folder is the thing dragged and mpTarget is where it landed. The type check comes first,
  // then the cast: a drive passes only if its node is also a CExtFolder.
  const e_VelmoNodeType type = data->mpTarget->GetNodeType();
  if (type != eNodeExtFolder && type != eNodeExtDrive) return;
  auto* folder = dynamic_cast<CExtFolder*>(data->mpTarget);
  if (!folder) return;
  if (CHub::mpOSConnect) CHub::mpOSConnect->OnStatusText(mpKind->saveStatus);
  folder->SaveFolderToDisk(mpKind->diskKind, data->mFlag, data->mMove);
}

std::string CFolderNode::GetDataHeaders(unsigned short column) {
  if (!mpKind) return CNode::GetDataHeaders(column);
  // A column past the kind's headers gets an empty text instead of a read beyond the span.
  return column < mpKind->headers.size() ? mpKind->headers[column] : std::string();
}

std::string CFolderNode::GetMenuItemText(unsigned short index) {
  if (!mpKind) return CNode::GetMenuItemText(index);
  return MenuText<CFolderNode>(mpKind->menu, *this, index);
}

unsigned short CFolderNode::GetMenuItemFlags(unsigned short index, uchar fromEditor) {
  if (!mpKind) return CNode::GetMenuItemFlags(index, fromEditor);
  return MenuFlags<CFolderNode>(mpKind->menu, *this, index, fromEditor != 0);
}

uchar CFolderNode::OnMenuCommand(unsigned short index) {
  if (!mpKind) return CNode::OnMenuCommand(index);
  return MenuRun<CFolderNode>(mpKind->menu, *this, index);
}

void CFolderNode::DeleteAllFromMenu() {
  if (Confirmed()) DeleteAllItems();
}

CNode* CFolderNode::GetDeviceNode() { return mpDevice; }

void CFolderNode::UpdateChildren(uchar sync) { UpdateFolder(sync); }

uchar CFolderNode::OnMessage(CVelmoMsg* msg) {
  // Handlers read the reply, so a message without one is refused here with an exception. After
  // that the result is 1, whatever the chosen handler returned; the handlers below do nothing
  // until a folder class overrides them.
  if (!msg || !msg->GetReply()) throw CVelmoException("CFolderNode", __LINE__, eNVErrUnhandledMessage, eNVLevelError);
  HandleByStatus(this, msg);
  return 1;
}

uchar CFolderNode::LoadFile(VelmoDownloadData* data, uchar loadDependants, uchar flag) {
  return mpDevice ? mpDevice->LoadFile(data, loadDependants, flag) : 0;
}

CNode* CFolderNode::CreateFolderItem(std::string name, unsigned long handle) {
  // A null result means no node can be made for the entry; both list readers then pass over that
  // entry and go on.
  return mpKind && mpKind->makeItem ? mpKind->makeItem(mpDevice, std::move(name), handle) : nullptr;
}
CNode* CFolderNode::CreateFolderItem() { return nullptr; }
void CFolderNode::OnFolderChanged() {}
void CFolderNode::OnSyncCurrentItem(unsigned long) {}
uchar CFolderNode::OnReply(CVelmoMsg*) { return 0; }
uchar CFolderNode::OnDone(CVelmoMsg*) { return 0; }
uchar CFolderNode::OnError(CW26Msg*) { return 0; }
uchar CFolderNode::OnError(CVelmoMsg*) { return 0; }
uchar CFolderNode::OnOK(CVelmoMsg*) { return 0; }

// The three tests run once each and in a fixed order. "*", 0x1B, "Kick" gives modified, tagged and
// "Kick"; 0x1B, "*", "Kick" gives only tagged, and the star stays in the name as "*Kick".
void CFolderNode::TakeMarks(std::string& name, uchar* modified, uchar* tagged) {
  *modified = 0;
  *tagged = 0;
  size_t at = 0;
  if (at < name.size() && name[at] == '*') {
    *modified = 1;
    ++at;
  }
  if (at < name.size() && name[at] == '\x1B') {
    *tagged = 1;
    ++at;
  }
  if (at < name.size() && name[at] == '\x17') {
    *modified = 1;
    *tagged = 1;
    ++at;
  }
  name.erase(0, at);
}

bool CFolderNode::ReadItemCount(uint32_t* count) {
  if (!mpDevice) return false;
  CW26Msg msg(mpDevice->GetMaster(), this, 80);
  // The builder writes the request into the message's own buffer and returns its length, which
  // must be set before Send. The other requests here are made the same way.
  msg.SetDataLen(CW26SysEx::MakeGetItemCountMsg(msg.GetData(), mSection));
  msg.Send();
  const SW26Value* v = msg.GetReplyStatus() == 'R' ? msg.GetNextValue() : nullptr;
  if (!v) return false;
  uint32_t n = v->Get32();
  // The limit is the largest 16-bit number, so GetNumItemsInFolder cuts nothing off: 70000
  // reported items become 65535, where masking alone would show 4464.
  if (n > kMaxItems) {
    DebugLog::Out("folder %02X: the unit reports %u items, %u are read\n", mSection, n, kMaxItems);
    n = kMaxItems;
  }
  *count = n;
  return true;
}

// The buffer must hold the whole reply, which is why callers read the item count first and derive
// the size from it. The entries are emptied even when the read fails.
bool CFolderNode::ReadItemList(uint32_t bufferSize, std::vector<SListEntry>* entries) {
  entries->clear();
  if (!mpDevice) return false;
  CW26Msg msg(mpDevice->GetMaster(), this, bufferSize);
  msg.SetDataLen(CW26SysEx::MakeGetItemListMsg(msg.GetData(), mSection, 3));
  msg.Send();
  return ParseItemList(msg, entries);
}

bool CFolderNode::ParseItemList(CW26Msg& msg, std::vector<SListEntry>* entries) {
  entries->clear();
  const SW26Value* first = msg.GetReplyStatus() == 'R' ? msg.GetNextValue() : nullptr;
  if (!first || first->mType != CW26SysEx::eTypeRest) return false;
  CW26ValueReader reader = msg.GetRestReader();
  SW26Value handle, name;
  // The size is tested before a handle is taken, so reading stops at kMaxItems entries. A list
  // that breaks off halfway still returns true with the entries gathered so far; false is kept for
  // a reply that is no list.
  while (entries->size() < kMaxItems && reader.Next(handle)) {
    // Each entry is a handle and a name; anything else ends the list.
    if (handle.mType != CW26SysEx::eType28 || !reader.Next(name) || name.mType != CW26SysEx::eTypeString) break;
    SListEntry e;
    e.handle = handle.Get32();
    e.name = name.mText;
    TakeMarks(e.name, &e.modified, &e.tagged);
    // The test follows the removal of the marks, so a name that was only "*" counts as empty too.
    if (e.name.empty()) continue;
    entries->push_back(std::move(e));
  }
  return true;
}

uchar CFolderNode::ExpandList(uchar expand) {
  CNode::Expand(expand);
  // Children already present, or a collapse, end the call without a request. The 1 below says that
  // a read was tried, not that it brought items.
  if (mpChild || !expand) return 0;
  BuildFolderList();
  return 1;
}

void CFolderNode::BuildFolderList() {
  CBusyCursor busy;
  uint32_t count = 0;
  if (!ReadItemCount(&count)) return;
  mItemCount = count;
  std::vector<SListEntry> entries;
  if (!ReadItemList(CW26Msg::ListBufferSize(count), &entries)) return;
  CNode* tail = nullptr;
  // New nodes go behind existing children and are not compared with them by handle. On a filled
  // folder this would add the same items again; UpdateFolder is the call for that case.
  for (CNode* n = mpChild; n; n = n->GetSibling()) tail = n;
  for (const SListEntry& e : entries) {
    if (e.handle == 0) continue;
    CNode* node = CreateFolderItem(e.name, e.handle);
    if (!node) continue;
    Append(this, &mpChild, &tail, node);
    // The node is linked first, so it already has its parent and device ID when PostInit runs.
    node->PostInit();
    node->SetIntialised(1);
    node->SetModified(e.modified);
    node->SetTagged(e.tagged);
  }
}

CMemItem* CFolderNode::DelinkByHandle(CNode** list, unsigned long handle) {
  if (!list) return nullptr;
  CNode* prev = nullptr;
  for (CNode* node = *list; node; prev = node, node = node->GetSibling()) {
    auto* item = dynamic_cast<CMemItem*>(node);
    if (!item || item->GetHandle() != handle) continue;
    // The item is taken out of the chain but not deleted, and its own sibling link stays as it
    // was. Taking B out of A, B, C leaves A, C, while B still points to C.
    if (prev) prev->SetSibling(node->GetSibling());
    else *list = node->GetSibling();
    return item;
  }
  return nullptr;
}

CMemItem* CFolderNode::GetNodeAndDelink(CMemItem** list, unsigned long handle) {
  if (!list) return nullptr;
  // A CMemItem** does not convert to a CNode**, so the search works on a local head, which is
  // written back afterwards.
  CNode* head = *list;
  CMemItem* found = DelinkByHandle(&head, handle);
  *list = dynamic_cast<CMemItem*>(head);
  return found;
}

void CFolderNode::UpdateFolder(uchar sync) {
  CBusyCursor busy;
  // The old items wait in a list of their own; those the unit still lists come back.
  CNode* old = mpChild;
  mpChild = nullptr;
  CNode* tail = nullptr;

  uint32_t count = 0;
  std::vector<SListEntry> entries;
  if (ReadItemCount(&count)) {
    mItemCount = count;
    ReadItemList(CW26Msg::ListBufferSize(count), &entries);
  }
  // The old items by handle, in their order, so that each entry finds its item without a walk
  // along the chain (a re-read in another order would otherwise grow with the square).
  std::vector<CNode*> oldNodes;
  // Each handle leads to positions in oldNodes, not to a single node, because a handle may occur
  // more than once.
  std::unordered_map<unsigned long, std::vector<size_t>> byHandle;
  for (CNode* n = old; n; n = n->GetSibling()) {
    if (auto* item = dynamic_cast<CMemItem*>(n)) byHandle[item->GetHandle()].push_back(oldNodes.size());
    oldNodes.push_back(n);
  }
  std::unordered_map<unsigned long, size_t> nextOfHandle;
  std::vector<char> taken(oldNodes.size(), 0);
  auto takeByHandle = [&](unsigned long handle) -> CMemItem* {
    auto found = byHandle.find(handle);
    if (found == byHandle.end()) return nullptr;
    // Counts how many nodes of this handle are used up. With handle 7 at positions 2 and 5, the
    // first entry for 7 takes position 2, the second takes 5, and a third gets null and so a new
    // node.
    size_t& next = nextOfHandle[handle];
    if (next >= found->second.size()) return nullptr;
    const size_t at = found->second[next++];
    taken[at] = 1;
    // The static cast holds because only nodes that passed the dynamic cast above were entered in
    // byHandle.
    return static_cast<CMemItem*>(oldNodes[at]);
  };
  // The old links go before any node is reused or deleted, so no node still points to a neighbour
  // that may be gone. From here oldNodes is the only record of the old chain.
  for (CNode* n : oldNodes) n->SetSibling(nullptr);
  for (const SListEntry& e : entries) {
    CMemItem* reused = takeByHandle(e.handle);
    CNode* node = reused;
    if (reused) {
      // Without sync a reused item refreshes its data here; with sync the loop at the end handles
      // it together with the new nodes.
      if (!sync) reused->UpdateDataDuringUpdate();
    } else {
      node = CreateFolderItem(e.name, e.handle);
      if (!node) continue;
      node->PostInit();
      node->SetIntialised(1);
    }
    Append(this, &mpChild, &tail, node);
    node->SetModified(e.modified);
    node->SetTagged(e.tagged);
    // The old name is copied before SetName replaces it, since NodeRenamed needs both. It is
    // called for a reused item even when the two names are equal.
    const std::string was = node->GetName();
    node->SetName(e.name);
    // Renamed on the unit itself: its open editor follows, as after a rename made here.
    if (reused) CContainerFrame::NodeRenamed(node, was, node->GetName());
  }
  // What the unit no longer lists goes, with its sub-trees.
  for (size_t i = 0; i < oldNodes.size(); ++i)
    if (!taken[i]) delete oldNodes[i];

  // This runs after the deletions, over the finished chain, so no request is spent on items that
  // are going away.
  if (sync)
    for (CNode* n = mpChild; n; n = n->GetSibling()) n->SyncDataWithDevice();
  OnFolderChanged();
}

void CFolderNode::SyncCurrentItemWithSampler() {
  if (!mpDevice) return;
  CW26Device* master = mpDevice->GetMaster();
  if (!master) return;
  master->SetLCDItemSync(1);
  CW26Msg msg(master, this, 80);
  msg.SetDataLen(CW26SysEx::MakeGetCurrentItemMsg(msg.GetData(), mSection));
  msg.Send();
  const SW26Value* v = msg.GetReplyStatus() == 'R' ? msg.GetNextValue() : nullptr;
  // A handle of 0 or a value of another type leaves mCurrentItem and the items' marks as they are.
  if (v && v->mType == CW26SysEx::eType28 && v->Get32() != 0) {
    const uint32_t handle = v->Get32();
    if (handle == kNoCurrentItem) {
      // The unit has none: the first item becomes current. Only once per sync, so that a
      // unit that accepts the item but still reports none cannot make this recurse.
      if (!mMakingCurrent) {
        if (auto* first = dynamic_cast<CMemItem*>(mpChild)) {
          mMakingCurrent = 1;
          first->SetCurrentOnSampler();
          mMakingCurrent = 0;
        }
      }
    } else {
      // The hook runs before mCurrentItem changes, so an override can still read the previous
      // handle from GetCurrentItemHandle.
      OnSyncCurrentItem(handle);
      // Every item hears of a new current handle; with the same handle only an item whose
      // mark disagrees (a node the folder made anew when it was read again) is told.
      const bool changed = handle != mCurrentItem;
      // The comparison above must come before this assignment. If 5 was current and the unit
      // reports 9, all items are told; if it reports 9 again, only those whose mark disagrees are.
      mCurrentItem = handle;
      for (CNode* n = mpChild; n; n = n->GetSibling())
        if (auto* item = dynamic_cast<CMemItem*>(n))
          if (changed || item->IsCurrent() != (item->GetHandle() == handle ? 1 : 0)) item->SetCurrentFromHandle(handle);
    }
  }
  master->SetLCDItemSync(0);
}

void CFolderNode::SetItemCurrentOnSampler(CMemItem* item) {
  if (!mpDevice || !item) return;
  CW26Device* master = mpDevice->GetMaster();
  if (!master) return;
  master->SetLCDItemSync(1);
  uchar status = 0;
  {
    // The block ends this message before the sync below sends its own; only the status is carried
    // out of it.
    CW26Msg msg(master, this, 80);
    msg.SetDataLen(CW26SysEx::MakeSetCurrentItemMsg(msg.GetData(), mSection, item->GetHandle()));
    msg.Send();
    status = msg.GetReplyStatus();
  }
  // The new handle is not stored here. The unit is asked again, so mCurrentItem and the marks
  // follow what it reports.
  if (status == 'D') SyncCurrentItemWithSampler();
  master->SetLCDItemSync(0);
}

void CFolderNode::DeleteAllItems() {
  if (!mpDevice) return;
  CW26Msg msg(mpDevice->GetMaster(), this, 80);
  msg.SetDataLen(CW26SysEx::MakeDeleteAllItemsMsg(msg.GetData(), mSection));
  msg.Send();
}

void CFolderNode::DeleteTaggedItems() {
  if (!mpDevice) return;
  CW26Msg msg(mpDevice->GetMaster(), this, 80);
  msg.SetDataLen(CW26SysEx::MakeDeleteTaggedItemsMsg(msg.GetData(), mSection));
  msg.Send();
  if (msg.GetReplyStatus() == 'D') RefreshView();
}

void CFolderNode::UntagItems(uchar reread) {
  if (!mpDevice) return;
  uchar status = 0;
  {
    CW26Msg msg(mpDevice->GetMaster(), this, 80);
    msg.SetDataLen(CW26SysEx::MakeTagMsg(msg.GetData(), mSection, 0, 0, 0, 1));
    msg.Send();
    status = msg.GetReplyStatus();
  }
  // Without reread the nodes keep the tag marks they had; with it, the marks come from the new
  // list.
  if (status == 'D' && reread) UpdateFolder(0);
}

// Only the folder's direct children are looked at, and the view is refreshed once after the loop
// instead of once per item.
void CFolderNode::TagSelection(uchar tag) {
  for (CNode* n = mpChild; n; n = n->GetSibling())
    if (n->IsSelected()) n->SetTagged(tag);
  RefreshView();
}

CMemItem* CFolderNode::FindItemByHandle(unsigned long handle) {
  for (CNode* n = mpChild; n; n = n->GetSibling())
    if (auto* item = dynamic_cast<CMemItem*>(n); item && item->GetHandle() == handle) return item;
  return nullptr;
}

// The comparison is exact, including upper and lower case, and the first match in folder order
// wins when names repeat.
CMemItem* CFolderNode::FindItemByName(std::string name) {
  for (CNode* n = mpChild; n; n = n->GetSibling())
    if (auto* item = dynamic_cast<CMemItem*>(n); item && item->GetName() == name) return item;
  return nullptr;
}

void CFolderNode::ClearItemsSavedFlags() {
  for (CNode* n = mpChild; n; n = n->GetSibling()) n->SetSaved(0);
}

void CFolderNode::SetItemsExistFlags(bool existed) {
  for (CNode* n = mpChild; n; n = n->GetSibling()) n->SetExistBeforeLoad(existed ? 1 : 0);
}

}  // namespace VELMO_NS
