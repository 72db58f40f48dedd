/*
 * Holds one keygroup as a flat byte image, in which table rows give each parameter's place, width
 * and encoding. The image is filled by replies from the unit or by a keygroup file, changed by the
 * setters, and sent back one value at a time or as a whole. Setters change the image whether or
 * not anything is sent, so it can differ from the unit until the next read. A keygroup without a
 * program, such as the clipboard, is pure storage: the code that talks to the unit does nothing
 * for it.
 */
#include "model/CKeygroupData.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "framework/CFile.h"
#include "model/CFolderNode.h"
#include "model/CProgram.h"
#include "model/CProgramData.h"
#include "framework/CVelmoMsg.h"
#include "model/K34ParamTable.h"
#include "model/K34Params.h"
#include "model/EditorWindows.h"

namespace VELMO_NS {

namespace {

using k34params::kKept;
using SParam = k34params::SRow;
// Both encodings mark signed values. kS goes out as a sign byte and one magnitude byte, kS14 as a
// sign byte and a magnitude split over two 7-bit bytes.
constexpr auto kS = SK34Record::S;
constexpr auto kS14 = SK34Record::S14;

// Keygroup and zone parameters by type: where each lives and how it is sent.
constexpr const auto& kParams = k34params::kKeygroupByType;
constexpr const auto& kZoneParams = k34params::kZoneByType;
// Types are checked against these constants and then used directly as table indexes, so a table of
// another size would make those lookups wrong.
static_assert(kParams.size() == CKeygroupData::kParamCount && kZoneParams.size() == CKeygroupData::kZoneParamCount);
// The zone parameter whose change also sets the keygroup-wide flag.
constexpr int kZoneFlagSource = TypeOf(EK34Param::kZoneVelocityFade);
// Offsets within a zone: the 16-bit flag fills bytes 30 and 31, and the name starts right behind
// it.
constexpr size_t kZoneFlagPos = 30;
constexpr size_t kZoneNamePos = 32;

// For keygroup parameters only; a zone row's position counts from ZoneAt(zone) instead.
size_t ParamAt(const SParam& p) { return CKeygroupData::kBlockOffset[p.block] + p.pos; }

// The three data bytes of a single-parameter record: [value], [sign, magnitude],
// [sub, value] or [sub, sign, magnitude]; values beyond a byte are saturated.
std::array<uint8_t, 3> RecordData(uint8_t enc, uint8_t sub, int32_t value) {
  // Zero carries sign 1, like negative values. With kS and no sub number, 5 gives {0, 5, 0}, -5
  // gives {1, 5, 0} and -200 gives {1, 127, 0}; with sub 3, -5 gives {3, 1, 5}.
  const uint8_t sign = value <= 0 ? 1 : 0;
  // Widened to 64 bits because negating the smallest 32-bit value would overflow.
  const int64_t mag64 = value < 0 ? -int64_t(value) : int64_t(value);
  const uint8_t magnitude = static_cast<uint8_t>(std::min<int64_t>(mag64, 0x7F));
  const uint8_t plain = static_cast<uint8_t>(std::clamp<int32_t>(value, 0, 0x7F));
  // Sub 0 stands for no sub number, so the value moves up to the first byte.
  if (sub == 0) return enc == kS ? std::array<uint8_t, 3>{sign, magnitude, 0} : std::array<uint8_t, 3>{plain, 0, 0};
  return enc == kS ? std::array<uint8_t, 3>{sub, sign, magnitude} : std::array<uint8_t, 3>{sub, plain, 0};
}

// Kept apart from the clipboard's bytes: assigning to Clipboard() doesn't set it, so the caller
// must also call SetClipboardFull.
bool gClipboardFull = false;

}  // namespace

CKeygroupData::CKeygroupData(CProgram* program, unsigned short index) : mpProgram(program), mIndex(index) {
  // What a keygroup holds before the unit says otherwise.
  using enum EK34Param;
  const std::pair<EK34Param, int32_t> defaults[] = {
      {kAmpAttack, 1},       {kAmpDecay, 50},       {kAmpSustain, 60},       {kAmpRelease, 10},
      {kFilterEnvAttack, 1}, {kFilterEnvDecay, 50}, {kFilterEnvSustain, 30}, {kFilterEnvRelease, 15},
      {kAuxEnvRate1, 0},     {kAuxEnvRate2, 50},    {kAuxEnvRate3, 80},      {kAuxEnvRate4, 15},
      {kAuxEnvLevel1, 100},  {kAuxEnvLevel2, 20},   {kAuxEnvLevel3, 70},     {kAuxEnvLevel4, 0}};
  for (const auto& [param, value] : defaults) StoreValue(ParamAt(kParams[TypeOf(param)]), 16, value);
  // The clipboard is built with a null program and ends here, with the defaults alone.
  if (!mpProgram) return;
  // Messages count keygroups from 1, while mIndex counts from 0.
  const unsigned programNumber = mpProgram->GetIndex(), keygroup = mIndex + 1u;
  CVelmoMsg msg(mpProgram, 256, 0);
  if (!SendK34Request(mpProgram, msg, [&](uint8_t* b, size_t c) {
        return CK34Device::mSysExBuilder.MakeKeygroupRequest1Msg(b, c, programNumber, keygroup);
      }))
    return;
  // Set only after a reply that could be read in full, so SyncFromUnit skips block 1 only when its
  // values are really here.
  if (StoreBlockReply(msg, 1)) mMadeWithFirstBlock = true;
}

CKeygroupData::~CKeygroupData() = default;

// Copies the contents only. Program, index and the first-block mark stay, so a pasted keygroup
// keeps its own place in its own program.
CKeygroupData& CKeygroupData::operator=(const CKeygroupData& other) {
  if (this != &other) mBytes = other.mBytes;
  return *this;
}

CKeygroupData& CKeygroupData::Clipboard() {
  // Made on the first call and shared by all programs from then on.
  static CKeygroupData clipboard(nullptr, 0);
  return clipboard;
}
bool CKeygroupData::IsClipboardFull() { return gClipboardFull; }
void CKeygroupData::SetClipboardFull(bool full) { gClipboardFull = full; }

// ---------------------------------------------------------------------------------------
// Values

void CKeygroupData::StoreValue(size_t at, int width, int32_t value) {
  // Bytes go in low first, whatever the host's byte order, and bits beyond the width are dropped.
  // At width 16, 300 becomes 2C 01 and -5 becomes FB FF; at width 8, 300 becomes 44.
  const uint32_t v = static_cast<uint32_t>(value);
  for (int i = 0; i < width / 8; ++i) mBytes[at + static_cast<size_t>(i)] = static_cast<uint8_t>(v >> (8 * i));
}

int32_t CKeygroupData::LoadValue(size_t at, int width, bool isSigned) const {
  uint32_t v = 0;
  for (int i = 0; i < width / 8; ++i) v |= uint32_t(mBytes[at + static_cast<size_t>(i)]) << (8 * i);
  // The sign matters only at this width: FB FF reads as -5 when signed and as 65531 when not.
  // Single bytes are read as 0 to 255 in either case.
  if (width == 16) return isSigned ? int32_t(int16_t(v)) : int32_t(uint16_t(v));
  if (width == 8) return int32_t(uint8_t(v));
  return static_cast<int32_t>(v);
}

bool CKeygroupData::StoreBlockReply(const CVelmoMsg& msg, int block) {
  const auto records = CNorvQ7750SysEx::KeygroupRequestRecords(block);
  const auto v = CNorvQ7750SysEx::ReadRecordValues(ReplyIn(&msg), kSecKeygroupRecords, records);
  // A reply that can't be read, or has the wrong number of values, changes nothing; the earlier
  // values stay.
  if (!v || v->size() != records.size()) return false;
  for (size_t i = 0; i < records.size(); ++i) {
    const uint8_t type = records[i].type;
    // The two keys arrive as separate records but share parameter type 0, so they go straight to
    // offsets 0 and 2.
    if (type == kTypeLowKey) StoreValue(0, 16, (*v)[i]);
    else if (type == kTypeHighKey) StoreValue(2, 16, (*v)[i]);
    else if (type < kParamCount) StoreValue(ParamAt(kParams[type]), kParams[type].width, (*v)[i]);
  }
  return true;
}

int32_t CKeygroupData::GetParam(int type) const {
  if (type < 0 || type >= kParamCount) return 0;
  // Type 0 packs both keys into one number, which SetParam takes apart again: low 36 and high 96
  // give 36 + 96 * 128 = 12324.
  if (type == 0) return GetLowKey() | (GetHighKey() << 7);
  const SParam& p = kParams[type];
  return LoadValue(ParamAt(p), p.width, p.enc == kS);
}

int32_t CKeygroupData::GetZoneParam(int type, int zone) const {
  if (zone < 0 || zone >= int(kZoneCount)) return 0;
  // The flag has a fixed place of its own, so it is answered before the table range is checked.
  if (type == kZoneFlagType) return LoadValue(ZoneAt(zone) + kZoneFlagPos, 16, false);
  if (type < 0 || type >= kZoneParamCount) return 0;
  const SParam& p = kZoneParams[type];
  return LoadValue(ZoneAt(zone) + p.pos, p.width, p.enc == kS || p.enc == kS14);
}

std::string CKeygroupData::GetZoneSampleName(int zone) const {
  if (zone < 0 || zone >= int(kZoneCount)) return {};
  // A name of 32 characters has no NUL: never read past the field.
  const char* name = reinterpret_cast<const char*>(mBytes.data() + ZoneAt(zone) + kZoneNamePos);
  return std::string(name, strnlen(name, kNameSize));
}

std::array<int32_t, kKeygroupValueCount> CKeygroupData::Values() const {
  // Indexed by parameter type, with both keys packed in slot 0; slots without a parameter stay 0.
  std::array<int32_t, kKeygroupValueCount> out{};
  for (int t = 0; t < kParamCount; ++t) out[static_cast<size_t>(t)] = GetParam(t);
  return out;
}

std::array<int32_t, kZoneValueCount> CKeygroupData::ZoneValues(int zone) const {
  std::array<int32_t, kZoneValueCount> out{};
  // Runs over the value count, not the parameter count; GetZoneParam gives 0 for a type it doesn't
  // know.
  for (int t = 0; t < int(kZoneValueCount); ++t) out[static_cast<size_t>(t)] = GetZoneParam(t, zone);
  return out;
}

// The zone isn't checked here, so callers must pass one below kZoneCount. The keygroup-wide flag
// is not among the fields written.
void CKeygroupData::FillZone(int zone, std::span<const int32_t, kZoneValueCount> values, const std::string& name) {
  for (int t = 0; t < kZoneParamCount; ++t) {
    const SParam& p = kZoneParams[t];
    StoreValue(ZoneAt(zone) + p.pos, p.width, values[static_cast<size_t>(t)]);
  }
  uint8_t* field = mBytes.data() + ZoneAt(zone) + kZoneNamePos;
  // Clearing first keeps the tail of a longer old name from showing behind a shorter new one.
  std::memset(field, 0, kNameSize);
  std::memcpy(field, name.data(), std::min(name.size(), kNameSize));
}

void CKeygroupData::UpdateEditor() const {
  if (!mpProgram) return;
  if (CProgramEditorWindow* editor = mpProgram->GetEditorWindow()) editor->UpdateFromNode();
}

// ---------------------------------------------------------------------------------------
// With the unit

void CKeygroupData::SyncFromUnit(bool firstBlockRead) {
  if (!mpProgram) return;
  const unsigned programNumber = mpProgram->GetIndex(), keygroup = mIndex + 1u;
  CVelmoMsg msg(mpProgram, 256, 0);
  auto& sx = CK34Device::mSysExBuilder;
  // Block 1 is skipped only if the caller asks for it and the constructor did read it. The mark
  // isn't cleared afterwards, so a caller that needs fresh values for block 1 must pass false.
  for (int block = firstBlockRead && mMadeWithFirstBlock ? 2 : 1; block <= 6; ++block) {
    const bool sent = SendK34Request(mpProgram, msg, [&](uint8_t* b, size_t c) {
      switch (block) {
        case 1: return sx.MakeKeygroupRequest1Msg(b, c, programNumber, keygroup);
        case 2: return sx.MakeKeygroupRequest2Msg(b, c, programNumber, keygroup);
        case 3: return sx.MakeKeygroupRequest3Msg(b, c, programNumber, keygroup);
        case 4: return sx.MakeKeygroupRequest4Msg(b, c, programNumber, keygroup);
        case 5: return sx.MakeKeygroupRequest5Msg(b, c, programNumber, keygroup);
        default: return sx.MakeKeygroupRequest6Msg(b, c, programNumber, keygroup);
      }
    });
    // A block that fails keeps its old values, and the loop goes on with the next one.
    if (sent) StoreBlockReply(msg, block);
  }
  for (int zone = 0; zone < int(kZoneCount); ++zone) {
    if (!SendK34Request(mpProgram, msg, [&](uint8_t* b, size_t c) {
          return sx.MakeZoneRequestMsg(b, c, programNumber, keygroup, static_cast<unsigned>(zone) + 1);
        }))
      continue;
    // The reader starts from the present values, and the zone is written only when it reports
    // success.
    auto values = ZoneValues(zone);
    std::string name;
    if (CNorvQ7750SysEx::ReadZoneReply(ReplyIn(&msg), values, name)) FillZone(zone, values, name);
  }
  // One refresh after all blocks and zones, rather than one for each reply.
  UpdateEditor();
}

// Reads the zones without the six parameter blocks. Zone values changed here but not sent are
// overwritten by what the unit reports.
void CKeygroupData::RefreshZones() {
  if (!mpProgram) return;
  const unsigned programNumber = mpProgram->GetIndex(), keygroup = mIndex + 1u;
  CVelmoMsg msg(mpProgram, 256, 0);
  for (int zone = 0; zone < int(kZoneCount); ++zone) {
    if (!SendK34Request(mpProgram, msg, [&](uint8_t* b, size_t c) {
          return CK34Device::mSysExBuilder.MakeZoneRequestMsg(b, c, programNumber, keygroup,
                                                              static_cast<unsigned>(zone) + 1);
        }))
      continue;
    auto values = ZoneValues(zone);
    std::string name;
    if (CNorvQ7750SysEx::ReadZoneReply(ReplyIn(&msg), values, name)) FillZone(zone, values, name);
  }
  UpdateEditor();
}

void CKeygroupData::SetParam(int type, int32_t value, bool editAll, bool send) {
  if (type < 0 || type >= kParamCount) return;
  const SParam& p = kParams[type];
  const unsigned programNumber = mpProgram ? mpProgram->GetIndex() : 0;
  // Passes three data bytes every time, with unused ones zero, and ignores the outcome: a failed
  // send doesn't undo the stored value.
  auto sendRecord = [&](unsigned keygroup, uint8_t op, std::array<uint8_t, 3> data) {
    CVelmoMsg msg(mpProgram, 80, 1);
    SendK34Request(mpProgram, msg, [&](uint8_t* b, size_t c) {
      return CK34Device::mSysExBuilder.MakeKeygroupParamMsg(b, c, programNumber, keygroup, op, data.data(), 3);
    });
  };
  if (type == 0) {
    // Keys outside the keyboard are held at its ends.
    const uint8_t high = static_cast<uint8_t>(std::clamp<int32_t>(value >> 7, 0, 127));
    const uint8_t low = static_cast<uint8_t>(value & 0x7F);
    if (send && mpProgram) {
      // The key range always goes to this keygroup alone, in the order that never leaves
      // the low key above the high key on the unit.
      const unsigned keygroup = mIndex + 1u;
      // With 60 to 72 on the unit, a new range of 36 to 48 sends low first, passing through 36 to
      // 72; high first would give 60 to 48. A new range of 80 to 90 sends high first, passing
      // through 60 to 90.
      if (high < GetLowKey()) {
        sendRecord(keygroup, 0x04, {low, 0, 0});
        sendRecord(keygroup, 0x05, {high, 0, 0});
      } else {
        sendRecord(keygroup, 0x05, {high, 0, 0});
        sendRecord(keygroup, 0x04, {low, 0, 0});
      }
    }
    // Stored after sending, because the comparison above needs the old low key.
    StoreValue(0, 16, low);
    StoreValue(2, 16, high);
    return;
  }
  // The field keeps the value's low bits; the unit gets what the field holds.
  StoreValue(ParamAt(p), p.width, value);
  // Rows marked kKept live only in the image and are not sent.
  if (p.enc != kKept && send && mpProgram)
    sendRecord(KeygroupByte(editAll), p.set.op, RecordData(p.enc, p.set.sub, GetParam(type)));
}

void CKeygroupData::SetZoneParam(int type, int32_t value, int zone, bool editAll, bool send) {
  if (type < 0 || type >= kZoneParamCount || zone < 0 || zone >= int(kZoneCount)) return;
  const SParam& p = kZoneParams[type];
  const bool sending = send && mpProgram;
  StoreValue(ZoneAt(zone) + p.pos, p.width, value);
  // Read back so that the message and the flag use what the field could hold, not what the caller
  // passed.
  value = GetZoneParam(type, zone);
  if (sending) {
    uint8_t data[3] = {};
    int count = 1;
    if (p.enc == kS14) {
      // Limited to 14 bits, then split into two 7-bit bytes: -300 is sent as 1, 2, 44, since 300 =
      // 2 * 128 + 44.
      const int32_t magnitude = std::min<int32_t>(value < 0 ? -value : value, 0x3FFF);
      data[0] = value <= 0 ? 1 : 0;
      data[1] = static_cast<uint8_t>(magnitude >> 7);
      data[2] = static_cast<uint8_t>(magnitude & 0x7F);
      count = 3;
    } else {
      const auto d = RecordData(p.enc, 0, value);
      data[0] = d[0];
      data[1] = d[1];
      // Unlike SetParam, only the bytes in use are counted: sign and magnitude for kS, a single
      // byte otherwise.
      count = p.enc == kS ? 2 : 1;
    }
    const unsigned programNumber = mpProgram->GetIndex(), keygroup = KeygroupByte(editAll);
    CVelmoMsg msg(mpProgram, 80, 1);
    SendK34Request(mpProgram, msg, [&](uint8_t* b, size_t c) {
      return CK34Device::mSysExBuilder.MakeZoneParamMsg(b, c, programNumber, keygroup, static_cast<unsigned>(zone) + 1,
                                                        p.set.op, data, count);
    });
  }
  // A value that is only stored leaves the keygroup-wide flag as it was.
  if (type == kZoneFlagSource && sending) SetZoneFlag(zone, value);
}

void CKeygroupData::SetZoneSampleName(std::string_view name, int zone, bool editAll, bool send) {
  if (zone < 0 || zone >= int(kZoneCount)) return;
  // The outcome isn't checked. The name is stored below in either case, and the read-back then
  // replaces it if the unit answers.
  if (send && mpProgram) {
    const unsigned programNumber = mpProgram->GetIndex(), keygroup = KeygroupByte(editAll);
    CVelmoMsg msg(mpProgram, 80, 1);
    SendK34Request(mpProgram, msg, [&](uint8_t* b, size_t c) {
      return CK34Device::mSysExBuilder.MakeZoneSampleNameMsg(b, c, programNumber, keygroup,
                                                             static_cast<unsigned>(zone) + 1, name);
    });
  }
  // The name as the unit holds it, at most 32 characters (no NUL when 32 long).
  const std::string stored = EncodeOlderName(name, kNameSize);
  uint8_t* field = mBytes.data() + ZoneAt(zone) + kZoneNamePos;
  std::memset(field, 0, kNameSize);
  std::memcpy(field, stored.data(), stored.size());
  // After a change on the unit the zones are read back; a name only kept is not overwritten.
  if (send && mpProgram) RefreshZones();
}

void CKeygroupData::SetZoneFlag(int zone, int32_t value) {
  if (zone < 0 || zone >= int(kZoneCount)) return;
  StoreValue(ZoneAt(zone) + kZoneParams[kZoneFlagSource].pos, 16, value);
  // Every zone carries the same flag, nonzero while at least one zone has a fade. Setting a zone
  // to 20 gives flag 20; setting it to 0 while another zone still holds 20 gives flag 1.
  unsigned flag = static_cast<uint8_t>(value);
  if (flag == 0)
    for (int z = 0; z < int(kZoneCount); ++z)
      if (GetZoneParam(kZoneFlagSource, z) != 0) flag = 1;
  for (int z = 0; z < int(kZoneCount); ++z) StoreValue(ZoneAt(z) + kZoneFlagPos, 16, static_cast<int32_t>(flag));
  if (!mpProgram) return;
  CProgramData* data = mpProgram->GetProgramDataIfMade();
  // The editor is refreshed only if it shows this keygroup; the current number counts from 1,
  // hence the + 1.
  if (data && data->GetCurrentKeygroup() == mIndex + 1u) UpdateEditor();
}

void CKeygroupData::ClearKeygroupFlag() {
  // The zones' fade values stay, so a later SetZoneFlag can raise the flag again even with value
  // 0.
  for (int z = 0; z < int(kZoneCount); ++z) StoreValue(ZoneAt(z) + kZoneFlagPos, 16, 0);
}

bool CKeygroupData::SendToSampler(bool lowFirst) {
  if (!mpProgram) return false;
  const unsigned programNumber = mpProgram->GetIndex(), keygroup = mIndex + 1u;
  auto& sx = CK34Device::mSysExBuilder;
  // Taken once before sending, so all six blocks describe the same state.
  const auto values = Values();
  CVelmoMsg msg(mpProgram, 256, 1);
  // A part is taken when it was sent and the unit did not refuse it.
  auto sentOk = [&](auto build) {
    return SendK34Request(mpProgram, msg, build) && msg.GetStatus() != COlderReply::kError;
  };
  bool ok = true;
  // Stops at the first part that fails. Parts already accepted stay on the unit, which may then
  // hold a mix of old and new values.
  for (int block = 1; block <= 6 && ok; ++block) {
    ok = sentOk([&](uint8_t* b, size_t c) {
      switch (block) {
        case 1: return sx.MakeKeygroupRecords1Msg(b, c, programNumber, keygroup, values, lowFirst ? 1 : 0);
        case 2: return sx.MakeKeygroupRecords2Msg(b, c, programNumber, keygroup, values);
        case 3: return sx.MakeKeygroupRecords3Msg(b, c, programNumber, keygroup, values);
        case 4: return sx.MakeKeygroupRecords4Msg(b, c, programNumber, keygroup, values);
        case 5: return sx.MakeKeygroupRecords5Msg(b, c, programNumber, keygroup, values);
        default: return sx.MakeKeygroupRecords6Msg(b, c, programNumber, keygroup, values);
      }
    });
  }
  for (int zone = 0; zone < int(kZoneCount) && ok; ++zone) {
    const auto zoneValues = ZoneValues(zone);
    const unsigned zoneNumber = static_cast<unsigned>(zone) + 1;
    ok = sentOk([&](uint8_t* b, size_t c) {
      return sx.MakeZoneRecordsMsg(b, c, programNumber, keygroup, zoneNumber, zoneValues);
    });
    // Without this the name would still be sent, and its success would hide the failed zone
    // records.
    if (!ok) break;
    const std::string name = GetZoneSampleName(zone);
    ok = sentOk([&](uint8_t* b, size_t c) {
      return sx.MakeZoneSampleNameMsg(b, c, programNumber, keygroup, zoneNumber, name);
    });
  }
  // The user is told here, so callers need only act on the result.
  if (!ok) mpProgram->WarnUser("There was an error transferring a keygroup to the sampler", 0);
  return ok;
}

// ---------------------------------------------------------------------------------------
// Keygroup file

bool CKeygroupData::WriteToFile(CFile* file) const {
  if (!file) return false;
  try {
    const CKeygroupFile::Image image = CKeygroupFile::Encode(mBytes);
    file->SeekToBegin();
    file->Write(image.data(), static_cast<uint32_t>(image.size()));
    // Cuts off what a longer earlier file would leave behind the new image. The file stays open
    // for the caller.
    file->SetLength(image.size());
    return true;
  } catch (const CFileException&) {
    return false;
  }
}

CKeygroupFile::EResult CKeygroupData::ReadFileBody(CFile* file, CKeygroupFile::Body& body, bool& ioError) {
  // Callers must test ioError before the result, because a failed read also returns kUnsupported.
  ioError = false;
  // The first 405 bytes: nothing after them belongs to the keygroup.
  std::vector<uint8_t> bytes(CKeygroupFile::kFileSize);
  try {
    file->SeekToBegin();
    const uint32_t n = file->Read(bytes.data(), static_cast<uint32_t>(bytes.size()));
    // A shorter file is cut to what was read, so the decoder sees its real length and not the
    // padding zeros.
    bytes.resize(n);
  } catch (const CFileException&) {
    ioError = true;
    return CKeygroupFile::EResult::kUnsupported;
  }
  return CKeygroupFile::Decode(bytes, body);
}

bool CKeygroupData::ReadFromFile(CFile* file) {
  // Must be read before the body replaces the image, as it decides the order of the keys below.
  const uint8_t oldHigh = GetHighKey();
  if (!file || !mpProgram) return false;
  CKeygroupFile::Body body;
  bool ioError = false;
  const CKeygroupFile::EResult result = ReadFileBody(file, body, ioError);
  // A read error ends without a message and with the file open, while an unusable format warns the
  // user and closes the file. The keygroup is unchanged in both cases.
  if (ioError) return false;
  if (result != CKeygroupFile::EResult::kOk) {
    mpProgram->WarnUser(CKeygroupFile::Message(result), 0);
    file->Close();
    return false;
  }
  mBytes = body;
  UpdateEditor();
  // Low goes first when it lies below the old high key. From 60 to 72, a file with 36 to 48 passes
  // through 36 to 72; one with 80 to 90 sends high first and passes through 60 to 90.
  const bool sent = SendToSampler(GetLowKey() < oldHigh);
  // Done even after a failed transfer, so the zones show what the unit holds; the other parameters
  // keep the file's values.
  RefreshZones();
  return sent;
}

}  // namespace VELMO_NS
