/*
 * Lists the unit's set lists and MIDI files as child nodes of one folder. Building the list starts
 * with two count requests, whose replies OnReply stores in mSetListCount and mMidiFileCount;
 * CreateItems then links one numbered node per item. The same counts also split the folder's
 * single index range into set lists and files when a name is asked for, so they must be read
 * before the names are. An update throws the nodes away and runs the same two steps again.
 */
#include "model/CMemMidiFolder.h"

#include "framework/CBusyCursor.h"
#include "model/CK34Prefs.h"
#include "model/CMidiFile.h"
#include "model/CSetList.h"
#include "framework/CVelmoException.h"

namespace VELMO_NS {

// "Delete All" and "Save to PC ..." follow the MIDI files the unit reported (set lists aside).
constinit const ItemMenuLine<CFolderNode> CMemMidiFolder::kMenu[] = {
    kFolderRefreshLine,
    {.text = "Delete All",
     .flags = [](CFolderNode& f, bool) { return static_cast<CMemMidiFolder&>(f).mMidiFileCount ? kMenuOn : kMenuOff; },
     .run = [](CFolderNode& f) { f.DeleteAllFromMenu(); }},
    {.text = "Save to PC ...",
     .flags = [](CFolderNode& f, bool) { return static_cast<CMemMidiFolder&>(f).mMidiFileCount ? kMenuOn : kMenuOff; },
     .run = [](CFolderNode& f) { f.SaveToPCFromMenu(); }},
};

CMemMidiFolder::CMemMidiFolder(CK34Device* master) : CFolderNode(master) {
  mName = "MIDI Files";
  mNodeType = eNodeMidiFilesFolder;
  mIconID = 10016;
  mClosedIconID = 10016;
  mOpenIconID = 10015;
  mDropKind = {{eNodeMidiFile, FileTypeCode(".mid"), FileTypeCode(".MID"), FileTypeCode(".set"), FileTypeCode(".SET"),
                FileTypeCode("MIDI"), FileTypeCode("Midi")},
               4,
               "Saving midi files"};
  mMenu = kMenu;
  mDeleteStatus = "Deleting midi file : ";
}

uchar CMemMidiFolder::PostInit() {
  CFolderNode::PostInit();
  CK34Device* master = GetMaster();
  CK34Prefs* prefs = master ? master->GetPrefs() : nullptr;
  // Without a device or its preferences the folder is shown.
  SetShowInBroswer(prefs ? prefs->GetValue(CK34Prefs::kShowMidiFolder) : 1);
  return 1;
}

uchar CMemMidiFolder::Expand(uchar expand) {
  CNode::Expand(expand);
  // The items are built only while there are none. A folder that got no items has no child, so its
  // next opening asks the unit again.
  if (mpChild || !expand) return 0;
  ReadCounts();
  CreateItems();
  return 1;
}

void CMemMidiFolder::ReadCounts() {
  mMidiFileCount = 0;
  mSetListCount = 0;
  CVelmoMsg msg(this, 80, 1);
  SendK34Request(this, msg, [](uint8_t* b, size_t c) { return mSysExBuilder.MakeGetMidiFileCountMsg(b, c); });
  SendK34Request(this, msg, [](uint8_t* b, size_t c) { return mSysExBuilder.MakeGetSetListCountMsg(b, c); });
}

void CMemMidiFolder::CreateItems() {
  // Set lists count as items too: a unit with set lists and no MIDI file still shows them.
  if (mMidiFileCount == 0 && mSetListCount == 0) return;
  CBusyCursor busy;
  // Both calls share one tail, which puts the files behind the set lists, the order
  // GetIndexedFolderItemName counts in.
  CNode* tail = nullptr;
  LinkIndexedItems<CSetList>(mSetListCount, tail);
  LinkIndexedItems<CMidiFile>(mMidiFileCount, tail);
  FinishNewItems();
}

void CMemMidiFolder::UpdateFolder(bool) {
  // Rebuilt whether or not the folder is open: nodes left from an older list would address
  // other items by their stale numbers.
  CBusyCursor busy;
  CListReading reading(*this);
  const bool expanded = IsExpanded() != 0;
  CNode* old = mpChild;
  // The list is unhooked before it is deleted, so nothing that looks at mpChild meanwhile meets a
  // dying node.
  mpChild = nullptr;
  delete old;
  ReadCounts();
  CreateItems();
  SetBit(mState, kStateExpanded, expanded);
  reading.Read();
  OnFolderChanged();
}

unsigned short CMemMidiFolder::GetNumItemsInFolder() {
  CVelmoMsg msg(this, 80, 1);
  SendK34Request(this, msg, [](uint8_t* b, size_t c) { return mSysExBuilder.MakeGetMidiFileCountMsg(b, c); });
  SendK34Request(this, msg, [](uint8_t* b, size_t c) { return mSysExBuilder.MakeGetSetListCountMsg(b, c); });
  return static_cast<unsigned short>(mMidiFileCount + mSetListCount);
}

std::string CMemMidiFolder::GetIndexedFolderItemName(unsigned short index) {
  CVelmoMsg msg(this, 80, 1);
  std::optional<std::string> name;
  if (index < mSetListCount) {
    SendK34Request(this, msg, [&](uint8_t* b, size_t c) { return mSysExBuilder.MakeGetSetListNameMsg(b, c, index); });
    name = CNorvQ7750SysEx::ReadName(ReplyIn(&msg), kSecMidi, 0x21);
  } else {
    // Files have their own numbers from 0: with 3 set lists, index 2 is set list 2 and index 5 is
    // file 5 - 3 = 2.
    const unsigned file = index - mSetListCount;
    SendK34Request(this, msg, [&](uint8_t* b, size_t c) { return mSysExBuilder.MakeGetMidiFileNameMsg(b, c, file); });
    name = CNorvQ7750SysEx::ReadName(ReplyIn(&msg), kSecMidi, 0x11);
  }
  if (!name) VELMO_THROW(eNVErrUnexpectedMessage, eNVLevelError);
  return *name;
}

CNode* CMemMidiFolder::CreateFolderItem() { return new CMidiFile(GetMaster()); }

uchar CMemMidiFolder::OnReply(CVelmoMsg* msg) {
  const COlderReply r = ReplyIn(msg);
  if (r.Section() != kSecMidi) VELMO_THROW(eNVErrUnhandledMessage, eNVLevelError);
  switch (r.Op()) {
    case 0x10:
      // A reply without a number leaves the count alone; a count of 0 is a number and is stored.
      if (auto count = r.Number14(0)) mMidiFileCount = CapCount(*count);
      break;
    case 0x20:
      if (auto count = r.Number14(0)) mSetListCount = CapCount(*count);
      break;
    // Names are not kept here: GetIndexedFolderItemName reads them from its own message after the
    // send.
    case 0x11:
    case 0x21: break;
    default: VELMO_THROW(eNVErrUnhandledMessage, eNVLevelError);
  }
  return 1;
}

}  // namespace VELMO_NS
