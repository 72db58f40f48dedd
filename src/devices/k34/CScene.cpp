/*
 * Reads a scene's name by its number. A deletion takes two requests, select and then delete,
 * because the second carries no number. The scenes are renumbered only after the unit reports
 * done.
 */
#include "CScene.h"

#include "CFolderNode.h"
#include "CVelmoException.h"

namespace VELMO_NS {

CScene::CScene(CK34Device* master) : CK34Device(master) {
  mName = "--";
  mNodeType = eNodeScene;
  mCaps = kCapRename | kCapDelete | kCapUpload;  // 11
  mIconID = 3004;
}

uchar CScene::PostInit() {
  SyncDataWithDevice();
  return 1;
}

void CScene::SyncDataWithDevice() {
  RequestNameFromDevice();
  K34StatusText("Initialising scene : " + mName);
}

void CScene::RequestNameFromDevice() {
  if (mIndex == kNoItemIndex) return;
  mName.clear();
  CVelmoMsg msg(this, 80, 1);
  SendK34Request(this, msg, [&](uint8_t* b, size_t c) { return mSysExBuilder.MakeGetSceneNameMsg(b, c, mIndex); });
}

uchar CScene::OnReply(CVelmoMsg* msg) {
  const COlderReply r = ReplyIn(msg);
  // Only the name reply is expected; another op throws even within the scenes section.
  if (r.Section() != kSecScenes || r.Op() != 0x11) VELMO_THROW(eNVErrUnhandledMessage, eNVLevelError);
  if (auto name = r.Name(0)) mName = *name;
  return 1;
}

uchar CScene::DeleteDeviceItem() {
  const unsigned short index = mIndex;
  // Called before any request, so it does not tell whether the delete succeeded.
  Callback(eCBOperationConfirmed, nullptr);
  CVelmoMsg msg(this, 80, 1);
  if (!SendK34Request(this, msg, [&](uint8_t* b, size_t c) { return mSysExBuilder.MakeSelectSceneMsg(b, c, index); }))
    return 0;
  if (msg.GetStatus() == COlderReply::kError) return 0;  // that item is not there: delete nothing
  SendK34Request(this, msg, [](uint8_t* b, size_t c) { return mSysExBuilder.MakeDeleteCurrentSceneMsg(b, c); });
  if (msg.GetStatus() != COlderReply::kDone) return 0;
  ShiftIndexesAfterDelete(this, index);
  // Later name requests return at once on this value.
  mIndex = kNoItemIndex;
  return 1;
}

}  // namespace VELMO_NS
