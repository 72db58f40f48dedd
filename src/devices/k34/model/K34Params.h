#pragma once
// Every parameter of an older-family program by name: the program's own, its two LFOs', a
// keygroup's and a zone's. A name carries which of the four it belongs to and its type, the
// number the program data's getters and setters take (and with it the bytes the unit is
// sent), so a page or a test names a parameter once and never spells its number.
#include <cstdint>

namespace VELMO_NS {

enum class EK34ParamKind : uint8_t { kNone, kProgram, kLfo, kKeygroup, kZone };

namespace k34param {
constexpr uint16_t Make(EK34ParamKind kind, int type) {
  return static_cast<uint16_t>((static_cast<unsigned>(kind) << 8) | static_cast<unsigned>(type));
}
constexpr uint16_t P(int type) { return Make(EK34ParamKind::kProgram, type); }
constexpr uint16_t L(int type) { return Make(EK34ParamKind::kLfo, type); }
constexpr uint16_t K(int type) { return Make(EK34ParamKind::kKeygroup, type); }
constexpr uint16_t Z(int type) { return Make(EK34ParamKind::kZone, type); }
}  // namespace k34param

enum class EK34Param : uint16_t {
  kNone = 0,

  // The program's own parameters.
  kProgramLevel = k34param::P(0),
  kProgramPan = k34param::P(1),
  kProgramLevelModSource1 = k34param::P(2),
  kProgramLevelModSource2 = k34param::P(3),
  kProgramPitchModSource1 = k34param::P(4),
  kProgramPitchModSource2 = k34param::P(5),
  kProgramPitchModSource3 = k34param::P(6),
  kProgramLevelModAmount1 = k34param::P(7),
  kProgramLevelModAmount2 = k34param::P(8),
  kProgramPitchModAmount1 = k34param::P(9),
  kProgramPitchModAmount2 = k34param::P(10),
  kProgramPitchModAmount3 = k34param::P(11),
  kProgramSemitone = k34param::P(12),
  kProgramFineTune = k34param::P(13),
  kProgramPitchOption = k34param::P(14),  // no page edits it; an imported program sets 1
  kProgramBendUp = k34param::P(15),
  kProgramBendDown = k34param::P(16),
  kProgramLegato = k34param::P(17),
  kProgramAftertouch = k34param::P(18),
  kProgramPortamento = k34param::P(19),
  kProgramPortamentoMode = k34param::P(20),  // time or rate
  kProgramMono = k34param::P(21),
  kProgramPortamentoTime = k34param::P(22),
  kProgramKeygroupLevelModSource1 = k34param::P(23),
  kProgramKeygroupLevelModSource2 = k34param::P(24),
  kProgramKeygroupLevelModSource3 = k34param::P(25),
  kProgramFilterModSource1 = k34param::P(26),
  kProgramFilterModSource2 = k34param::P(27),
  kProgramFilterModSource3 = k34param::P(28),
  kProgramKeygroupSelect = k34param::P(29),

  // LFO 1 (types 0 to 12) and LFO 2 (13 to 25).
  kLfo1Rate = k34param::L(0),
  kLfo1Depth = k34param::L(1),
  kLfo1Delay = k34param::L(2),
  kLfo1Wave = k34param::L(3),
  kLfo1ModSource1 = k34param::L(4),
  kLfo1ModAmount1 = k34param::L(5),
  kLfo1ModSource2 = k34param::L(6),
  kLfo1ModAmount2 = k34param::L(7),
  kLfo1ModSource3 = k34param::L(8),
  kLfo1ModAmount3 = k34param::L(9),
  kLfo1Sync = k34param::L(10),
  kLfo1Phase = k34param::L(11),
  kLfo1Smooth = k34param::L(12),
  kLfo2Rate = k34param::L(13),
  kLfo2Depth = k34param::L(14),
  kLfo2Delay = k34param::L(15),
  kLfo2Wave = k34param::L(16),
  kLfo2ModSource1 = k34param::L(17),
  kLfo2ModAmount1 = k34param::L(18),
  kLfo2ModSource2 = k34param::L(19),
  kLfo2ModAmount2 = k34param::L(20),
  kLfo2ModSource3 = k34param::L(21),
  kLfo2ModAmount3 = k34param::L(22),
  kLfo2Retrigger = k34param::L(23),
  kLfo2TempoSync = k34param::L(24),
  kLfo2TempoRatio = k34param::L(25),

