#include "CSetList.h"

#include "CFolderNode.h"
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

}  // namespace VELMO_NS
