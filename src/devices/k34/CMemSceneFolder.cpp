/*
 * Lists a unit's scenes under one folder node and runs that folder's menu and drops. Expand drives
 * the listing: GetNumItemsInFolder sends the count request, OnReply stores the answer in
 * mSceneCount, and that many items are then linked. This relies on the reply having been handled
 * by the time the request returns.
 */
#include "CMemSceneFolder.h"

#include "CBusyCursor.h"
#include "CK34Prefs.h"
#include "CScene.h"
#include "CVelmoException.h"

namespace VELMO_NS {

CMemSceneFolder::CMemSceneFolder(CK34Device* master) : CFolderNode(master) {
  mName = "Scenes";
  mNodeType = eNodeScenesFolder;
  mIconID = 10018;
}

uchar CMemSceneFolder::PostInit() {
  // Opening reads the scenes at start-up; the closing call returns before it requests anything.
  Expand(1);
  Expand(0);
  CK34Device* master = GetMaster();
  CK34Prefs* prefs = master ? master->GetPrefs() : nullptr;
  // Without preferences the folder is shown.
  SetShowInBroswer(prefs ? prefs->GetValue(CK34Prefs::kShowSceneFolder) : 1);
  return 1;
}

uchar CMemSceneFolder::Expand(uchar expand) {
  CNode::Expand(expand);
  // A folder that still has children is not listed again, so a fresh listing needs them removed
  // first. The answer 0 means nothing was requested, 1 that the unit was asked, even if it has no
  // scenes.
  if (mpChild || !expand) return 0;
  // Cleared first, so a reply without a usable count reads as an empty folder and not as the old
  // number.
  mSceneCount = 0;
  GetNumItemsInFolder();
  const unsigned short count = CapCount(mSceneCount);
  if (count == 0) return 1;
  CBusyCursor busy;
  CNode* tail = nullptr;
  LinkIndexedItems<CScene>(count, tail);
  FinishNewItems();
  return 1;
}

unsigned short CMemSceneFolder::GetNumItemsInFolder() {
  CVelmoMsg msg(this, 80, 1);
  SendK34Request(this, msg, [](uint8_t* b, size_t c) { return mSysExBuilder.MakeGetSceneCountMsg(b, c); });
  return CapCount(mSceneCount);
}

std::string CMemSceneFolder::GetIndexedFolderItemName(unsigned short index) {
  return RequestItemName([&](uint8_t* b, size_t c) { return mSysExBuilder.MakeGetSceneNameMsg(b, c, index); }, kSecScenes, 0x11);
}

CNode* CMemSceneFolder::CreateFolderItem() { return new CScene(GetMaster()); }

uchar CMemSceneFolder::OnReply(CVelmoMsg* msg) {
  const COlderReply r = ReplyIn(msg);
  // A reply for another section is an error here, as is an unknown operation below.
  if (r.Section() != kSecScenes) VELMO_THROW(eNVErrUnhandledMessage, eNVLevelError);
  switch (r.Op()) {
    case 0x10:
      if (auto count = r.Number14(0)) mSceneCount = CapCount(*count);
      break;
    // A name reply is accepted but changes nothing in the folder.
    case 0x11:
      break;
    default:
      VELMO_THROW(eNVErrUnhandledMessage, eNVLevelError);
  }
  return 1;
}

// GetMenuItemFlags and OnMenuCommand use the same index, so an entry that is added or moved must
// change in all three.
std::string CMemSceneFolder::GetMenuItemText(unsigned short index) {
  switch (index) {
    case 0: return "Refresh";
    case 1: return "Delete All";
    case 2: return "Save to PC ...";
    default: return "";
  }
}

unsigned short CMemSceneFolder::GetMenuItemFlags(unsigned short index, uchar) {
  switch (index) {
    case 0: return 2;
    case 1:
    // Follows the last count read, so both entries stay disabled while it is 0.
    case 2: return mSceneCount ? 2 : 0;
    default: return 0;
  }
}

uchar CMemSceneFolder::OnMenuCommand(unsigned short index) {
  switch (index) {
    case 0: Update(this, 1); break;
    case 1: DeleteAllItems("Deleting scene : "); break;
    case 2: SaveToPCFromMenu(); break;
    default: break;
  }
  return 1;
}

uint32_t CMemSceneFolder::GetIconID(uchar kind) {
  if (kind == 1) return 10018;
  if (kind == 2) return 10019;
  return mIconID;
}

uchar CMemSceneFolder::CanAcceptDropType(uint32_t type) {
  // The type may be a node type or a file type code, so both kinds are compared here.
  return type == eNodeScene || type == FileTypeCode(".asc") || type == FileTypeCode(".ASC") ||
                 type == FileTypeCode("Q7SC")
             ? 1
             : 0;
}

void CMemSceneFolder::OnDropped(DropData* drop) { SaveMemoryFolderOnDrop(this, drop, 6, "Saving scenes"); }

}  // namespace VELMO_NS
