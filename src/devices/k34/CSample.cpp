/*
 * Asks the unit for a sample's name, deletes the sample there and compares samples for the
 * folder's sorting. Name requests carry the sample number, whereas a delete acts on the selected
 * sample and so needs a select before it. Replies reach OnReply, which only takes the name.
 */
#include "CSample.h"

#include <strings.h>

#include "CFolderNode.h"
#include "CVelmoException.h"

namespace VELMO_NS {

CSample::CSample(CK34Device* master) : CK34Device(master) {
  mName = "--";
  mNodeType = eNodeSample;
  // The first three flags make 0x0B, so kCapAudition adds 0x4000.
  mCaps = kCapRename | kCapDelete | kCapUpload | kCapAudition;  // 0x400B
  mIconID = 10009;
}

uchar CSample::PostInit() {
  SyncDataWithDevice();
  return 1;
}

void CSample::SyncDataWithDevice() {
  RequestNameFromDevice();
  K34StatusText("Initialising sample : " + mName);
}

void CSample::RequestNameFromDevice() {
  if (mIndex == kNoItemIndex) return;
  mName.clear();
  // CUSBConnect reads the reply into this same buffer: 120 bytes still fit, 121 are dropped as no
  // reply.
  CVelmoMsg msg(this, 120, 1);
  SendK34Request(this, msg, [&](uint8_t* b, size_t c) { return mSysExBuilder.MakeGetSampleNameMsg(b, c, mIndex); });
}

uchar CSample::OnReply(CVelmoMsg* msg) {
  const COlderReply r = ReplyIn(msg);
  if (r.Section() != kSecSamples && r.Section() != kSecSample) VELMO_THROW(eNVErrUnhandledMessage, eNVLevelError);
  if (r.Op() == 0x11)
    if (auto name = r.Name(0)) mName = *name;
  return 1;
}

uchar CSample::DeleteDeviceItem() {
  const unsigned short index = mIndex;
  CVelmoMsg msg(this, 80, 1);
  if (!SendK34Request(this, msg, [&](uint8_t* b, size_t c) { return mSysExBuilder.MakeSelectSampleMsg(b, c, index); }))
    return 0;
  if (msg.GetStatus() == COlderReply::kError) return 0;  // that sample is not there: delete nothing
  SendK34Request(this, msg, [](uint8_t* b, size_t c) { return mSysExBuilder.MakeDeleteCurrentSampleMsg(b, c); });
  if (msg.GetStatus() != COlderReply::kDone) return 0;
  // Skipped unless the unit reported done, so a refused delete keeps the numbering.
  ShiftIndexesAfterDelete(this, index);
  mIndex = kNoItemIndex;
  return 1;
}

int32_t CSample::QSCompareNodes(CNode* other) {
  auto* sample = dynamic_cast<CSample*>(other);
  // Without a parent there is no sort mode; 0 counts both as equal.
  if (!sample || !mpParent) return 0;
  switch (mpParent->GetQuickSortMode()) {
    case 0: return static_cast<int32_t>(mIndex) - static_cast<int32_t>(sample->mIndex);
    case 1: return strcasecmp(mName.c_str(), sample->mName.c_str());
    case 2: return strcasecmp(sample->mName.c_str(), mName.c_str());
    default: return 0;
  }
}

}  // namespace VELMO_NS
