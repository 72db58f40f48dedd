/*
 * Presents the scenes in the unit's memory as a folder and leaves the listing, counting and
 * deleting to the shared folder code. One record, kScenes, carries the count request, the reply
 * codes and the delete text; expansion, counting and reply handling all use it, so they agree on
 * what a scene reply looks like.
 */
#include "model/CMemSceneFolder.h"

#include "framework/CBusyCursor.h"
#include "model/CK34Prefs.h"
#include "model/CScene.h"
#include "framework/CVelmoException.h"

namespace VELMO_NS {

namespace {
const CFolderNode::ListKind kScenes = {
    [](uint8_t* b, size_t c) { return CK34Device::mSysExBuilder.MakeGetSceneCountMsg(b, c); }, kSecScenes, 0x10,
    "Deleting scene : "};
constexpr ItemMenuLine<CFolderNode> kSceneMenu[] = {kFolderRefreshLine, kFolderDeleteAllLine, kFolderSaveLine};
}  // namespace

CMemSceneFolder::CMemSceneFolder(CK34Device* master) : CFolderNode(master) {
  mName = "Scenes";
  mNodeType = eNodeScenesFolder;
  mIconID = 10018;
  mClosedIconID = 10018;
  mOpenIconID = 10019;
  mDropKind = {{eNodeScene, FileTypeCode(".asc"), FileTypeCode(".ASC"), FileTypeCode("Q7SC")}, 6, "Saving scenes"};
  mMenu = kSceneMenu;
  mDeleteStatus = kScenes.deleteStatus;
}

uchar CMemSceneFolder::PostInit() {
  CFolderNode::PostInit();
  CK34Device* master = GetMaster();
  CK34Prefs* prefs = master ? master->GetPrefs() : nullptr;
  // With no device or no preferences to ask, the folder is shown.
  SetShowInBroswer(prefs ? prefs->GetValue(CK34Prefs::kShowSceneFolder) : 1);
  return 1;
}

uchar CMemSceneFolder::Expand(uchar expand) { return ExpandList<CScene>(expand, kScenes); }

unsigned short CMemSceneFolder::GetNumItemsInFolder() { return ReadItemCount(kScenes); }

std::string CMemSceneFolder::GetIndexedFolderItemName(unsigned short index) {
  return RequestItemName([&](uint8_t* b, size_t c) { return mSysExBuilder.MakeGetSceneNameMsg(b, c, index); },
                         kSecScenes, 0x11);
}

CNode* CMemSceneFolder::CreateFolderItem() { return new CScene(GetMaster()); }

uchar CMemSceneFolder::OnReply(CVelmoMsg* msg) {
  const COlderReply r = ReplyIn(msg);
  // A name reply (0x11) is accepted and nothing more: GetIndexedFolderItemName hands the name back
  // as its own result. Other replies throw.
  if (TakeCountReply(r, kScenes) || (r.Section() == kSecScenes && r.Op() == 0x11)) return 1;
  VELMO_THROW(eNVErrUnhandledMessage, eNVLevelError);
}

}  // namespace VELMO_NS
