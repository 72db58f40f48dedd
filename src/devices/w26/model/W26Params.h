#pragma once
// Every parameter of the newer family's programs by name: the program's own values and its
// level and voice lists (section 0x62), and the keygroup's lists (section 0x61): its own
// settings, filter and filter slots, envelopes, LFOs and zones. A name carries the kind of
// list it belongs to and the item id the unit knows it by there: lists of different kinds
// reuse item ids, and the kind keeps every name apart from the others.
#include <cstdint>

namespace VELMO_NS {

enum class EW26ListKind : uint8_t {
  kProgramOwn = 1,
  kProgramLevel,
  kProgramVoice,
  kKeygroupMain,
  kFilter,
  kAmpEnvelope,
  kEnvelope,
  kLfo,
  kZone,
};

namespace w26param {
constexpr uint16_t Make(EW26ListKind kind, unsigned item) {
  return static_cast<uint16_t>((static_cast<unsigned>(kind) << 8) | item);
}
}  // namespace w26param

enum class EW26Param : uint16_t {
  // The program's own values (section 0x62).
  kProgramType = w26param::Make(EW26ListKind::kProgramOwn, 3),
  kProgramGenre = w26param::Make(EW26ListKind::kProgramOwn, 4),
  kProgramNumber = w26param::Make(EW26ListKind::kProgramOwn, 8),
  kKeygroupCount = w26param::Make(EW26ListKind::kProgramOwn, 9),

  // The program's level list (section 0x62).
  kProgramXFadeOn = w26param::Make(EW26ListKind::kProgramLevel, 10),
  kProgramXFadeType = w26param::Make(EW26ListKind::kProgramLevel, 11),
  kProgramLevel = w26param::Make(EW26ListKind::kProgramLevel, 12),
  kTranspose = w26param::Make(EW26ListKind::kProgramLevel, 21),
  kProgramTune = w26param::Make(EW26ListKind::kProgramLevel, 48),
  kBendUp = w26param::Make(EW26ListKind::kProgramLevel, 64),
  kBendDown = w26param::Make(EW26ListKind::kProgramLevel, 65),
  kBendMode = w26param::Make(EW26ListKind::kProgramLevel, 66),
  kAftertouch = w26param::Make(EW26ListKind::kProgramLevel, 67),
  kLegato = w26param::Make(EW26ListKind::kProgramLevel, 68),
  kPortamento = w26param::Make(EW26ListKind::kProgramLevel, 69),
  kPortamentoMode = w26param::Make(EW26ListKind::kProgramLevel, 70),
  kPortamentoTime = w26param::Make(EW26ListKind::kProgramLevel, 71),
  kGlissandoMode = w26param::Make(EW26ListKind::kProgramLevel, 72),

  // The program's voice list (section 0x62); the soft-pedal values are carried as they are.
  kProgramPolyphony = w26param::Make(EW26ListKind::kProgramVoice, 16),
  kReassign = w26param::Make(EW26ListKind::kProgramVoice, 17),
  kSoftPedalSPLR = w26param::Make(EW26ListKind::kProgramVoice, 18),
  kSoftPedalSPAS = w26param::Make(EW26ListKind::kProgramVoice, 19),
  kSoftPedalSPFC = w26param::Make(EW26ListKind::kProgramVoice, 20),

  // A keygroup's own settings (list 6).
  kGroupId = w26param::Make(EW26ListKind::kKeygroupMain, 1),
  kEditMode = w26param::Make(EW26ListKind::kKeygroupMain, 2),
  kLowNote = w26param::Make(EW26ListKind::kKeygroupMain, 4),
  kHighNote = w26param::Make(EW26ListKind::kKeygroupMain, 5),
  kMuteGroup = w26param::Make(EW26ListKind::kKeygroupMain, 6),
  kFxOverride = w26param::Make(EW26ListKind::kKeygroupMain, 7),
  kFxSendLevel = w26param::Make(EW26ListKind::kKeygroupMain, 8),
  kXFadeOn = w26param::Make(EW26ListKind::kKeygroupMain, 9),
  kXFadeCurve = w26param::Make(EW26ListKind::kKeygroupMain, 10),
  kPolyphony = w26param::Make(EW26ListKind::kKeygroupMain, 14),
  kTune = w26param::Make(EW26ListKind::kKeygroupMain, 16),
  kLevel = w26param::Make(EW26ListKind::kKeygroupMain, 17),
  kPlayTrigger = w26param::Make(EW26ListKind::kKeygroupMain, 24),
  kTriggerVelocity = w26param::Make(EW26ListKind::kKeygroupMain, 25),
  kFilterAttenuation = w26param::Make(EW26ListKind::kKeygroupMain, 35),

