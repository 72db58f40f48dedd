/*
 * Keeps a local copy of one program's parameters, LFO values and keygroups, and writes changes
 * through to the unit. Reads fill the arrays from the unit's replies; the setters store a value
 * first and then send it, while bulk work such as an import stores many values and sends them
 * together afterwards. Keygroups are numbered from 1 here, though their list is 0-based, and every
 * lookup goes through one resolver that also accepts a marker for the current keygroup. Keygroups
 * are added in two places, the local list and the unit, and the list must grow first so that the
 * new number resolves. The owning program supplies the unit's number for the program, the reported
 * keygroup count and the editor to refresh.
 */
#include "model/CProgramData.h"

#include <algorithm>
#include <string>

#include "framework/CBusyCursor.h"
#include "devices/common/model/KeygroupLimitTexts.h"
#include "framework/CFile.h"
#include "model/CFolderNode.h"
#include "framework/CHub.h"
#include "framework/COSConnect.h"
#include "model/CProgram.h"
#include "framework/CVelmoMsg.h"
#include "model/EditorWindows.h"
#include "model/K34ParamTable.h"
#include "model/VotaConversion.h"

namespace VELMO_NS {

namespace {

using SProgramParam = k34params::SRow;

// Program and LFO parameters by type (LFO 1 is types 0..12 with sub-index 1, LFO 2 types
// 13..25 with sub-index 2).
constexpr const auto& kProgramParams = k34params::kProgramByType;
constexpr const auto& kLfoParams = k34params::kLfoByType;

// The value as its field keeps it.
int32_t Stored(const SProgramParam& p, int32_t value) {
  // The cast wraps rather than clamps: in an 8-bit field 300 is kept as 44 and -1 as 255, and in a
  // 16-bit field 40000 becomes -25536.
  if (p.width == 8) return static_cast<uint8_t>(value);
  if (p.width == 16) return static_cast<int16_t>(value);
  return value;
}

constexpr unsigned kMaxKeygroups = static_cast<unsigned>(CK34Device::kMaxKeygroups);

}  // namespace

CProgramData::CProgramData(CProgram* program) : mpProgram(program) {
  // The keygroups are made before the first read, because Sync ends by reading the current
  // keygroup and there is none until the list is filled.
  SetKeygroupCount(mpProgram->GetKeygroupCount());
  Sync(true);
}

CProgramData::~CProgramData() = default;

// A type outside the table gives 0, so a caller can't tell an unknown type from a stored zero.
int32_t CProgramData::GetProgramParam(int type) const {
  return type >= 0 && type < int(kProgramValueCount) ? mProgram[static_cast<size_t>(type)] : 0;
}
int32_t CProgramData::GetLFOParam(int type) const {
  return type >= 0 && type < int(kLfoValueCount) ? mLfo[static_cast<size_t>(type)] : 0;
}

// Turns a keygroup number into a valid 1-based one, or 0 when there is no such keygroup. With an
// empty list even kCurrent gives 0, so callers need only test for 0 before they subtract 1 to
// index the list.
int CProgramData::Resolve(int k) const {
  if (k == kCurrent) k = mCurrentKeygroup;
  return k >= 1 && k <= int(mKeygroups.size()) ? k : 0;
}

// Does nothing while the program has no editor window, so the model can call it after any change.
void CProgramData::UpdateEditor() {
  if (CProgramEditorWindow* editor = mpProgram->GetEditorWindow()) editor->UpdateFromNode();
}

// ---------------------------------------------------------------------------------------
// Reading

void CProgramData::Sync(bool keygroupsJustMade) {
  const unsigned number = mpProgram->GetIndex();
  auto& sx = CK34Device::mSysExBuilder;
  CVelmoMsg msg(mpProgram, 256, 0);
  // Sends one request and spreads its reply over the value array by each record's type. When the
  // request fails, or the reply doesn't yield exactly one value per record, the array keeps its
  // earlier values instead of being partly overwritten.
  auto read = [&](auto build, std::span<const SK34Record> records, int32_t* into, size_t size) {
    if (!SendK34Request(mpProgram, msg, build)) return;
    const auto v = CNorvQ7750SysEx::ReadRecordValues(ReplyIn(&msg), kSecProgramRecords, records);
    if (!v || v->size() != records.size()) return;
    for (size_t i = 0; i < records.size(); ++i)
      if (records[i].type < size) into[records[i].type] = (*v)[i];
  };
  read([&](uint8_t* b, size_t c) { return sx.MakeProgramRequestMsg(b, c, number); },
       CNorvQ7750SysEx::ProgramRequestRecords(), mProgram.data(), mProgram.size());
  read([&](uint8_t* b, size_t c) { return sx.MakeProgramRequest2Msg(b, c, number); },
       CNorvQ7750SysEx::ProgramRequest2Records(), mProgram.data(), mProgram.size());
  read([&](uint8_t* b, size_t c) { return sx.MakeProgramRequest3Msg(b, c, number); },
       CNorvQ7750SysEx::ProgramRequest3Records(), mProgram.data(), mProgram.size());
  read([&](uint8_t* b, size_t c) { return sx.MakeLFORequestMsg(b, c, number); }, CNorvQ7750SysEx::LFORequestRecords(),
       mLfo.data(), mLfo.size());
  // This uses the count the program already holds and doesn't ask the unit for it. Only the
  // current keygroup is then read in full; another one is read when it is selected.
  if (mpProgram->GetKeygroupCount() != GetKeygroupCount()) SetKeygroupCount(mpProgram->GetKeygroupCount());
  if (CKeygroupData* kg = GetKeygroup(kCurrent)) kg->SyncFromUnit(keygroupsJustMade);
}

// The program's count must be up to date before this call, since it is only copied from there.
void CProgramData::UpdateKeygroupCount(bool refreshCurrent) {
  if (mpProgram->GetKeygroupCount() != GetKeygroupCount()) SetKeygroupCount(mpProgram->GetKeygroupCount());
  if (refreshCurrent)
    if (CKeygroupData* kg = GetKeygroup(kCurrent)) kg->SyncFromUnit();
}

void CProgramData::RefreshCurrentKeygroup() {
  if (CKeygroupData* kg = GetKeygroup(kCurrent)) kg->RefreshZones();
}

void CProgramData::SetKeygroupCount(unsigned short n) {
  const size_t want = std::min<unsigned>(n, kMaxKeygroups);
  // The whole list is dropped, so pointers from GetKeygroup are invalid after a shrink. Going from
  // 5 to 3 builds three new keygroups, while going from 5 to 7 keeps the five and adds two.
  if (want < mKeygroups.size()) mKeygroups.clear();  // fewer: all are read again
  // Each new keygroup reads its key range from the unit; the count is the keygroups made.
  while (mKeygroups.size() < want)
    mKeygroups.push_back(std::make_unique<CKeygroupData>(mpProgram, static_cast<unsigned short>(mKeygroups.size())));
  // Together with the next line this keeps the current number within 1 to the list size, and at 0
  // only while the list is empty.
  if (mCurrentKeygroup > mKeygroups.size()) mCurrentKeygroup = static_cast<unsigned short>(mKeygroups.size());
  if (mCurrentKeygroup == 0 && !mKeygroups.empty()) mCurrentKeygroup = 1;
}

void CProgramData::SetCurrentKeygroup(int k) {
  if (k < 1 || k > int(mKeygroups.size()) || k == mCurrentKeygroup) return;
  mCurrentKeygroup = static_cast<unsigned short>(k);
  // A keygroup above the count the program holds may exist only in this list so far, so it is
  // selected without being read from the unit.
  if (k <= mpProgram->GetKeygroupCount()) mKeygroups[static_cast<size_t>(k - 1)]->SyncFromUnit();
}

// ---------------------------------------------------------------------------------------
// Program parameters

static void SendItemParam(CProgram* program, const SProgramParam& p, int32_t value) {
  // Room for the longest case: a sub-index, a sign and a magnitude.
  uint8_t data[3];
  uint16_t count = 0;
  if (p.set.sub) data[count++] = p.set.sub;
  if (p.enc == SK34Record::S) {
    // Widened to 64 bits because negating the lowest 32-bit value would overflow. The magnitude is
    // then capped at 127 to fit a 7-bit data byte.
    const int64_t magnitude = value < 0 ? -int64_t(value) : int64_t(value);
    // The sign byte is 1 for zero and below: -5 goes out as 1, 5 and +5 as 0, 5, while 0 goes out
    // as 1, 0.
    data[count++] = value <= 0 ? 1 : 0;
    data[count++] = static_cast<uint8_t>(std::min<int64_t>(magnitude, 0x7F));
  } else {
    data[count++] = static_cast<uint8_t>(std::clamp<int32_t>(value, 0, 0x7F));
  }
  const unsigned number = program->GetIndex();
  CVelmoMsg msg(program, 80, 1);
  SendK34Request(program, msg, [&](uint8_t* b, size_t c) {
    return CK34Device::mSysExBuilder.MakeItemParamMsg(b, c, number, p.set.op, data, count);
  });
}

// Keygroup and zone values come from the current keygroup, and the zone number matters only for
// zone parameters. Without a current keygroup the result is 0.
int32_t CProgramData::Get(EK34Param param, int zone) {
  const int type = TypeOf(param);
  switch (KindOf(param)) {
    case EK34ParamKind::kProgram: return GetProgramParam(type);
    case EK34ParamKind::kLfo: return GetLFOParam(type);
    case EK34ParamKind::kKeygroup:
      if (CKeygroupData* kg = GetKeygroup(kCurrent)) return kg->GetParam(type);
      return 0;
    case EK34ParamKind::kZone:
      if (CKeygroupData* kg = GetKeygroup(kCurrent)) return kg->GetZoneParam(type, zone);
      return 0;
    case EK34ParamKind::kNone: return 0;
  }
  return 0;
}

// Keygroup and zone changes pass through the setters that honour mEditAll, so one call here may
// change every keygroup.
void CProgramData::Set(EK34Param param, int32_t value, int zone) {
  const int type = TypeOf(param);
  switch (KindOf(param)) {
    case EK34ParamKind::kProgram: SetProgramParam(type, value); return;
    case EK34ParamKind::kLfo: SetLFOParam(type, value); return;
    case EK34ParamKind::kKeygroup: SetKeygroupParam(type, value, kCurrent); return;
    case EK34ParamKind::kZone: SetZoneParam(type, value, zone, kCurrent); return;
    case EK34ParamKind::kNone: return;
  }
}

void CProgramData::SetProgramParam(int type, int32_t value) {
  if (type < 0 || type >= int(kProgramValueCount)) return;
  const SProgramParam& p = kProgramParams[type];
  // The field keeps the value's low bits; the unit gets what the field holds.
  mProgram[static_cast<size_t>(type)] = Stored(p, value);
  SendItemParam(mpProgram, p, mProgram[static_cast<size_t>(type)]);
}

void CProgramData::SetLFOParam(int type, int32_t value) {
  if (type < 0 || type >= int(kLfoValueCount)) return;
  const SProgramParam& p = kLfoParams[type];
  mLfo[static_cast<size_t>(type)] = Stored(p, value);
  SendItemParam(mpProgram, p, mLfo[static_cast<size_t>(type)]);
}

// Sends the stored values as three messages, each tried whatever became of the one before. One
// confirmed message is enough for a true result.
bool CProgramData::SendProgramToSampler() {
  const unsigned number = mpProgram->GetIndex();
  auto& sx = CK34Device::mSysExBuilder;
  CVelmoMsg msg(mpProgram, 256, 0);
  bool done = false;
  auto send = [&](auto build) {
    if (SendK34Request(mpProgram, msg, build) && msg.GetStatus() == COlderReply::kDone) done = true;
  };
  send([&](uint8_t* b, size_t c) { return sx.MakeProgramRecordsMsg(b, c, mProgram, number); });
  send([&](uint8_t* b, size_t c) { return sx.MakeLFO1RecordsMsg(b, c, mLfo, number); });
  send([&](uint8_t* b, size_t c) { return sx.MakeLFO2RecordsMsg(b, c, mLfo, number); });
  return done;
}

void CProgramData::ImportVOTAProgram(const CVOTAProgramFile& file) {
  if (!file.IsRead()) return;
  COSConnect* os = CNode::mpHub ? CHub::mpOSConnect : nullptr;
  if (os) os->OnStatusText("Processing VOTA program data");
  const vota::SProgramValues values = vota::ProgramValues(file.GetHeader());
  mpProgram->SetProgNum(values.progNum);
  // Only values the conversion supplies are replaced; the others stay as they were. Nothing is
  // sent inside these loops, as the call after them sends the whole program at once.
  for (size_t t = 0; t < kProgramValueCount; ++t)
    if (values.program[t]) mProgram[t] = Stored(kProgramParams[t], *values.program[t]);
  for (size_t t = 0; t < kLfoValueCount; ++t)
    if (values.lfo[t]) mLfo[t] = Stored(kLfoParams[t], *values.lfo[t]);
  SendProgramToSampler();

  if (os) os->OnStatusText("Processing VOTA keygroup data");
  // Only the low 8 bits count, which bounds the loop at 255. Keygroups are numbered from 1 but the
  // file's records from 0, hence k - 1 below.
  const unsigned count = file.GetKeygroupCount() & 0xFF;
  for (unsigned k = 1; k <= count; ++k) {
    // Keygroups the unit did not make are left out.
    CKeygroupData* kg = GetKeygroup(static_cast<int>(k));
    if (!kg) continue;
    const vota::SKeygroupValues v = vota::KeygroupValues(file.GetHeader(), file.GetRecord(k - 1));
    // The last argument false stores without sending, here and for the zones, so that each
    // keygroup goes to the unit once, when it is complete.
    for (size_t t = 0; t < v.params.size(); ++t)
      if (v.params[t]) kg->SetParam(static_cast<int>(t), *v.params[t], false, false);
    for (int z = 0; z < int(CKeygroupData::kZoneCount); ++z) {
      const vota::SZoneValues& zone = v.zones[static_cast<size_t>(z)];
      kg->SetZoneSampleName(zone.sampleName, z, false, false);
      for (size_t t = 0; t < zone.values.size(); ++t)
        if (zone.values[t]) kg->SetZoneParam(static_cast<int>(t), *zone.values[t], z, false, false);
    }
    kg->ClearKeygroupFlag();
    kg->SendToSampler(true);
  }
  UpdateEditor();
}

// ---------------------------------------------------------------------------------------
// Keygroups

uint8_t* CProgramData::GetKeygroupParams(int k) {
  CKeygroupData* kg = GetKeygroup(k);
  return kg ? kg->GetParams() : nullptr;
}

// The list keeps ownership; the pointer is good only until the list next shrinks.
CKeygroupData* CProgramData::GetKeygroup(int k) {
  const int n = Resolve(k);
  return n ? mKeygroups[static_cast<size_t>(n - 1)].get() : nullptr;
}

// The result is a 0-based index, unlike the keygroup numbers used elsewhere, so callers add 1.
// Where key ranges overlap the first keygroup wins, and 255 means that none covers the note.
uint8_t CProgramData::FindKeygroupForNote(int note) const {
  for (size_t i = 0; i < mKeygroups.size(); ++i)
    if (mKeygroups[i]->GetLowKey() <= note && note <= mKeygroups[i]->GetHighKey()) return static_cast<uint8_t>(i);
  return 255;
}

void CProgramData::SelectKeygroupForNote(int note) {
  const uint8_t i = FindKeygroupForNote(note);
  if (i == 255) return;
  SetCurrentKeygroup(i + 1);
  UpdateEditor();
  mpProgram->RefreshView();
}

void CProgramData::SetKeygroupParam(int type, int32_t value, int k) {
  const int n = Resolve(k);
  if (!n) return;
  CKeygroupData* kg = mKeygroups[static_cast<size_t>(n - 1)].get();
  if (!mEditAll) {
    kg->SetParam(type, value, false, true);
    return;
  }
  kg->SetParam(type, value, true, true);
  // The key range goes to this keygroup alone: the others keep theirs, as the unit does.
  if (type == 0) return;
  // The unit changed every keygroup with the one message; the others only store the value.
  const size_t count = std::min<size_t>(mpProgram->GetKeygroupCount(), mKeygroups.size());
  for (size_t i = 0; i < count; ++i)
    if (int(i) + 1 != n) mKeygroups[i]->SetParam(type, value, true, false);
}

void CProgramData::SetZoneParam(int type, int32_t value, int zone, int k) {
  if (!mEditAll) {
    if (CKeygroupData* kg = GetKeygroup(k)) kg->SetZoneParam(type, value, zone, false, true);
    return;
  }
  // With mEditAll on, k is ignored: every keygroup stores the value, but only the first one sends
  // it, so the unit gets one message instead of one per keygroup.
  for (size_t i = 0; i < mKeygroups.size(); ++i) mKeygroups[i]->SetZoneParam(type, value, zone, true, i == 0);
}

// Unlike the other zone values, a sample name goes to the one keygroup even when mEditAll is on.
void CProgramData::SetZoneSampleName(std::string_view name, int zone, int k) {
  if (CKeygroupData* kg = GetKeygroup(k)) kg->SetZoneSampleName(name, zone, false, true);
}

// Adds one keygroup on the unit only; the local list is the caller's task. A request that went out
// but wasn't confirmed as done counts as a failure.
bool CProgramData::AddKeygroupOnUnit() {
  const unsigned number = mpProgram->GetIndex();
  const uint8_t one[1] = {1};
  CVelmoMsg msg(mpProgram, 128, 1);
  return SendK34Request(mpProgram, msg,
                        [&](uint8_t* b, size_t c) {
                          return CK34Device::mSysExBuilder.MakeItemParamMsg(b, c, number, 0x0B, one, 1);
                        }) &&
         msg.GetStatus() == COlderReply::kDone;
}

void CProgramData::AskKeygroupCount() {
  const unsigned number = mpProgram->GetIndex();
  CVelmoMsg msg(mpProgram, 80, 1);
  SendK34Request(mpProgram, msg,
                 [&](uint8_t* b, size_t c) { return CK34Device::mSysExBuilder.MakeGetKeygroupCountMsg(b, c, number); });
}

unsigned CProgramData::Room(unsigned n) const {
  const unsigned count = static_cast<unsigned>(mKeygroups.size());
  // The test comes first because the unsigned subtraction would wrap if the list were over the
  // limit. If the limit is 99, holding 97 and asking for 5 gives 2.
  return count >= kMaxKeygroups ? 0 : std::min(n, kMaxKeygroups - count);
}

void CProgramData::AddKeygroupForSample(std::string_view name, int note, bool useExisting) {
  note = std::clamp(note, 0, 127);
  int k = 0;
  if (useExisting) {
    const uint8_t i = FindKeygroupForNote(note);
    if (i == 255) return;
    k = i + 1;
  } else {
    if (Room(1) == 0) {
      // The program already holds all the keygroups it can: nothing is asked of the unit, but
      // the drop was taken, so the user hears why the sample got no keygroup.
      mpProgram->WarnUser(NoRoomForSampleText(mpProgram->GetName(), kMaxKeygroups, name), 0);
      return;
    }
    const size_t had = mKeygroups.size();
    SetKeygroupCount(static_cast<unsigned short>(had + 1));
    if (!AddKeygroupOnUnit()) {
      // The unit had no room for it: the keygroup made for it here goes again, so that the
      // editor shows only keygroups the unit holds.
      mKeygroups.resize(had);
      // The list was cut with resize because SetKeygroupCount would discard all the keygroups on a
      // shrink. If there were none before, the current number returns to 0.
      if (mCurrentKeygroup > had) mCurrentKeygroup = static_cast<unsigned short>(had);
      return;
    }
    k = static_cast<int>(mKeygroups.size());
  }
  SetZoneSampleName(name, 0, k);
  // The key range is packed with the low key in bits 0 to 6 and the high key in bits 7 to 13. Note
  // 60 gives 60 + 7680 = 7740, a range of that single key; the clamp above keeps each half within
  // its 7 bits.
  SetKeygroupParam(0, note | (note << 7), k);
  AskKeygroupCount();
  SetCurrentKeygroup(k);
  UpdateEditor();
  mpProgram->RefreshView();
}

void CProgramData::CopyKeygroup(int k) {
  // The mark is cleared first, so a copy that finds no keygroup leaves the clipboard counted as
  // empty and callers can test for that.
  CKeygroupData::SetClipboardFull(false);
  if (CKeygroupData* kg = GetKeygroup(k)) {
    CKeygroupData::Clipboard() = *kg;
    CKeygroupData::SetClipboardFull(true);
  }
}

void CProgramData::PasteKeygroup(int k) {
  CBusyCursor busy;
  CKeygroupData* kg = GetKeygroup(k);
  if (CKeygroupData::IsClipboardFull() && kg) {
    // This must be worked out before the assignment overwrites the old low key. Pasting 36-47 over
    // 60-72 gives 47 < 60, so the low key goes first; sending 47 as the high key first would put
    // it below the old low key of 60.
    const bool lowFirst = CKeygroupData::Clipboard().GetHighKey() < kg->GetLowKey();
    *kg = CKeygroupData::Clipboard();
    kg->SendToSampler(lowFirst);
  }
  UpdateEditor();
}

// The copy goes through the shared clipboard, so whatever was there before is replaced.
void CProgramData::DuplicateKeygroup(unsigned n, int k) {
  K34StatusText("Duplicating keygroup");
  CopyKeygroup(k);
  if (!CKeygroupData::IsClipboardFull()) return;
  CBusyCursor busy;
  const unsigned m = Room(n);
  const unsigned oldCount = GetKeygroupCount();
  // The list grows before the loop because PasteKeygroup finds its target by number. When there is
  // no room, m is 0 and this call leaves the list as it is.
  SetKeygroupCount(static_cast<unsigned short>(oldCount + m));
  // With 4 keygroups and 3 copies the targets are 5, 6 and 7. The loop ends at the first keygroup
  // the unit doesn't confirm, so nothing is pasted to a number it may not hold.
  for (unsigned i = 0; i < m; ++i) {
    if (!AddKeygroupOnUnit()) break;
    PasteKeygroup(static_cast<int>(oldCount + 1 + i));
  }
  K34StatusText("Done");
  AskKeygroupCount();
  UpdateEditor();
  mpProgram->RefreshView();
}

void CProgramData::AddKeygroupsFromFile(CFile* file, unsigned n) {
  if (!file) return;
  // A damaged file must not leave empty keygroups behind on the unit: look at it first.
  CKeygroupFile::Body body;
  bool ioError = false;
  // The body is read here only to judge the file; each new keygroup reads the file again for
  // itself in the loop below.
  const CKeygroupFile::EResult result = CKeygroupData::ReadFileBody(file, body, ioError);
  if (ioError) return;
  if (result != CKeygroupFile::EResult::kOk) {
    mpProgram->WarnUser(CKeygroupFile::Message(result), 0);
    return;
  }
  K34StatusText("Duplicating keygroup");
  CBusyCursor busy;
  const unsigned m = Room(n);
  const unsigned oldCount = GetKeygroupCount();
  SetKeygroupCount(static_cast<unsigned short>(oldCount + m));
  for (unsigned i = 0; i < m; ++i) {
    if (!AddKeygroupOnUnit()) break;
    if (CKeygroupData* kg = GetKeygroup(static_cast<int>(oldCount + 1 + i))) kg->ReadFromFile(file);
  }
  K34StatusText("Done");
  AskKeygroupCount();
  UpdateEditor();
  mpProgram->RefreshView();
}

// False means either that there is no such keygroup, in which case the file isn't touched, or that
// the read failed.
bool CProgramData::LoadKeygroupFromFile(CFile* file, int k) {
  CKeygroupData* kg = GetKeygroup(k);
  return kg && kg->ReadFromFile(file);
}

}  // namespace VELMO_NS
