#include "model/CFolderNode.h"

#include "framework/CBusyCursor.h"
#include "disks/CExtFolder.h"

#include <strings.h>

#include <cstdio>
#include <algorithm>
#include <string>
#include <vector>

#include "framework/CFile.h"
#include "framework/CHub.h"
#include "framework/CSaveFile.h"
#include "framework/CSaveDestination.h"
#include "framework/DebugLog.h"
#include "framework/COSConnect.h"
#include "framework/CVelmoException.h"
#include "platform/SaveNames.h"
#include "devices/common/model/DiskNodeDrop.h"

namespace VELMO_NS {

COlderReply ReplyIn(const CVelmoMsg* msg) {
  const unsigned char* reply = msg ? msg->GetReply() : nullptr;
  if (!reply) return COlderReply(nullptr, 0, kK34Dialect);
  // A reply read into the message's own buffer ends within it; a reply anywhere else is the
  // data length long.
  size_t len = msg->GetDataLen();
  if (reply == msg->GetData()) {
    if (len == 0 || len > msg->GetBufferSize()) len = msg->GetBufferSize();
  }
  return COlderReply(reply, len, kK34Dialect);
}

CFolderNode::CFolderNode(CK34Device* master) : CK34Device(master) {
  mCaps = kCapExpand | kCapDisclosure | kCapUpdateChildren | kCapUploadDir | kCapSearchSubFolders;  // 0x10B4
}

uchar CFolderNode::PostInit() {
  Expand(1);
  Expand(0);
  return 1;
}

uint32_t CFolderNode::GetIconID(uchar kind) {
  if (kind == 1) return mClosedIconID;
  if (kind == 2) return mOpenIconID;
  return mIconID;
}

uchar CFolderNode::CanAcceptDropType(uint32_t type) {
  return std::find(mDropKind.types.begin(), mDropKind.types.end(), type) != mDropKind.types.end() ? 1 : 0;
}

void CFolderNode::OnDropped(DropData* drop) {
  SaveMemoryFolderOnDrop(this, drop, mDropKind.saveKind, mDropKind.saveStatus);
}

uchar CFolderNode::CanAcceptNodeDrop(CNode* node, eWindowDropType) { return IsDiskNodeOfSameUnit(this, node) ? 1 : 0; }

void CFolderNode::ClearItemsSavedFlags() {
  for (CNode* n = mpChild; n; n = n->GetSibling()) n->SetSaved(0);
}

void CFolderNode::LinkLast(CNode* node, CNode*& tail) {
  if (!node) return;
  node->SetSibling(nullptr);
  node->SetParent(this);
  node->SetDeviceID(mDeviceID);
  if (tail) tail->SetSibling(node);
  else mpChild = node;
  tail = node;
}

void CFolderNode::FinishNewItems() {
  SetExpandFlag();
  InitialiseNewNode(mpChild, 1);
  TreeChanged();
}

std::string CFolderNode::NameFromReply(const CVelmoMsg& msg, uint8_t section, uint8_t op) {
  auto name = CNorvQ7750SysEx::ReadName(ReplyIn(&msg), section, op);
  if (!name) VELMO_THROW(eNVErrUnexpectedMessage, eNVLevelError);
  return *name;
}

void CFolderNode::UpdateFolder(bool fullSync) {
  CBusyCursor busy;
  CListReading reading(*this);
  const unsigned short count = CapCount(GetNumItemsInFolder());
  // Every name first: when the unit fails one of these requests the exception leaves the
  // folder exactly as it was.
  std::vector<std::string> names;
  names.reserve(count);
  for (unsigned short i = 0; i < count; ++i) names.push_back(GetIndexedFolderItemName(i));

  // The old nodes, unlinked; those no name takes are deleted on every way out.
  std::vector<CNode*> old;
  for (CNode* n = mpChild; n; n = n->GetSibling()) old.push_back(n);
  mpChild = nullptr;
  for (CNode* n : old) n->SetSibling(nullptr);
  struct Leftovers {
    std::vector<CNode*>& nodes;
    ~Leftovers() {
      for (CNode*& n : nodes) {
        delete n;
        n = nullptr;
      }
    }
  } leftovers{old};
  // The old nodes sorted by name, each name's nodes in chain order: two old nodes of one name
  // are matched one each. Flat arrays, so that a refresh of thousands of items does not
  // allocate for each of them.
  std::vector<std::string> oldNames;
  oldNames.reserve(old.size());
  for (CNode* n : old) oldNames.push_back(n->GetName());
  std::vector<size_t> byName(old.size());
  for (size_t k = 0; k < byName.size(); ++k) byName[k] = k;
  std::stable_sort(byName.begin(), byName.end(), [&](size_t a, size_t b) { return oldNames[a] < oldNames[b]; });
  // For the first position of each name in byName: how many of its nodes were taken.
  std::vector<size_t> taken(byName.size(), 0);

  bool created = false;
  CNode* tail = nullptr;
  std::vector<CNode*> reread;
  for (unsigned short i = 0; i < count; ++i) {
    CNode* node = nullptr;
    const size_t first =
        static_cast<size_t>(std::lower_bound(byName.begin(), byName.end(), names[i],
                                             [&](size_t k, const std::string& name) { return oldNames[k] < name; }) -
                            byName.begin());
    const size_t at = first < byName.size() ? first + taken[first] : first;
    if (at < byName.size() && oldNames[byName[at]] == names[i]) {
      ++taken[first];
      const size_t k = byName[at];
      node = old[k];
      old[k] = nullptr;
      if (!fullSync && node->UpdateDataDuringUpdate()) reread.push_back(node);
    } else {
      node = CreateFolderItem();
      if (!node) VELMO_THROW(eNVErrCouldntCreateItem, eNVLevelError);
      created = true;
    }
    node->SetIndex(i);
    LinkLast(node, tail);
  }
  // Surviving items re-read once all nodes are in place, so that a failure there cannot
  // leave the list half built.
  for (CNode* n : reread) n->SyncDataWithDevice();
  if (created) InitialiseNewNode(mpChild, 1);
  for (CNode*& n : old) {
    delete n;
    n = nullptr;
  }
  if (fullSync)
    for (CNode* n = mpChild; n; n = n->GetSibling()) n->SyncDataWithDevice();
  reading.Read();
  OnFolderChanged();
}

CExtFolder* DiskDropTarget(CNode* self, DropData* drop) {
  if (!self || !drop || !drop->mpTarget) return nullptr;
  const e_VelmoNodeType type = drop->mpTarget->GetNodeType();
  if (type != eNodeExtFolder && type != eNodeExtDrive) return nullptr;
  if (drop->mpTarget->GetDeviceNode() != self->GetDeviceNode()) return nullptr;
  return dynamic_cast<CExtFolder*>(drop->mpTarget);
}

void SaveMemoryFolderOnDrop(CNode* self, DropData* drop, unsigned kind, const std::string& status) {
  CExtFolder* target = DiskDropTarget(self, drop);
  if (!target) return;
  K34StatusText(status);
  target->SaveMemoryFolder(kind, drop->mMove);
}

void SaveMemoryItemOnDrop(CNode* self, DropData* drop, unsigned kind, unsigned number, const std::string& status) {
  CExtFolder* target = DiskDropTarget(self, drop);
  if (!target || number == kNoItemIndex) return;
  K34StatusText(status + self->GetName());
  target->SaveMemoryItem(kind, number, self->GetName(), drop->mFlag, drop->mMove);
}

void K34StatusText(const std::string& text) {
  if (CNode::mpHub && CHub::mpOSConnect) CHub::mpOSConnect->OnStatusText(text);
}

void CFolderNode::Status(const std::string& text) { K34StatusText(text); }

void CFolderNode::SaveToPCFromMenu() { CSaveDestination::SaveTree(this); }

bool CFolderNode::TakeCountReply(const COlderReply& reply, const ListKind& kind) {
  if (reply.Section() != kind.section || reply.Op() != kind.countOp) return false;
  if (auto count = reply.Number14(0)) mItemCount = CapCount(*count);
  return true;
}

std::string CFolderNode::GetMenuItemText(unsigned short index) { return MenuText<CFolderNode>(mMenu, *this, index); }

unsigned short CFolderNode::GetMenuItemFlags(unsigned short index, uchar fromEditor) {
  return MenuFlags<CFolderNode>(mMenu, *this, index, fromEditor != 0);
}

short CFolderNode::GetDefaultMenuItem() { return MenuDefault<CFolderNode>(mMenu); }

uchar CFolderNode::OnMenuCommand(unsigned short index) { return MenuRun<CFolderNode>(mMenu, *this, index); }

void CFolderNode::DeleteAllItems(const std::string& statusPrefix) {
  COSConnect* os = CHub::mpOSConnect;
  if (!os || !os->GetConfirmation("Are you sure you want to do this ?")) return;
  CBusyCursor busy;
  for (CNode* n = mpChild; n; n = n->GetSibling()) {
    Status(statusPrefix + n->GetName());
    n->DeleteDeviceItem();
  }
}

std::string CFolderNode::ProposeName(const std::string& base, size_t width) {
  for (unsigned long n = 1;; ++n) {
    char digits[24];
    const int len = std::snprintf(digits, sizeof digits, "%lu", n);
    std::string candidate = base;
    if (candidate.size() < width) candidate.resize(width, ' ');
    // The number's last digit lands on character `width`; it overwrites the end of the base
    // text and, when longer than that, runs into the front of it.
    const size_t digitsLen = static_cast<size_t>(len);
    if (digitsLen <= width) candidate.replace(width - digitsLen, digitsLen, digits);
    else candidate = digits;
    bool taken = false;
    for (CNode* c = mpChild; c && !taken; c = c->GetSibling())
      taken = strcasecmp(c->GetName().c_str(), candidate.c_str()) == 0;
    if (!taken) return candidate;
  }
}

uchar SaveItemFile(CNode* item, const std::string& path) {
  if (!item) {
    CNode::ReportTransferFailure(item, path);
    return 0;
  }
  return SaveThroughReported(item, path, [item](CFile& file) { return item->Upload(&file) != 0; }) ? 1 : 0;
}

}  // namespace VELMO_NS