  // A keygroup's parameters.
  kKeyRange = k34param::K(0),  // low key | high key << 7
  kMuteGroup = k34param::K(1),
  kKeygroupActive = k34param::K(2),
  kKeygroupSemitone = k34param::K(3),
  kKeygroupFineTune = k34param::K(4),
  kKeygroupLevel = k34param::K(5),
  kEffectsSend = k34param::K(6),
  kLevelModAmount1 = k34param::K(7),
  kLevelModAmount2 = k34param::K(8),
  kLevelModAmount3 = k34param::K(9),
  kVelocityToLevel = k34param::K(10),
  kFilterCutoff = k34param::K(11),
  kFilterResonance = k34param::K(12),
  kFilterKeyTrack = k34param::K(13),
  kFilterGain = k34param::K(14),
  kFilterType = k34param::K(15),
  kFilterEnvAmount = k34param::K(16),
  kFilterModAmount1 = k34param::K(17),
  kFilterModAmount2 = k34param::K(18),
  kFilterModAmount3 = k34param::K(19),
  kAmpAttack = k34param::K(20),
  kAmpLevelMod = k34param::K(21),
  kAmpDecay = k34param::K(22),
  kAmpSustain = k34param::K(23),
  kAmpRelease = k34param::K(24),
  kAmpDecayMod = k34param::K(25),
  kAmpAttackMod = k34param::K(26),
  kAmpReleaseMod = k34param::K(27),
  kFilterEnvAttack = k34param::K(28),
  kFilterEnvLevelMod = k34param::K(29),
  kFilterEnvDecay = k34param::K(30),
  kFilterEnvSustain = k34param::K(31),
  kFilterEnvRelease = k34param::K(32),
  kFilterEnvDecayMod = k34param::K(33),
  kFilterEnvAttackMod = k34param::K(34),
  kFilterEnvReleaseMod = k34param::K(35),
  kAuxEnvRate1 = k34param::K(36),
  kAuxEnvRate2 = k34param::K(37),
  kAuxEnvRate3 = k34param::K(38),
  kAuxEnvRate4 = k34param::K(39),
  kAuxEnvLevelMod = k34param::K(40),
  kAuxEnvAttackMod = k34param::K(41),
  kAuxEnvDecayMod = k34param::K(42),
  kAuxEnvReleaseMod = k34param::K(43),
  kAuxEnvLevel1 = k34param::K(44),
  kAuxEnvLevel2 = k34param::K(45),
  kAuxEnvLevel3 = k34param::K(46),
  kAuxEnvLevel4 = k34param::K(47),
  kAmpEnvPreset = k34param::K(48),     // kept only, never sent
  kFilterEnvPreset = k34param::K(49),  // kept only, never sent
  kAuxEnvPreset = k34param::K(50),     // kept only, never sent

  // A zone's parameters.
  kZoneLevel = k34param::Z(0),
  kZonePan = k34param::Z(1),
  kZoneOutput = k34param::Z(2),
  kZoneVelocityToLevel = k34param::Z(3),
  kZoneFineTune = k34param::Z(4),
  kZoneSemitone = k34param::Z(5),
  kZonePlay = k34param::Z(6),
  kZoneLoopMode = k34param::Z(7),
  kZoneStartOffset = k34param::Z(8),
  kZoneHighVelocity = k34param::Z(9),
  kZoneLowVelocity = k34param::Z(10),
  kZoneVelocitySwitch = k34param::Z(11),
  kZoneVelocityFade = k34param::Z(12),
  kZoneKeygroupFlag = k34param::Z(13),  // the keygroup-wide flag word, read with the zones
};

constexpr EK34ParamKind KindOf(EK34Param p) { return static_cast<EK34ParamKind>(static_cast<uint16_t>(p) >> 8); }
// The type number the program data's getters and setters take.
constexpr int TypeOf(EK34Param p) { return static_cast<int>(static_cast<uint16_t>(p) & 0xFF); }

}  // namespace VELMO_NS
