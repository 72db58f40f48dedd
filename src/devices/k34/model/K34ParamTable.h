#pragma once
// Every parameter of an older-family program stated once, by its name: the op (and sub-index)
// that sets it, the op that asks the unit for it, how its value travels and, for a keygroup's
// and a zone's, where the value is kept in the keygroup's bytes. The program data looks its
// parameters up by type in tables built from these rows, and the record messages of the
// protocol (protocol/K34RecordTables.h) are checked against them as the plug-in is compiled:
// a name moved to another type, a row left out, or a record whose op or encoding disagrees
// with its parameter's row does not build.
#include <array>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <span>

#include "model/K34Params.h"
#include "protocol/CNorvQ7750SysEx.h"
#include "protocol/K34RecordTables.h"

namespace VELMO_NS::k34params {

// An op with its sub-index (0 for none).
struct SOp {
  uint8_t op = 0;
  uint8_t sub = 0;
};

// The encoding of a value that is kept only, never sent nor asked for.
inline constexpr uint8_t kKept = 3;

struct SRow {
  EK34Param param = EK34Param::kNone;
  SOp set;                      // of the single-parameter message, and of the records
  SOp get;                      // of the request record
  uint8_t enc = SK34Record::U;  // SK34Record's U, S or S14, or kKept
  uint8_t width = 16;           // bits the value is kept in
  uint8_t block = 0;            // a keygroup's block 1..6 (0 for the others)
  uint8_t pos = 0;              // byte position within the keygroup block or the zone
};

using enum EK34Param;
using enum SK34Record::Enc;

// The program's own parameters (kept by type as 32-bit values).
inline constexpr SRow kProgramRows[] = {
    {kProgramLevel, {0x20}, {0x28}, U, 16},
    {kProgramPan, {0x21}, {0x29}, S, 16},
    {kProgramLevelModSource1, {0x22, 1}, {0x2A, 1}, U, 32},
    {kProgramLevelModSource2, {0x22, 2}, {0x2A, 2}, U, 32},
    {kProgramPitchModSource1, {0x24, 1}, {0x2C, 1}, U, 32},
    {kProgramPitchModSource2, {0x24, 2}, {0x2C, 2}, U, 32},
    {kProgramPitchModSource3, {0x24, 3}, {0x2C, 3}, U, 32},
    {kProgramLevelModAmount1, {0x23, 1}, {0x2B, 1}, S, 16},
    {kProgramLevelModAmount2, {0x23, 2}, {0x2B, 2}, S, 16},
    {kProgramPitchModAmount1, {0x25, 1}, {0x2D, 1}, S, 16},
    {kProgramPitchModAmount2, {0x25, 2}, {0x2D, 2}, S, 16},
    {kProgramPitchModAmount3, {0x25, 3}, {0x2D, 3}, S, 16},
    {kProgramSemitone, {0x30}, {0x38}, S, 16},
    {kProgramFineTune, {0x31}, {0x39}, S, 16},
    {kProgramPitchOption, {0x32}, {0x3A}, U, 32},
    {kProgramBendUp, {0x40}, {0x48}, U, 16},
    {kProgramBendDown, {0x41}, {0x49}, U, 16},
    {kProgramLegato, {0x42}, {0x4A}, U, 8},
    {kProgramAftertouch, {0x43}, {0x4B}, S, 16},
    {kProgramPortamento, {0x45}, {0x4D}, U, 8},
    {kProgramPortamentoMode, {0x46}, {0x4E}, U, 8},
    {kProgramMono, {0x44}, {0x4C}, U, 8},
    {kProgramPortamentoTime, {0x47}, {0x4F}, U, 16},
    {kProgramKeygroupLevelModSource1, {0x70, 1}, {0x74, 1}, U, 32},
    {kProgramKeygroupLevelModSource2, {0x70, 2}, {0x74, 2}, U, 32},
    {kProgramKeygroupLevelModSource3, {0x71, 1}, {0x75, 1}, U, 32},
    {kProgramFilterModSource1, {0x72, 1}, {0x76, 1}, U, 32},
    {kProgramFilterModSource2, {0x72, 2}, {0x76, 2}, U, 32},
    {kProgramFilterModSource3, {0x72, 3}, {0x76, 3}, U, 32},
    {kProgramKeygroupSelect, {0x0D}, {0x15, 1}, U, 8},
};

// Both LFOs' parameters (kept by type as 32-bit values).
inline constexpr SRow kLfoRows[] = {
    {kLfo1Rate, {0x50, 1}, {0x60, 1}, U, 16},       {kLfo1Depth, {0x51, 1}, {0x61, 1}, U, 16},
    {kLfo1Delay, {0x52, 1}, {0x62, 1}, U, 16},      {kLfo1Wave, {0x53, 1}, {0x63, 1}, U, 32},
    {kLfo1ModSource1, {0x56, 1}, {0x66, 1}, U, 32}, {kLfo1ModAmount1, {0x57, 1}, {0x67, 1}, S, 16},
    {kLfo1ModSource2, {0x58, 1}, {0x68, 1}, U, 32}, {kLfo1ModAmount2, {0x59, 1}, {0x69, 1}, S, 16},
    {kLfo1ModSource3, {0x5A, 1}, {0x6A, 1}, U, 32}, {kLfo1ModAmount3, {0x5B, 1}, {0x6B, 1}, S, 16},
    {kLfo1Sync, {0x54, 1}, {0x64, 1}, U, 8},        {kLfo1Phase, {0x5C, 1}, {0x6C, 1}, U, 16},
    {kLfo1Smooth, {0x5D, 1}, {0x6D, 1}, U, 16},     {kLfo2Rate, {0x50, 2}, {0x60, 2}, U, 16},
    {kLfo2Depth, {0x51, 2}, {0x61, 2}, U, 16},      {kLfo2Delay, {0x52, 2}, {0x62, 2}, U, 16},
    {kLfo2Wave, {0x53, 2}, {0x63, 2}, U, 32},       {kLfo2ModSource1, {0x56, 2}, {0x66, 2}, U, 32},
    {kLfo2ModAmount1, {0x57, 2}, {0x67, 2}, S, 16}, {kLfo2ModSource2, {0x58, 2}, {0x68, 2}, U, 32},
    {kLfo2ModAmount2, {0x59, 2}, {0x69, 2}, S, 16}, {kLfo2ModSource3, {0x5A, 2}, {0x6A, 2}, U, 32},
    {kLfo2ModAmount3, {0x5B, 2}, {0x6B, 2}, S, 16}, {kLfo2Retrigger, {0x55, 2}, {0x65, 2}, U, 8},
    {kLfo2TempoSync, {0x5E, 2}, {0x6E, 2}, U, 8},   {kLfo2TempoRatio, {0x5F, 2}, {0x6F, 2}, U, 16},
};

// A keygroup's parameters: type 0 carries both keys, the low key at position 0 and the high
// key at 2, which is set and asked for with the op after the low key's.
inline constexpr SRow kKeygroupRows[] = {
    {kKeyRange, {0x04}, {0x0A}, U, 16, 1, 0},
    {kMuteGroup, {0x06}, {0x0C}, U, 16, 1, 4},
    {kKeygroupActive, {0x09}, {0x0F}, U, 8, 1, 6},
    {kKeygroupSemitone, {0x10}, {0x18}, S, 16, 2, 0},
    {kKeygroupFineTune, {0x11}, {0x19}, S, 16, 2, 2},
    {kKeygroupLevel, {0x12}, {0x1A}, U, 16, 2, 4},
    {kEffectsSend, {0x07}, {0x0D}, U, 16, 2, 6},
    {kLevelModAmount1, {0x13, 1}, {0x1B, 1}, S, 16, 2, 8},
    {kLevelModAmount2, {0x13, 2}, {0x1B, 2}, S, 16, 2, 10},
    {kLevelModAmount3, {0x14, 1}, {0x1C, 1}, S, 16, 2, 12},
    {kVelocityToLevel, {0x08}, {0x0E}, U, 16, 2, 14},
    {kFilterCutoff, {0x21}, {0x29}, U, 16, 3, 0},
    {kFilterResonance, {0x22}, {0x2A}, U, 16, 3, 2},
    {kFilterKeyTrack, {0x23}, {0x2B}, S, 16, 3, 4},
    {kFilterGain, {0x25}, {0x2D}, U, 16, 3, 6},
    {kFilterType, {0x20}, {0x28}, U, 32, 3, 8},
    {kFilterEnvAmount, {0x37}, {0x47}, S, 16, 3, 12},
    {kFilterModAmount1, {0x24, 1}, {0x2C, 1}, S, 16, 3, 14},
    {kFilterModAmount2, {0x24, 2}, {0x2C, 2}, S, 16, 3, 16},
    {kFilterModAmount3, {0x24, 3}, {0x2C, 3}, S, 16, 3, 18},
    {kAmpAttack, {0x30}, {0x40}, U, 16, 4, 0},
    {kAmpLevelMod, {0x31}, {0x41}, S, 16, 4, 2},
    {kAmpDecay, {0x32}, {0x42}, U, 16, 4, 4},
    {kAmpSustain, {0x33}, {0x43}, U, 16, 4, 6},
    {kAmpRelease, {0x34}, {0x44}, U, 16, 4, 8},
    {kAmpDecayMod, {0x35}, {0x45}, S, 16, 4, 10},
    {kAmpAttackMod, {0x36}, {0x46}, S, 16, 4, 12},
    {kAmpReleaseMod, {0x38}, {0x48}, S, 16, 4, 14},
    {kFilterEnvAttack, {0x50}, {0x58}, U, 16, 5, 0},
    {kFilterEnvLevelMod, {0x51}, {0x59}, S, 16, 5, 2},
    {kFilterEnvDecay, {0x52}, {0x5A}, U, 16, 5, 4},
    {kFilterEnvSustain, {0x53}, {0x5B}, U, 16, 5, 6},
    {kFilterEnvRelease, {0x54}, {0x5C}, U, 16, 5, 8},
    {kFilterEnvDecayMod, {0x55}, {0x5D}, S, 16, 5, 10},
    {kFilterEnvAttackMod, {0x56}, {0x5E}, S, 16, 5, 12},
    {kFilterEnvReleaseMod, {0x57}, {0x5F}, S, 16, 5, 14},
    {kAuxEnvRate1, {0x60, 1}, {0x68, 1}, U, 16, 6, 0},
    {kAuxEnvRate2, {0x60, 2}, {0x68, 2}, U, 16, 6, 2},
    {kAuxEnvRate3, {0x60, 3}, {0x68, 3}, U, 16, 6, 4},
    {kAuxEnvRate4, {0x60, 4}, {0x68, 4}, U, 16, 6, 6},
    {kAuxEnvLevelMod, {0x61, 1}, {0x69, 1}, S, 16, 6, 8},
    {kAuxEnvAttackMod, {0x62}, {0x6A}, S, 16, 6, 10},
    {kAuxEnvDecayMod, {0x61, 4}, {0x69, 4}, S, 16, 6, 12},
    {kAuxEnvReleaseMod, {0x64, 4}, {0x6C, 4}, S, 16, 6, 14},
    {kAuxEnvLevel1, {0x63, 1}, {0x6B, 1}, U, 16, 6, 16},
    {kAuxEnvLevel2, {0x63, 2}, {0x6B, 2}, U, 16, 6, 18},
    {kAuxEnvLevel3, {0x63, 3}, {0x6B, 3}, U, 16, 6, 20},
    {kAuxEnvLevel4, {0x63, 4}, {0x6B, 4}, U, 16, 6, 22},
    {kAmpEnvPreset, {}, {}, kKept, 16, 4, 16},
    {kFilterEnvPreset, {}, {}, kKept, 16, 5, 16},
    {kAuxEnvPreset, {}, {}, kKept, 16, 6, 24},
};

// A zone's parameters, by position within the zone's 68 bytes; the zone records carry the
// zone number where a sub-index goes. Type 13, the keygroup-wide flag word, is no parameter of
// its own: it is kept at position 30 and travels only in the zone records (under op 0x0D).
inline constexpr SRow kZoneRows[] = {
    {kZoneLevel, {0x02}, {0x22}, S, 16, 0, 0},          {kZonePan, {0x03}, {0x23}, U, 16, 0, 2},
    {kZoneOutput, {0x04}, {0x24}, U, 16, 0, 4},         {kZoneVelocityToLevel, {0x05}, {0x25}, S, 16, 0, 6},
    {kZoneFineTune, {0x06}, {0x26}, S, 16, 0, 8},       {kZoneSemitone, {0x07}, {0x27}, S, 16, 0, 10},
    {kZonePlay, {0x08}, {0x28}, U, 8, 0, 12},           {kZoneLoopMode, {0x09}, {0x29}, U, 32, 0, 16},
    {kZoneStartOffset, {0x0A}, {0x2A}, S14, 16, 0, 20}, {kZoneHighVelocity, {0x0C}, {0x2C}, U, 16, 0, 22},
    {kZoneLowVelocity, {0x0B}, {0x2B}, U, 16, 0, 24},   {kZoneVelocitySwitch, {0x0D}, {0x2D}, U, 16, 0, 28},
    {kZoneVelocityFade, {0x0E}, {0x2E}, U, 16, 0, 26},
};

// The rows of one kind by type (NamesEachTypeOnce holds for them).
template <size_t Count, size_t N>
constexpr std::array<SRow, Count> ByType(const SRow (&rows)[N]) {
  std::array<SRow, Count> out{};
  for (const SRow& r : rows) out[static_cast<size_t>(TypeOf(r.param))] = r;
  return out;
}

// Every row is of `kind`, and the rows name each type 0..count-1 exactly once.
template <size_t N>
constexpr bool NamesEachTypeOnce(const SRow (&rows)[N], EK34ParamKind kind, size_t count) {
  if (N != count) return false;
  std::array<bool, N> seen{};
  for (const SRow& r : rows) {
    const size_t type = static_cast<size_t>(TypeOf(r.param));
    if (KindOf(r.param) != kind || type >= N || seen[type]) return false;
    seen[type] = true;
  }
  return true;
}

// The flag word in a zone record: no parameter of its own.
constexpr bool IsZoneFlag(const SK34Record& r) { return r.type == kZoneFlagType && r.sub == kZoneSub; }

// Every record of a message reads or writes the value of the parameter its type names: that
// row's op (the get op in a request, else the set op), sub-index (a zone record carries the
// zone number instead) and encoding; in a keygroup block's message, a row of that block.
template <size_t Count>
constexpr bool RecordsAgree(std::span<const SK34Record> records, const std::array<SRow, Count>& rows, bool request,
                            int block = 0) {
  for (const SK34Record& r : records) {
    if (IsZoneFlag(r)) continue;
    const bool key = r.type == kTypeLowKey || r.type == kTypeHighKey;
    const size_t type = key ? 0 : r.type;
    if (type >= Count) return false;
    const SRow& row = rows[type];
    const SOp want = request ? row.get : row.set;
    const unsigned op = want.op + (r.type == kTypeHighKey ? 1u : 0u);
    if (row.enc == kKept || r.op != op || r.enc != row.enc) return false;
    if (r.sub != kZoneSub && r.sub != want.sub) return false;
    if (block != 0 && row.block != block) return false;
  }
  return true;
}

// Every parameter that is sent is carried by exactly one record of the messages, but those
// named as left out.
template <size_t Count>
constexpr bool EachSentOnce(std::initializer_list<std::span<const SK34Record>> messages,
                            const std::array<SRow, Count>& rows, std::initializer_list<EK34Param> leftOut = {}) {
  for (const SRow& row : rows) {
    bool out = row.enc == kKept;
    for (EK34Param p : leftOut) out = out || p == row.param;
    if (out) continue;
    const unsigned type = static_cast<unsigned>(TypeOf(row.param));
    int found = 0;
    for (std::span<const SK34Record> m : messages)
      for (const SK34Record& r : m)
        if (!IsZoneFlag(r) && (r.type == type || (type == 0 && r.type == kTypeLowKey))) ++found;
    if (found != 1) return false;
  }
  return true;
}

inline constexpr auto kProgramByType = ByType<kProgramValueCount>(kProgramRows);
inline constexpr auto kLfoByType = ByType<kLfoValueCount>(kLfoRows);
inline constexpr auto kKeygroupByType = ByType<kKeygroupValueCount>(kKeygroupRows);
inline constexpr size_t kZoneParamCount = kZoneValueCount - 1;  // the flag word is the last value
inline constexpr auto kZoneByType = ByType<kZoneParamCount>(kZoneRows);

static_assert(NamesEachTypeOnce(kProgramRows, EK34ParamKind::kProgram, kProgramValueCount));
static_assert(NamesEachTypeOnce(kLfoRows, EK34ParamKind::kLfo, kLfoValueCount));
static_assert(NamesEachTypeOnce(kKeygroupRows, EK34ParamKind::kKeygroup, kKeygroupValueCount));
static_assert(NamesEachTypeOnce(kZoneRows, EK34ParamKind::kZone, kZoneParamCount));
static_assert(TypeOf(kZoneKeygroupFlag) == kZoneFlagType && kZoneFlagType == kZoneParamCount);

namespace rec = k34records;
static_assert(RecordsAgree(rec::kProgramRecords, kProgramByType, false));
static_assert(RecordsAgree(rec::kProgramRequest, kProgramByType, true));
static_assert(RecordsAgree(rec::kProgramRequest2, kProgramByType, true));
static_assert(RecordsAgree(rec::kProgramRequest3, kProgramByType, true));
static_assert(EachSentOnce({rec::kProgramRecords}, kProgramByType));
static_assert(EachSentOnce({rec::kProgramRequest, rec::kProgramRequest2, rec::kProgramRequest3}, kProgramByType));

static_assert(RecordsAgree(rec::kLFO1Records, kLfoByType, false));
static_assert(RecordsAgree(rec::kLFO2Records, kLfoByType, false));
static_assert(RecordsAgree(rec::kLFORequest, kLfoByType, true));
static_assert(EachSentOnce({rec::kLFO1Records, rec::kLFO2Records}, kLfoByType));
static_assert(EachSentOnce({rec::kLFORequest}, kLfoByType));

static_assert(RecordsAgree(rec::kKgReq1, kKeygroupByType, true, 1));
static_assert(RecordsAgree(rec::kKgReq2, kKeygroupByType, true, 2));
static_assert(RecordsAgree(rec::kKgReq3, kKeygroupByType, true, 3));
static_assert(RecordsAgree(rec::kKgReq4, kKeygroupByType, true, 4));
static_assert(RecordsAgree(rec::kKgReq5, kKeygroupByType, true, 5));
static_assert(RecordsAgree(rec::kKgReq6, kKeygroupByType, true, 6));
static_assert(RecordsAgree(rec::kKgRec2, kKeygroupByType, false, 2));
static_assert(RecordsAgree(rec::kKgRec3, kKeygroupByType, false, 3));
static_assert(RecordsAgree(rec::kKgRec4, kKeygroupByType, false, 4));
static_assert(RecordsAgree(rec::kKgRec5, kKeygroupByType, false, 5));
static_assert(RecordsAgree(rec::kKgRec6, kKeygroupByType, false, 6));
static_assert(EachSentOnce({rec::kKgReq1, rec::kKgReq2, rec::kKgReq3, rec::kKgReq4, rec::kKgReq5, rec::kKgReq6},
                           kKeygroupByType));
// Block 1 (the key range and two values) is sent by a message built without a table.
static_assert(EachSentOnce({rec::kKgRec2, rec::kKgRec3, rec::kKgRec4, rec::kKgRec5, rec::kKgRec6}, kKeygroupByType,
                           {kKeyRange, kMuteGroup, kKeygroupActive}));

static_assert(RecordsAgree(rec::kZoneRecords, kZoneByType, false));
static_assert(RecordsAgree(rec::kZoneRequest, kZoneByType, true));
// The zone records carry the flag word under the op of the velocity switch, not the switch.
static_assert(EachSentOnce({rec::kZoneRecords}, kZoneByType, {kZoneVelocitySwitch}));
static_assert(EachSentOnce({rec::kZoneRequest}, kZoneByType));

}  // namespace VELMO_NS::k34params
