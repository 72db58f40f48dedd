/*
 * Mirrors one program of the unit: its name, keygroup count, sort position and deletion. Name and
 * delete requests work on the unit's current program, so both select this program first, and that
 * leaves the unit on it even when only the name was wanted. OnReply stores what the replies bring.
 * CProgramData is built only when GetProgramData is called.
 */
#include "CProgram.h"

#include <strings.h>

#include <algorithm>

#include "CFolderNode.h"
#include "CMemPrgFolder.h"
#include "CProgramData.h"
#include "CVelmoException.h"

namespace VELMO_NS {

CProgram::CProgram(CK34Device* master) : CK34Device(master) {
  mName = "--";
  mNodeType = eNodeProgram;
  mCaps = kCapRename | kCapDelete | kCapUpload;  // 11
  mIconID = 10014;
}

// Defined here, where CProgramData is a complete type, as the unique_ptr member needs to delete
// it.
CProgram::~CProgram() {
  if (auto* folder = dynamic_cast<CMemPrgFolder*>(mpParent)) folder->ForgetProgram(this);
}

uchar CProgram::PostInit() {
  CK34BusyCursor busy;
  SyncDataWithDevice();
  return 1;
}

void CProgram::SyncDataWithDevice() {
  CK34BusyCursor busy;
  RequestNameFromDevice();
  K34StatusText("Initialising program : " + mName);
  K34StatusText("");
  RefreshView();
}

void CProgram::RequestNameFromDevice() {
  const unsigned short index = mIndex;
  CVelmoMsg msg(this, 80, 1);
  if (!SendK34Request(this, msg, [&](uint8_t* b, size_t c) { return mSysExBuilder.MakeSelectProgramMsg(b, c, index); }))
    return;
  // The name comes from the unit's current program: when this one could not be selected,
  // that would be another program's name.
  if (msg.GetStatus() == COlderReply::kError) return;
  // Cleared only after the select went through, so a failed select keeps the old name.
  mName.clear();
  SendK34Request(this, msg, [](uint8_t* b, size_t c) { return mSysExBuilder.MakeGetCurrentProgramNameMsg(b, c); });
}

uchar CProgram::OnReply(CVelmoMsg* msg) {
  const COlderReply r = ReplyIn(msg);
  switch (r.Section()) {
    case kSecPrograms:
    case kSecProgram:
      // Apart from 0x13 and 0x14, ops of these two sections are accepted without effect.
      if (r.Op() == 0x13)
        if (auto name = r.Name(0)) mName = *name;
      if (r.Op() == 0x14 && r.IsData())
        if (auto count = r.Byte(0)) SetKeygroupCount(*count);
      return 1;
    case kSecZoneRecords:
    case kSecKeygroupRecords:
      return 1;
    case kSecProgramRecords:
      switch (r.Op()) {
        case 0x11:
        case 0x28:
        case 0x38:
        case 0x48:
        case 0x60: return 1;
        default: break;
      }
      break;
    default:
      break;
  }
  // Reached by unknown sections and by program record ops not listed above.
  VELMO_THROW(eNVErrUnhandledMessage, eNVLevelError);
}

void CProgram::SetKeygroupCount(unsigned short count) {
  // A reported 120 is stored as 99.
  mKeygroupCount = static_cast<unsigned short>(std::min<size_t>(count, kMaxKeygroups));
}

CProgramData* CProgram::GetProgramData() {
  if (!mpData) mpData = std::make_unique<CProgramData>(this);
  return mpData.get();
}

uchar CProgram::DeleteDeviceItem() {
  const unsigned short index = mIndex;
  CVelmoMsg msg(this, 80, 1);
  if (!SendK34Request(this, msg, [&](uint8_t* b, size_t c) { return mSysExBuilder.MakeSelectProgramMsg(b, c, index); }))
    return 0;
  if (msg.GetStatus() == COlderReply::kError) return 0;  // that program is not there: delete nothing
  SendK34Request(this, msg, [](uint8_t* b, size_t c) { return mSysExBuilder.MakeDeleteCurrentProgramMsg(b, c); });
  if (msg.GetStatus() != COlderReply::kDone) return 0;
  ShiftIndexesAfterDelete(this, index);
  mIndex = kNoItemIndex;
  return 1;
}

int32_t CProgram::QSCompareNodes(CNode* other) {
  auto* program = dynamic_cast<CProgram*>(other);
  if (!program || !mpParent) return 0;
  switch (mpParent->GetQuickSortMode()) {
    // Both numbers are 16 bits wide, so the signed difference cannot overflow: 2 against 5 gives
    // -3, which sorts this program first.
    case 0: return static_cast<int32_t>(mIndex) - static_cast<int32_t>(program->mIndex);
    case 1: return strcasecmp(mName.c_str(), program->mName.c_str());
    // Swapped operands turn the order round.
    case 2: return strcasecmp(program->mName.c_str(), mName.c_str());
    default: return 0;
  }
}

void CProgram::PlayNote(uint8_t note, uint8_t velocity) {
  CK34Device* master = GetMaster();
  if (!master) return;
  CVelmoMsg msg(this, 64, 0);
  const int n = mSysExBuilder.MakeNoteOnMsg(msg.GetData(), msg.GetBufferSize(), note, velocity, 1);
  // The builder wrote no message, so there is nothing to send.
  if (n <= 0) return;
  // CUSBConnect writes kind 1 without reading a reply, and a demo unit ignores it.
  msg.SetKind(1);
  msg.SetDataLen(static_cast<uint32_t>(n));
  master->SendIOMessage(&msg, 0);
}

}  // namespace VELMO_NS
