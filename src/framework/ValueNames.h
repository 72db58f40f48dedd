#pragma once
// The texts that editors and parameter lists show for enumerated sampler settings, defined
// once in the framework. A parameter's value is an index into its table, so the texts and
// their order are part of the interface. Tables carry their length: a value beyond the end
// of a table has no text (values come from unit replies and are not trusted).
#include <cstddef>
#include <cstdint>
#include <string>

// A value-name table as a parameter holds it: the first entry and the number of entries.
// Made implicitly from one of the arrays below (or from nullptr for "no table").
class CValueNames {
 public:
  constexpr CValueNames() = default;
  constexpr CValueNames(std::nullptr_t) {}
  template <size_t N>
  constexpr CValueNames(const std::string (&table)[N]) : mpNames(table), mCount(N) {}
  constexpr CValueNames(const std::string* names, size_t count) : mpNames(names), mCount(names ? count : 0) {}

  // The entry of a value, or null when there is no table or the value lies past its end.
  const std::string* Get(uint64_t value) const { return value < mCount ? &mpNames[value] : nullptr; }
  // The text of a value; empty when it has none.
  const std::string& Text(uint64_t value) const;
  size_t size() const { return mCount; }
  bool empty() const { return mCount == 0; }
  explicit operator bool() const { return mCount != 0; }
  const std::string* data() const { return mpNames; }
  bool operator==(const CValueNames& o) const { return mpNames == o.mpNames && mCount == o.mCount; }

 private:
  const std::string* mpNames = nullptr;
  size_t mCount = 0;
};

// The text of entry `index` of a character table; "" past its end or for a null entry.
template <size_t N>
inline const char* TableText(const char* const (&table)[N], uint64_t index) {
  return index < N && table[index] ? table[index] : "";
}

// Value-name tables of integer parameters (entry n is the text of value n).
extern const std::string sLFOWaveNames[6];
extern const std::string sFilterTypeNames[36];
extern const std::string sShortFilterNames[8];
extern const std::string sGainNames[6];
extern const std::string sOffOnNames[2];
extern const std::string sCurveNames[3];
extern const std::string sVelProgNames[2];
extern const std::string sSingleAbsRelNames[3];
extern const std::string sMultiOffABCDNames[8];
extern const std::string sNoteTriggerNames[3];
extern const std::string sProgramTypeNames[2];
extern const std::string sModelNames[3];
extern const std::string sVoiceStealNames[2];
extern const std::string sNormalHeldNames[2];
extern const std::string sTimeRateNames[2];
extern const std::string sPortaGlissNames[2];
extern const std::string sOffPitchLoopNames[3];
extern const std::string sLoopModeNames[3];
extern const std::string sRamVirtualNames[2];
extern const std::string sLoopReleaseNames[2];
extern const std::string sLowNormHighHoldNames[4];
extern const std::string sTempoSyncNames[69];

// Character tables for the same and further settings.
extern const char* const sLFOWaveText[6];
extern const char* const sVelocityModText[2];
extern const char* const sOutputText[16];
extern const char* const sContTrackText[2];
extern const char* const sSampleLoopText[4];
extern const char* const sGainText[6];
extern const char* const sFilterTypeText[36];
extern const char* const sTuningTableText[2];
extern const char* const sShortFilterText[8];
extern const char* const sMultiOffABCDText[8];
extern const char* const sLoopModeText[3];
extern const char* const sLoopModeLongText[6];
extern const char* const sLoopModeUpperText[7];
extern const char* const sLoopModeShortText[4];
extern const char* const sLowNormHighHoldText[4];
extern const char* const sStereoOutputText[9];
extern const char* const sNumber16Text[16];
extern const char* const sModSourceText[15];
extern const char* const sFilterTypeShortListText[26];
extern const char* const sTempoSyncText[69];
extern const char* const sTimeRateText[2];
extern const char* const sLFOShapeText[9];
extern const char* const sSyncText[2];
extern const char* const sZoneText[4];
extern const char* const sFileTypeText[21];
extern const char* const sOutputNoMultiText[15];
extern const char* const sOffABCDText[7];
extern const char* const sGainText2[6];
extern const char* const sBankPadText[32];
extern const char* const sOffNumber32Text[33];

// Names of the disk formats a sampler reports, indexed by the format number.
extern const char* const sDiskFormatText[9];