  // The filter (list 8) and the filter slots (lists 9 to 11).
  kFilterMode = w26param::Make(EW26ListKind::kFilter, 32),
  kFilterCutoff = w26param::Make(EW26ListKind::kFilter, 33),
  kFilterResonance = w26param::Make(EW26ListKind::kFilter, 34),

  // The amplitude envelope (list 12).
  kAmpAttack = w26param::Make(EW26ListKind::kAmpEnvelope, 48),
  kAmpDecay = w26param::Make(EW26ListKind::kAmpEnvelope, 50),
  kAmpSustain = w26param::Make(EW26ListKind::kAmpEnvelope, 51),
  kAmpRelease = w26param::Make(EW26ListKind::kAmpEnvelope, 52),
  kAmpAttackHold = w26param::Make(EW26ListKind::kAmpEnvelope, 67),

  // The two four-stage envelopes (lists 13 and 14).
  kEnvRate1 = w26param::Make(EW26ListKind::kEnvelope, 48),
  kEnvLevel1 = w26param::Make(EW26ListKind::kEnvelope, 49),
  kEnvRate2 = w26param::Make(EW26ListKind::kEnvelope, 50),
  kEnvLevel2 = w26param::Make(EW26ListKind::kEnvelope, 51),
  kEnvRate3 = w26param::Make(EW26ListKind::kEnvelope, 52),
  kEnvLevel3 = w26param::Make(EW26ListKind::kEnvelope, 53),
  kEnvRate4 = w26param::Make(EW26ListKind::kEnvelope, 54),
  kEnvLevel4 = w26param::Make(EW26ListKind::kEnvelope, 55),
  kEnvReference = w26param::Make(EW26ListKind::kEnvelope, 66),

  // The two LFOs (lists 4 and 5).
  kLfoRate = w26param::Make(EW26ListKind::kLfo, 80),
  kLfoDelay = w26param::Make(EW26ListKind::kLfo, 81),
  kLfoDepth = w26param::Make(EW26ListKind::kLfo, 82),
  kLfoWaveform = w26param::Make(EW26ListKind::kLfo, 83),
  kLfoPhase = w26param::Make(EW26ListKind::kLfo, 84),
  kLfoShift = w26param::Make(EW26ListKind::kLfo, 85),
  kLfoMidiSync = w26param::Make(EW26ListKind::kLfo, 86),
  kLfoClockDivision = w26param::Make(EW26ListKind::kLfo, 87),
  kLfoRetrigger = w26param::Make(EW26ListKind::kLfo, 88),
  kLfoSync = w26param::Make(EW26ListKind::kLfo, 89),

  // The four zones (lists 16 to 19).
  kZoneSample = w26param::Make(EW26ListKind::kZone, 1),
  kZoneLevel = w26param::Make(EW26ListKind::kZone, 2),
  kZonePan = w26param::Make(EW26ListKind::kZone, 3),
  kZoneOutput = w26param::Make(EW26ListKind::kZone, 4),
  kZoneFilter = w26param::Make(EW26ListKind::kZone, 5),
  kZoneTune = w26param::Make(EW26ListKind::kZone, 6),
  kZoneKeyTrack = w26param::Make(EW26ListKind::kZone, 7),
  kZonePlayback = w26param::Make(EW26ListKind::kZone, 8),
  kZoneModStart = w26param::Make(EW26ListKind::kZone, 9),
  kZoneLowVelocity = w26param::Make(EW26ListKind::kZone, 10),
  kZoneHighVelocity = w26param::Make(EW26ListKind::kZone, 11),
  kZoneMute = w26param::Make(EW26ListKind::kZone, 12),
  kZoneSolo = w26param::Make(EW26ListKind::kZone, 13),
};

// The item id the unit knows a parameter by.
constexpr unsigned char ItemOf(EW26Param p) { return static_cast<unsigned char>(static_cast<uint16_t>(p) & 0xFF); }
constexpr EW26ListKind ListKindOf(EW26Param p) { return static_cast<EW26ListKind>(static_cast<uint16_t>(p) >> 8); }

}  // namespace VELMO_NS
