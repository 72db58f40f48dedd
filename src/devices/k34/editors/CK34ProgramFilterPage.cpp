/*
 * Holds the control table of the filter page and the name lists that its combos, and those of the
 * LFO page, show. The constructor only hands the table to CK34ProgramPage, which builds one
 * control per row, fills it from the program data and writes the user's changes back. The lists
 * carry no terminator, so a row's count has to match the length of its list.
 */
#include "editors/CK34ProgramFilterPage.h"

#include <array>
#include <string>

namespace VELMO_NS {

// A name's position is the stored parameter value: the page gives the number to the combo
// unchanged, so 2 shows "FX2". Reordering a list would therefore change what existing programs
// display.
const char* const sEffectSends[5] = {"OFF", "FX1", "FX2", "RV3", "RV4"};
// Entry n stands for 6 * n dB, so a stored 4 reads "24dB".
const char* const sFilterGains[6] = {"0dB", "6dB", "12dB", "18dB", "24dB", "30dB"};
const char* const sFilterTypes[26] = {"2-POLE LP", "4-POLE LP", "2-POLE LP+", "2-POLE BP",  "4-POLE BP", "2-POLE BP+",
                                      "1-POLE HP", "2-POLE HP", "1-POLE HP+", "LO<>HI",     "LO<>BAND",  "BAND<>HI",
                                      "NOTCH 1",   "NOTCH 2",   "NOTCH 3",    "WIDE NOTCH", "BI-NOTCH",  "PEAK 1",
                                      "PEAK 2",    "PEAK 3",    "WIDE PEAK",  "BI-PEAK",    "PHASER 1",  "PHASER 2",
                                      "BI-PHASE",  "VOWELISER"};
const char* const sLfoWaves[9] = {"SINE", "TRIANGLE", "SQUARE",  "SQUAREUP", "SQUAREDOWN",
                                  "SAW",  "SAWUP",    "SAWDOWN", "RANDOM"};
// Unlike the page buttons, a combo shows and sends the stored value as it is: 0 is off and 1 is
// on.
const char* const sLfoSync[2] = {"SYNC OFF", "SYNC ON"};

// The table is built on the first call, so another file's static initialiser can call this
// whatever the order in which files are initialised; the LFO page's row table does so.
const char* const* TempoRatioNames() {
  // 8, 6, 4, 3, 2 and 1 cycles per beat, then 2 to 64 beats per cycle (value v: v - 4 beats).
  static const auto names = [] {
    // Static, because the returned pointers point into these strings and must outlive the lambda.
    static std::array<std::string, kTempoRatioCount> texts;
    const int cycles[6] = {8, 6, 4, 3, 2, 1};
    for (int i = 0; i < 6; ++i)
      texts[static_cast<size_t>(i)] = std::to_string(cycles[i]) + (cycles[i] == 1 ? " cycle/beat" : " cycles/beat");
    // Entry 6 reads "2 beats/cycle" and the last one, 68, reads "64 beats/cycle".
    for (size_t v = 6; v < kTempoRatioCount; ++v) texts[v] = std::to_string(v - 4) + " beats/cycle";
    std::array<const char*, kTempoRatioCount> out{};
    // Pointers are taken only once the texts are final, since a later assignment could move a
    // string's buffer.
    for (size_t i = 0; i < kTempoRatioCount; ++i) out[i] = texts[i].c_str();
    return out;
  }();
  return names.data();
}

namespace {
constexpr auto Pot = EPageCtrl::kPot;
constexpr auto Combo = EPageCtrl::kCombo;
}  // namespace

// Control ids are handed out in row order. The three level sources and the three filter sources
// pair with the amount pots numbered alike; velocity to level and the filter envelope amount have
// a pot but no source combo.
const SPageRow CK34ProgramFilterPage::kRows[23] = {
    {.kind = Pot, .rect = {18, 39, 46, 67}, .low = -36, .high = 36, .param = EK34Param::kKeygroupSemitone},
    {.kind = Pot, .rect = {61, 39, 89, 67}, .low = -50, .high = 50, .param = EK34Param::kKeygroupFineTune},
    {.kind = EPageCtrl::kLevel, .rect = {104, 39, 132, 67}, .low = 0, .high = 10, .param = EK34Param::kKeygroupLevel},
    {.kind = Combo, .rect = {144, 46, 180, 58}, .entries = sEffectSends, .count = 5, .param = EK34Param::kEffectsSend},
    {.kind = Pot, .rect = {18, 124, 46, 152}, .low = -100, .high = 100, .param = EK34Param::kLevelModAmount1},
    {.kind = Pot, .rect = {61, 124, 89, 152}, .low = -100, .high = 100, .param = EK34Param::kLevelModAmount2},
    {.kind = Pot, .rect = {104, 124, 132, 152}, .low = -100, .high = 100, .param = EK34Param::kLevelModAmount3},
    {.kind = Pot, .rect = {147, 124, 175, 152}, .low = 0, .high = 100, .param = EK34Param::kVelocityToLevel},
    {.kind = Combo,
     .rect = {16, 101, 52, 115},
     .entries = sModSourceNames,
     .count = 15,
     .param = EK34Param::kProgramKeygroupLevelModSource1},
    {.kind = Combo,
     .rect = {59, 101, 95, 115},
     .entries = sModSourceNames,
     .count = 15,
     .param = EK34Param::kProgramKeygroupLevelModSource2},
    {.kind = Combo,
     .rect = {102, 101, 138, 115},
     .entries = sModSourceNames,
     .count = 15,
     .param = EK34Param::kProgramKeygroupLevelModSource3},
    {.kind = Pot, .rect = {208, 39, 236, 67}, .low = 0, .high = 100, .param = EK34Param::kFilterCutoff},
    {.kind = Pot, .rect = {251, 39, 279, 67}, .low = 0, .high = 15, .param = EK34Param::kFilterResonance},
    {.kind = Pot, .rect = {294, 39, 322, 67}, .low = -36, .high = 36, .param = EK34Param::kFilterKeyTrack},
    {.kind = Combo, .rect = {334, 46, 370, 58}, .entries = sFilterGains, .count = 6, .param = EK34Param::kFilterGain},
    {.kind = Pot, .rect = {208, 124, 236, 152}, .low = -100, .high = 100, .param = EK34Param::kFilterEnvAmount},
    {.kind = Pot, .rect = {251, 124, 279, 152}, .low = -100, .high = 100, .param = EK34Param::kFilterModAmount1},
    {.kind = Pot, .rect = {294, 124, 322, 152}, .low = -100, .high = 100, .param = EK34Param::kFilterModAmount2},
    {.kind = Pot, .rect = {337, 124, 365, 152}, .low = -100, .high = 100, .param = EK34Param::kFilterModAmount3},
    {.kind = Combo,
     .rect = {248, 101, 284, 115},
     .entries = sModSourceNames,
     .count = 15,
     .param = EK34Param::kProgramFilterModSource1},
    {.kind = Combo,
     .rect = {291, 101, 327, 115},
     .entries = sModSourceNames,
     .count = 15,
     .param = EK34Param::kProgramFilterModSource2},
    {.kind = Combo,
     .rect = {334, 101, 370, 115},
     .entries = sModSourceNames,
     .count = 15,
     .param = EK34Param::kProgramFilterModSource3},
    {.kind = Combo, .rect = {256, 86, 324, 100}, .entries = sFilterTypes, .count = 26, .param = EK34Param::kFilterType},
};

// The true marks the page as needing a current keygroup: without one, an update leaves the
// controls as they are.
CK34ProgramFilterPage::CK34ProgramFilterPage(CSurfaceContainer* container, CRect rect, UINT bitmapId, CProgram* program)
    : CK34ProgramPage(container, rect, bitmapId, program, kRows, true) {}

}  // namespace VELMO_NS
