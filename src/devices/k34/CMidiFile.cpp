#include "CMidiFile.h"

#include "CFolderNode.h"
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

}  // namespace VELMO_NS
