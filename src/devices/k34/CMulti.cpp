/*
 * Fetches a multi's name and deletes the multi, both through requests whose replies come back to
 * OnReply. The delete needs two requests in order, since the second names no multi and acts on the
 * selected one. The destructor also tells the folder, if the parent is a CMemMltFolder.
 */
#include "CMulti.h"

#include "CFolderNode.h"
#include "CMemMltFolder.h"
#include "CVelmoException.h"

namespace VELMO_NS {

CMulti::CMulti(CK34Device* master) : CK34Device(master) {
  mName = "--";
  mNodeType = eNodeMulti;
  mCaps = kCapRename | kCapDelete | kCapUpload;  // 11
  mIconID = 144;
}

CMulti::~CMulti() {
  if (auto* folder = dynamic_cast<CMemMltFolder*>(mpParent)) folder->ForgetMulti(this);
}

uchar CMulti::PostInit() {
  SyncDataWithDevice();
  return 1;
}

void CMulti::SyncDataWithDevice() {
  RequestNameFromDevice();
  K34StatusText("Initialising multi : " + mName);
  K34StatusText("");
}

void CMulti::RequestNameFromDevice() {
  // kNoItemIndex marks a multi already deleted, so there is no name to ask for.
  if (mIndex == kNoItemIndex) return;
  mName.clear();
  CVelmoMsg msg(this, 80, 1);
  SendK34Request(this, msg, [&](uint8_t* b, size_t c) { return mSysExBuilder.MakeGetMultiNameMsg(b, c, mIndex); });
}

uchar CMulti::OnReply(CVelmoMsg* msg) {
  const COlderReply r = ReplyIn(msg);
  if (r.Section() != kSecMultis && r.Section() != kSecMulti) VELMO_THROW(eNVErrUnhandledMessage, eNVLevelError);
  switch (r.Op()) {
    case 0x43:
      if (auto name = r.Name(0)) mName = *name;
      break;
    case 0x41:
    // These ops belong to multis but change nothing here; an op outside the list throws.
    case 0x44:
    case 0x48:
      break;
    default:
      VELMO_THROW(eNVErrUnhandledMessage, eNVLevelError);
  }
  return 1;
}

uchar CMulti::DeleteDeviceItem() {
  const unsigned short index = mIndex;
  CVelmoMsg msg(this, 80, 1);
  if (!SendK34Request(this, msg, [&](uint8_t* b, size_t c) { return mSysExBuilder.MakeSelectMultiMsg(b, c, index); }))
    return 0;
  if (msg.GetStatus() == COlderReply::kError) return 0;  // that multi is not there: delete nothing
  SendK34Request(this, msg, [](uint8_t* b, size_t c) { return mSysExBuilder.MakeDeleteCurrentMultiMsg(b, c); });
  if (msg.GetStatus() != COlderReply::kDone) return 0;
  ShiftIndexesAfterDelete(this, index);
  // Set last, only once the unit has confirmed the delete.
  mIndex = kNoItemIndex;
  return 1;
}

}  // namespace VELMO_NS
