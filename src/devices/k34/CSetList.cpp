/*
 * Handles a set list through requests that carry its number, so delete and rename need no select,
 * unlike those of a MIDI file. The unit's answers come back to OnReply for a fetched name and to
 * OnDone for a confirmed rename, and the sender then checks the message status. The menu deletes
 * this item together with the selected ones and leaves renaming to the label editor.
 */
#include "CSetList.h"

#include <vector>

#include "CFolderNode.h"
#include "CHub.h"
#include "COSConnect.h"
#include "CVelmoException.h"

namespace VELMO_NS {

CSetList::CSetList(CK34Device* master) : CK34Device(master) {
  mName = "--";
  mNodeType = eNodeSetList;
  mCaps = kCapRename | kCapDelete | kCapUpload;  // 11
  mIconID = 10036;
}

uchar CSetList::PostInit() {
  SyncDataWithDevice();
  return 1;
}

void CSetList::SyncDataWithDevice() {
  RequestNameFromDevice();
  K34StatusText("Initialising set list file : " + mName);
}

void CSetList::RequestNameFromDevice() {
  if (mIndex == kNoItemIndex) return;
  mName.clear();
  CVelmoMsg msg(this, 80, 1);
  SendK34Request(this, msg, [&](uint8_t* b, size_t c) { return mSysExBuilder.MakeGetSetListNameMsg(b, c, mIndex); });
}

uchar CSetList::OnReply(CVelmoMsg* msg) {
  const COlderReply r = ReplyIn(msg);
  // MIDI file replies share this section; op 0x21 marks a set list name, where files use 0x11.
  if (r.Section() != kSecMidi || r.Op() != 0x21) VELMO_THROW(eNVErrUnhandledMessage, eNVLevelError);
  if (auto name = r.Name(0)) mName = *name;
  return 1;
}

uchar CSetList::DeleteDeviceItem() {
  const unsigned short index = mIndex;
  Callback(eCBOperationConfirmed, nullptr);
  CVelmoMsg msg(this, 80, 1);
  if (!SendK34Request(this, msg, [&](uint8_t* b, size_t c) { return mSysExBuilder.MakeDeleteSetListMsg(b, c, index); }))
    return 0;
  if (msg.GetStatus() != COlderReply::kDone) return 0;
  ShiftIndexesAfterDelete(this, index);
  mIndex = kNoItemIndex;
  return 1;
}

uchar CSetList::OnDone(CVelmoMsg* msg) {
  const COlderReply r = ReplyIn(msg);
  // A malformed frame confirms nothing, so the pending name is not taken.
  if (!r.Valid()) return 0;
  if (r.Section() == kSecMidi && r.Op() == 0x23) {
    // The name as the unit stores it, so that the list and the unit keep matching.
    mName = CNorvQ7750SysEx::UnitName(mPendingName);
    RefreshView();
  }
  return 1;
}

void CSetList::Rename(std::string name) {
  if (mIndex == kNoItemIndex) return;
  mPendingName = std::move(name);
  CVelmoMsg msg(this, 80, 1);
  const unsigned short index = mIndex;
  const std::string pending = mPendingName;
  // The status counts only if the request went out, hence the order of the two tests.
  const bool ok = SendK34Request(this, msg, [&](uint8_t* b, size_t c) { return mSysExBuilder.MakeRenameSetListMsg(b, c, index, pending); }) &&
                  msg.GetStatus() == COlderReply::kDone;
  if (!ok) WarnUser("Couldn't rename the setlist, possibly due to invalid characters in the name", 0);
  // Also after a failure, so that the list shows mName again.
  RefreshView();
}

uchar CSetList::Upload(CFile* file) {
  CK34Device* master = GetMaster();
  // A deleted set list has no number left to fetch by.
  if (!master || !file || mIndex == kNoItemIndex) return 0;
  CVelmoMsg msg(this, 80, 0);
  msg.SetKind(10);
  msg.SetDeviceID(GetDeviceID());
  msg.SetItemHandle(mIndex);
  msg.SetReply(reinterpret_cast<unsigned char*>(file));
  master->SendIOMessage(&msg, 0);
  // Only an item that arrived whole counts as saved.
  return msg.GetStatus() == COlderReply::kDone ? 1 : 0;
}

uint32_t CSetList::GetFileType() { return FileTypeCode(".set"); }

std::string CSetList::GetMenuItemText(unsigned short index) {
  switch (index) {
    case 0: return "Delete";
    case 1: return "Rename";
    default: return "";
  }
}

unsigned short CSetList::GetMenuItemFlags(unsigned short index, uchar) { return index <= 1 ? 2 : 0; }

uchar CSetList::OnMenuCommand(unsigned short index) {
  if (index == 0) {
    COSConnect* os = CHub::mpOSConnect;
    // A missing host connection counts as a refusal: nothing is deleted without a yes.
    if (!os || !os->GetConfirmation("Are you sure you want to do this ?")) return 1;
    // Deleting renumbers the following items: the selection is taken before anything goes.
    std::vector<CK34Device*> items;
    CNode* parent = GetParent();
    for (CNode* n = parent ? parent->GetChild() : this; n; n = n->GetSibling()) {
      // This item counts even when it is not selected; the cast keeps the selected MIDI files of
      // the same folder too.
      if (n == this || n->IsSelected())
        if (auto* d = dynamic_cast<CK34Device*>(n)) items.push_back(d);
      if (!parent) break;
    }
    for (CK34Device* d : items) {
      // Esc stops between items; those already deleted stay deleted.
      if (EscapePressed()) break;
      d->DeleteDeviceItem();
    }
  } else if (index == 1) {
    Callback(eCBEditLabel, this);
  }
  return 1;
}

}  // namespace VELMO_NS
