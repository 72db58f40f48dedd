/*
 * Keeps one MIDI file entry in step with the unit by sending a request and letting the reply
 * handlers change the entry. OnReply stores a fetched name, OnDone a confirmed new one, while the
 * senders judge success by the message status. Delete and rename first select the file, because
 * the unit applies them to its current item. After a delete mIndex is kNoItemIndex, which stops
 * name requests, renames and uploads.
 */
#include "CMidiFile.h"

#include <vector>

#include "CFolderNode.h"
#include "CHub.h"
#include "COSConnect.h"
#include "CVelmoException.h"

namespace VELMO_NS {

CMidiFile::CMidiFile(CK34Device* master) : CK34Device(master) {
  mName = "--";
  mNodeType = eNodeMidiFile;
  mCaps = kCapRename | kCapDelete | kCapUpload;  // 11
  mIconID = 10017;
}

uchar CMidiFile::PostInit() {
  SyncDataWithDevice();
  return 1;
}

void CMidiFile::SyncDataWithDevice() {
  RequestNameFromDevice();
  K34StatusText("Initialising midi file : " + mName);
}

void CMidiFile::RequestNameFromDevice() {
  if (mIndex == kNoItemIndex) return;
  // Cleared before asking, so a reply without a name leaves an empty name, not an outdated one.
  mName.clear();
  CVelmoMsg msg(this, 80, 1);
  SendK34Request(this, msg, [&](uint8_t* b, size_t c) { return mSysExBuilder.MakeGetMidiFileNameMsg(b, c, mIndex); });
}

uchar CMidiFile::OnReply(CVelmoMsg* msg) {
  const COlderReply r = ReplyIn(msg);
  if (r.Section() != kSecMidi || r.Op() != 0x11) VELMO_THROW(eNVErrUnhandledMessage, eNVLevelError);
  if (auto name = r.Name(0)) mName = *name;
  return 1;
}

uchar CMidiFile::DeleteDeviceItem() {
  // Copied once, so the select and the later shift use the same number.
  const unsigned short index = mIndex;
  Callback(eCBOperationConfirmed, nullptr);
  CVelmoMsg msg(this, 80, 1);
  if (!SendK34Request(this, msg, [&](uint8_t* b, size_t c) { return mSysExBuilder.MakeSelectMidiFileMsg(b, c, index); }))
    return 0;
  if (msg.GetStatus() == COlderReply::kError) return 0;  // that item is not there: delete nothing
  SendK34Request(this, msg, [](uint8_t* b, size_t c) { return mSysExBuilder.MakeDeleteCurrentMidiFileMsg(b, c); });
  if (msg.GetStatus() != COlderReply::kDone) return 0;
  ShiftIndexesAfterDelete(this, index);
  mIndex = kNoItemIndex;
  return 1;
}

uchar CMidiFile::OnDone(CVelmoMsg* msg) {
  const COlderReply r = ReplyIn(msg);
  if (!r.Valid()) return 0;
  // Confirmations with another op return 1 and leave the name alone.
  if (r.Section() == kSecMidi && r.Op() == 0x09) {
    // The name as the unit stores it, so that the list and the unit keep matching.
    mName = CNorvQ7750SysEx::UnitName(mPendingName);
    RefreshView();
  }
  return 1;
}

void CMidiFile::Rename(std::string name) {
  if (mIndex == kNoItemIndex) return;
  // Set before sending, because OnDone takes the new name from here while the request is still
  // running.
  mPendingName = std::move(name);
  CVelmoMsg msg(this, 80, 1);
  const unsigned short index = mIndex;
  if (!SendK34Request(this, msg, [&](uint8_t* b, size_t c) { return mSysExBuilder.MakeSelectMidiFileMsg(b, c, index); }))
    return;
  // Renaming acts on the unit's current item: when this one could not be selected, no other
  // item is renamed.
  bool ok = msg.GetStatus() == COlderReply::kDone;
  if (ok) {
    const std::string pending = mPendingName;
    ok = SendK34Request(this, msg, [&](uint8_t* b, size_t c) { return mSysExBuilder.MakeRenameCurrentMidiFileMsg(b, c, pending); }) &&
         msg.GetStatus() == COlderReply::kDone;
  }
  if (!ok) WarnUser("Couldn't rename the midifile, possibly due to invalid characters in the name", 0);
  RefreshView();
}

uchar CMidiFile::Upload(CFile* file) {
  CK34Device* master = GetMaster();
  if (!master || !file || mIndex == kNoItemIndex) return 0;
  CVelmoMsg msg(this, 80, 0);
  msg.SetKind(7);
  msg.SetDeviceID(GetDeviceID());
  msg.SetItemHandle(mIndex);
  // The reply field carries the CFile pointer, not a byte buffer, so whoever handles kind 7 must
  // cast it back.
  msg.SetReply(reinterpret_cast<unsigned char*>(file));
  master->SendIOMessage(&msg, 0);
  // Only an item that arrived whole counts as saved.
  return msg.GetStatus() == COlderReply::kDone ? 1 : 0;
}

uint32_t CMidiFile::GetFileType() { return FileTypeCode(".mid"); }

std::string CMidiFile::GetMenuItemText(unsigned short index) {
  switch (index) {
    case 0: return "Delete";
    case 1: return "Rename";
    default: return "";
  }
}

// Indexes 0 and 1 must match the texts and commands; from 2 on the text is empty and the flags are
// 0.
unsigned short CMidiFile::GetMenuItemFlags(unsigned short index, uchar) { return index <= 1 ? 2 : 0; }

uchar CMidiFile::OnMenuCommand(unsigned short index) {
  if (index == 0) {
    COSConnect* os = CHub::mpOSConnect;
    if (!os || !os->GetConfirmation("Are you sure you want to do this ?")) return 1;
    // Deleting renumbers the following items: the selection is taken before anything goes.
    std::vector<CK34Device*> items;
    CNode* parent = GetParent();
    for (CNode* n = parent ? parent->GetChild() : this; n; n = n->GetSibling()) {
      if (n == this || n->IsSelected())
        if (auto* d = dynamic_cast<CK34Device*>(n)) items.push_back(d);
      // Without a parent only this file is taken, not its siblings.
      if (!parent) break;
    }
    // Each item reads its own mIndex at its turn: with files 2 and 4 chosen, deleting 2 makes the
    // other number 3, and 3 is what gets deleted.
    for (CK34Device* d : items) {
      if (EscapePressed()) break;
      d->DeleteDeviceItem();
    }
  } else if (index == 1) {
    Callback(eCBEditLabel, this);
  }
  return 1;
}

}  // namespace VELMO_NS
