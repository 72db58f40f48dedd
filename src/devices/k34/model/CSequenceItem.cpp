/*
 * Carries the behaviour shared by scenes, midi files and set lists, whose differences come from an
 * SSequenceItemKind and from overridden request methods. A derived class builds the name request
 * and performs the delete or rename on the unit, while this class decides when to call it and what
 * to update afterwards. A new name is parked in mPendingName and reaches mName only when OnDone
 * sees the unit's confirmation. After a delete the index becomes kNoItemIndex, which stops later
 * name requests, renames and uploads.
 */
#include "model/CSequenceItem.h"

#include <vector>

#include "model/CFolderNode.h"
#include "framework/CHub.h"
#include "framework/COSConnect.h"
#include "framework/CVelmoException.h"

namespace VELMO_NS {

CSequenceItem::CSequenceItem(CK34Device* master, const SSequenceItemKind& kind) : CK34Device(master), mKind(kind) {
  mName = "--";
  mNodeType = kind.nodeType;
  mCaps = kCapRename | kCapDelete | kCapUpload;  // 11
  mIconID = kind.iconID;
}

uchar CSequenceItem::PostInit() {
  SyncDataWithDevice();
  return 1;
}

void CSequenceItem::SyncDataWithDevice() {
  // Asked for before the status text is built, so that the text can show the unit's name and not
  // "--".
  RequestNameFromDevice();
  K34StatusText(mKind.statusText + mName);
}

void CSequenceItem::RequestNameFromDevice() {
  if (mIndex == kNoItemIndex) return;
  CVelmoMsg msg(this, 80, 1);
  const unsigned short index = mIndex;
  AskK34Name(this, mName, msg, [&](uint8_t* b, size_t c) { return BuildNameRequest(b, c, index); });
}

uchar CSequenceItem::OnReply(CVelmoMsg* msg) {
  const COlderReply r = ReplyIn(msg);
  // The name is the only value read for these items, so a reply of any other kind throws.
  if (r.Section() != mKind.section || r.Op() != mKind.nameOp) VELMO_THROW(eNVErrUnhandledMessage, eNVLevelError);
  // A reply without a readable name leaves the present one in place.
  if (auto name = r.Name(0)) mName = *name;
  return 1;
}

uchar CSequenceItem::DeleteDeviceItem() {
  const unsigned short index = mIndex;
  Callback(eCBOperationConfirmed, nullptr);
  CVelmoMsg msg(this, 80, 1);
  // On failure the item keeps its index and the following items keep theirs.
  if (!DeleteOnUnit(msg, index)) return 0;
  ShiftFollowing(index);
  mIndex = kNoItemIndex;
  return 1;
}

uchar CSequenceItem::OnDone(CVelmoMsg* msg) {
  const COlderReply r = ReplyIn(msg);
  if (!r.Valid()) return 0;
  // Other confirmations, such as those for selecting or deleting, pass through without touching
  // the name.
  if (r.Section() == mKind.section && r.Op() == mKind.renamedOp) {
    // The name as the unit stores it, so that the list and the unit keep matching.
    mName = CNorvQ7750SysEx::UnitName(mPendingName);
    RefreshView();
  }
  return 1;
}

void CSequenceItem::Rename(std::string name) {
  if (mIndex == kNoItemIndex) return;
  // A name that shows nothing would leave an item nobody can find or tell apart.
  if (!COSConnect::IsValidName(name)) return RefreshView();
  // Must be set before the request goes out, because OnDone takes the confirmed name from here.
  mPendingName = std::move(name);
  CVelmoMsg msg(this, 80, 1);
  // mName is not set here: after a failure it still holds the old name, and the redraw below shows
  // that.
  if (!RenameOnUnit(msg, mIndex, mPendingName)) WarnUser(mKind.renameWarning, 0);
  RefreshView();
}

uchar CSequenceItem::Upload(CFile* file) {
  CK34Device* master = GetMaster();
  if (!master || !file || mIndex == kNoItemIndex) return 0;
  CVelmoMsg msg(this, 80, 0);
  msg.SetKind(mKind.transferKind);
  msg.SetDeviceID(GetDeviceID());
  msg.SetItemHandle(mIndex);
  // The reply pointer carries the CFile, so the file has to outlive the SendIOMessage call.
  msg.SetReply(reinterpret_cast<unsigned char*>(file));
  master->SendIOMessage(&msg, 0);
  // Only an item that arrived whole counts as saved.
  return msg.GetStatus() == COlderReply::kDone ? 1 : 0;
}

uint32_t CSequenceItem::GetFileType() { return mKind.fileType; }

constinit const ItemMenuLine<CSequenceItem> CSequenceItem::kMenu[] = {
    {.text = "Delete",
     .flags = MenuAlways<CSequenceItem>,
     .run =
         [](CSequenceItem& item) {
           COSConnect* os = CHub::mpOSConnect;
           // Without a connection object nobody can be asked, so nothing is deleted.
           if (!os || !os->GetConfirmation("Are you sure you want to do this ?")) return;
           item.DeleteThisAndSelectedSiblings();
         }},
    {.text = "Rename",
     .flags = MenuAlways<CSequenceItem>,
     .run = [](CSequenceItem& item) { item.Callback(eCBEditLabel, &item); }},
};

std::string CSequenceItem::GetMenuItemText(unsigned short index) {
  return MenuText<CSequenceItem>(kMenu, *this, index);
}

unsigned short CSequenceItem::GetMenuItemFlags(unsigned short index, uchar fromEditor) {
  return MenuFlags<CSequenceItem>(kMenu, *this, index, fromEditor != 0);
}

short CSequenceItem::GetDefaultMenuItem() { return MenuDefault<CSequenceItem>(kMenu); }

uchar CSequenceItem::OnMenuCommand(unsigned short index) { return MenuRun<CSequenceItem>(kMenu, *this, index); }

void CSequenceItem::OnDropped(DropData* drop) {
  // Each kind has its own transfer number and status text; a node type not listed ignores the
  // drop.
  switch (mKind.nodeType) {
    case eNodeMidiFile: SaveMemoryItemOnDrop(this, drop, 4, mIndex, "Saving midi file : "); break;
    case eNodeScene: SaveMemoryItemOnDrop(this, drop, 6, mIndex, "Saving scene : "); break;
    case eNodeSetList: SaveMemoryItemOnDrop(this, drop, 5, mIndex, "Saving setlist : "); break;
    default: break;
  }
}

}  // namespace VELMO_NS
