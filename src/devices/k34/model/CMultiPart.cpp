/*
 * Keeps a local copy of one part's settings and mirrors each change to the unit. A setter stores
 * the value first and then sends it through SendPart, while reads only send a request and leave it
 * to OnReply to fill the fields. Messages are addressed by the multi and part numbers, so both
 * must be set before PostInit makes the first read. A change to a ganged value also goes to the
 * owning multi as a relative step, and the other parts of the group take that step in ApplyDelta.
 */
#include "model/CMultiPart.h"

#include <algorithm>
#include <climits>

#include "model/CFolderNode.h"
#include "framework/CInternalMsg.h"
#include "model/CMulti.h"
#include "framework/CVelmoException.h"

namespace VELMO_NS {

// Any kind other than transpose gets 100, including numbers outside the enum.
int CMultiPart::RangeTop(uint8_t kind) { return kind == kDeltaTranspose ? 72 : 100; }

CMultiPart::CMultiPart(CK34Device* master) : CK34Device(master) {
  mNodeType = eNodeMultiPart;
  mCaps = kCapRename | kCapDelete;  // 3
  mIconID = 10008;
}

// Answers 1 whether or not the unit replied; the fields keep their defaults until OnReply fills
// them.
uchar CMultiPart::PostInit() {
  Refresh();
  return 1;
}

// The two numbers are copied so that the builder gets them as plain unsigned values. The result
// says whether the request went through; the setters ignore it, so a failed send leaves the new
// value in the field.
template <typename F>
bool CMultiPart::SendPart(F build) {
  CVelmoMsg msg(this, 80, 1);
  const unsigned multi = mMultiNumber, part = mPartNumber;
  return SendK34Request(this, msg, [&](uint8_t* b, size_t c) { return build(b, c, multi, part); });
}

// ---- Setters ----

#define K34_PART_SETTER(NAME, FIELD, BUILDER)                                                                         \
  void CMultiPart::NAME(uint8_t value) {                                                                              \
    FIELD = value;                                                                                                    \
    SendPart([&](uint8_t* b, size_t c, unsigned m, unsigned p) { return mSysExBuilder.BUILDER(b, c, m, p, value); }); \
  }
// These six values belong to the part alone: no step goes to the gang group.
K34_PART_SETTER(SetMidiChannel, mMidiChannel, MakePartMidiChannelMsg)
K34_PART_SETTER(SetOutput, mOutput, MakePartOutputMsg)
K34_PART_SETTER(SetPan, mPan, MakePartPanMsg)
K34_PART_SETTER(SetFXChannel, mFXChannel, MakePartFXChannelMsg)
K34_PART_SETTER(SetLowNote, mLowNote, MakePartLowNoteMsg)
K34_PART_SETTER(SetHighNote, mHighNote, MakePartHighNoteMsg)
#undef K34_PART_SETTER

void CMultiPart::SetMute(uint8_t value) {
  mMute = value;
  SendPart(
      [&](uint8_t* b, size_t c, unsigned m, unsigned p) { return mSysExBuilder.MakePartMuteMsg(b, c, m, p, value); });
  // The status reply writes mute and solo back through SetMuteField and SetSoloField, so the
  // fields end up with what the unit reports.
  if (mpOwner) mpOwner->RequestPartStatus();
}

void CMultiPart::SetSolo(uint8_t value) {
  mSolo = value;
  SendPart(
      [&](uint8_t* b, size_t c, unsigned m, unsigned p) { return mSysExBuilder.MakePartSoloMsg(b, c, m, p, value); });
  if (mpOwner) mpOwner->RequestPartStatus();
}

// The old value must be taken before the field is overwritten, since the group receives the
// difference: level 60 set to 75 spreads +15. The old value can lie outside the range after gang
// steps, so a running level of 110 set to 90 spreads -20.
#define K34_GANGED_SETTER(NAME, FIELD, BUILDER, KIND)                                                                 \
  void CMultiPart::NAME(uint8_t value) {                                                                              \
    const int old = FIELD;                                                                                            \
    FIELD = value;                                                                                                    \
    SendPart([&](uint8_t* b, size_t c, unsigned m, unsigned p) { return mSysExBuilder.BUILDER(b, c, m, p, value); }); \
    SpreadToGroup(KIND, old, value);                                                                                  \
  }
K34_GANGED_SETTER(SetLevel, mLevel, MakePartLevelMsg, kDeltaLevel)
K34_GANGED_SETTER(SetFXLevel, mFXLevel, MakePartFXLevelMsg, kDeltaFXLevel)
K34_GANGED_SETTER(SetFineTune, mFineTune, MakePartFineTuneMsg, kDeltaFineTune)
K34_GANGED_SETTER(SetTranspose, mTranspose, MakePartTransposeMsg, kDeltaTranspose)
#undef K34_GANGED_SETTER

void CMultiPart::SpreadToGroup(uint8_t kind, int oldValue, int newValue) {
  if (mGroup == kNoGroup || !mpOwner) return;
  // The limits keep the cast from wrapping: a running value of -32768 set to 255 would be a step
  // of 33023, which becomes 32767.
  const int delta = std::clamp(newValue - oldValue, SHRT_MIN, SHRT_MAX);
  // The part names itself as the source because its own field already holds the new value.
  mpOwner->ApplyDeltaToGroup(kind, this, static_cast<short>(delta));
}

void CMultiPart::SetProgram(uint8_t program) {
  if (program == 0)
    SendPart(
        [](uint8_t* b, size_t c, unsigned m, unsigned p) { return mSysExBuilder.MakePartNoProgramMsg(b, c, m, p); });
  else
    SendPart([&](uint8_t* b, size_t c, unsigned m, unsigned p) {
      return mSysExBuilder.MakePartProgramMsg(b, c, m, p, program - 1u);
    });
  // Only a number was sent, so the name has to be read back; mName changes when that reply reaches
  // OnReply.
  RequestPartData();
}

// mName is not set from the argument: the read that follows shows what the unit really plays.
void CMultiPart::SetProgramByName(const std::string& name) {
  SendPart([&](uint8_t* b, size_t c, unsigned m, unsigned p) {
    return mSysExBuilder.MakePartProgramByNameMsg(b, c, m, p, name);
  });
  RequestPartData();
}

// ---- Reading ----

void CMultiPart::RequestPartData() {
  SendPart(
      [](uint8_t* b, size_t c, unsigned m, unsigned p) { return mSysExBuilder.MakeGetPartProgramNameMsg(b, c, m, p); });
}

// Two separate requests: the program name is answered with op 0x45, the twelve values with op
// 0x47.
void CMultiPart::Refresh() {
  RequestPartData();
  SendPart([](uint8_t* b, size_t c, unsigned m, unsigned p) { return mSysExBuilder.MakeGetPartValuesMsg(b, c, m, p); });
}

uchar CMultiPart::OnReply(CVelmoMsg* msg) {
  const COlderReply r = ReplyIn(msg);
  if (!r.Valid()) return 0;
  // A reply from another section means the message was routed wrongly, so it throws instead of
  // being read as part data.
  if (r.Section() != kSecMultis && r.Section() != kSecMulti) VELMO_THROW(eNVErrUnhandledMessage, eNVLevelError);
  const uint8_t op = r.Op();
  if (op == 0x47) {
    // All twelve values or none: a short reply leaves the part as it was.
    if (auto v = CNorvQ7750SysEx::ReadPartValues(r)) {
      mMidiChannel = v->midiChannel;
      mMute = v->mute;
      mSolo = v->solo;
      mLevel = v->level;
      mOutput = v->output;
      mPan = v->pan;
      mFXChannel = v->fxChannel;
      mFXLevel = v->fxLevel;
      mFineTune = v->fineTune;
      mTranspose = v->transpose;
      mLowNote = v->lowNote;
      mHighNote = v->highNote;
    }
    return 1;
  }
  if (op == 0x45) {
    const auto first = r.Byte(0);
    if (!first) return 1;  // no program byte: the name stays
    // A zero byte means the part plays no program, which is shown as an empty name.
    if (*first == 0) {
      mName.clear();
    } else if (auto name = r.Name(0)) {
      mName = *name;
      if (!CheckProgramExists(mName)) mName = "?? " + mName;
    }
    RefreshView();
    return 1;
  }
  // The remaining replies carry one value in byte 0. When it is missing the field stays as it was,
  // and an op without a case throws.
  const auto value = r.Byte(0);
  switch (op) {
    case 0x20:
      if (value) mMidiChannel = *value;
      break;
    case 0x21:
      if (value) mMute = *value;
      break;
    case 0x22:
      if (value) mSolo = *value;
      break;
    case 0x23:
      if (value) mLevel = *value;
      break;
    case 0x25:
      if (value) mPan = *value;
      break;
    case 0x27:
      if (value) mFXLevel = *value;
      break;
    case 0x28:
      if (value) mFineTune = *value;
      break;
    case 0x29:
      if (value) mTranspose = *value;
      break;
    default: VELMO_THROW(eNVErrUnhandledMessage, eNVLevelError);
  }
  return 1;
}

uchar CMultiPart::OnBroadcastMessage(CInternalMsg* msg) {
  if (!msg) return 0;
  if (msg->GetType() == eIntMsgProgramRenamed) {
    auto** names = static_cast<std::string**>(msg->GetData());
    if (names && names[0] && names[1] && mName == *names[0]) {
      mName = *names[1];
      RequestPartData();
    }
  } else if (msg->GetType() == eIntMsgProgramListChanged) {
    RequestPartData();
  }
  return 0;
}

// ---- Gang groups ----

uchar CMultiPart::SetGroup(short group) {
  if (!mpOwner) return 0;
  // Only groups 0..7 exist: any other number leaves every group.
  if (group < 0 || group >= kGroupCount) group = kNoGroup;
  // The owner needs the old group to unlink the part, so mGroup changes only after the move
  // succeeded.
  if (!mpOwner->MovePartToGroup(this, mGroup, group)) return 0;
  mGroup = group;
  return 1;
}

short& CMultiPart::DeltaField(uint8_t kind) {
  switch (kind) {
    case kDeltaFXLevel: return mFXLevel;
    case kDeltaFineTune: return mFineTune;
    case kDeltaTranspose: return mTranspose;
    default: return mLevel;
  }
}

void CMultiPart::ApplyDelta(uint8_t kind, short delta) {
  // This check has to come first, because DeltaField and the send below treat an unknown kind as
  // level.
  if (kind > kDeltaTranspose) return;
  short& field = DeltaField(kind);
  const int top = RangeTop(kind);
  const int c = field;
  // The running value may leave the range (so ganged parts keep their distances) but stays a
  // short: a long run of steps one way saturates instead of wrapping round.
  const int n = std::clamp(c + delta, SHRT_MIN, SHRT_MAX);
  field = static_cast<short>(n);
  int send;
  // Example for level: 95 with +10 stores 105 and sends 100; another +10 stores 115 and sends
  // nothing; then -20 stores 95 and sends 95. A step across the whole range, 105 with -110, stores
  // -5 and sends 0.
  if (c < top && n >= top) send = top;
  else if (c > 0 && n <= 0) send = 0;
  else if (n >= 0 && n <= top) send = n;
  else return;  // still beyond a limit: the unit keeps the limit it was given
  SendPart([&](uint8_t* b, size_t cap, unsigned m, unsigned p) {
    switch (kind) {
      case kDeltaFXLevel: return mSysExBuilder.MakePartFXLevelMsg(b, cap, m, p, send);
      case kDeltaFineTune: return mSysExBuilder.MakePartFineTuneMsg(b, cap, m, p, send);
      case kDeltaTranspose: return mSysExBuilder.MakePartTransposeMsg(b, cap, m, p, send);
      default: return mSysExBuilder.MakePartLevelMsg(b, cap, m, p, send);
    }
  });
}

}  // namespace VELMO_NS
