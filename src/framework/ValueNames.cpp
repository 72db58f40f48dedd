/*
 * Holds the wording behind enumerated settings in two forms: std::string arrays, which a
 * CValueNames can wrap, and plain character arrays, which TableText can index. In both, a
 * setting's value selects the entry directly, so inserting or reordering an entry changes the text
 * of existing values. Several settings appear in both forms or in variants with different
 * numbering, so an index is valid only for the table it was made for. Including the header first
 * gives these const arrays external linkage; without its extern declarations they would be private
 * to this source.
 */
#include "framework/ValueNames.h"

// Relies on Get for the range check, so a missing table and a value past the end both end in the
// same empty string.
const std::string& CValueNames::Text(uint64_t value) const {
  // Static because the method returns a reference: a local or temporary string would be gone when
  // the caller reads it.
  static const std::string kEmpty;
  const std::string* s = Get(value);
  return s ? *s : kEmpty;
}

// The std::string tables are built during start-up, so static initialisers in other sources must
// not depend on their contents; the character tables further down are constant-initialised and
// have no such order problem.
const std::string sLFOWaveNames[6] = {"TRIANGLE", "SINE", "SQUARE", "SAWUP", "SAWDOWN", "RANDOM"};
const std::string sFilterTypeNames[36] = {
    "OFF",        "2-POLE LP",  "2-POLE LP+", "4-POLE LP", "4-POLE LP+", "6-POLE LP", "2-POLE BP",  "2-POLE BP+",
    "4-POLE BP",  "4-POLE BP+", "6-POLE BP",  "1-POLE HP", "1-POLE HP+", "2-POLE HP", "2-POLE HP+", "4-POLE HP",
    "4-POLE HP+", "6-POLE HP",  "LO<>HI",     "LO<>BAND",  "BAND<>HI",   "NOTCH 1",   "NOTCH 2",    "NOTCH 3",
    "WIDE NOTCH", "BI-NOTCH",   "PEAK 1",     "PEAK 2",    "PEAK 3",     "WIDE PEAK", "BI-PEAK",    "PHASER 1",
    "PHASER 2",   "BI-PHASE",   "VOWELISER",  "TRIPLE"};
// Numbered independently of the 36 filter types: value 3 is "1HP" here but "4-POLE LP" there.
const std::string sShortFilterNames[8] = {"OFF", "2LP", "1BP", "1HP", "2HP", "NOTCH 1", "EQ", "EQ+"};
// Entry n reads 6 * n dB, so value 5 gives "30dB".
const std::string sGainNames[6] = {"0dB", "6dB", "12dB", "18dB", "24dB", "30dB"};
const std::string sOffOnNames[2] = {"OFF", "ON"};
const std::string sCurveNames[3] = {"LIN", "EXP", "LOG"};
const std::string sVelProgNames[2] = {"VEL", "PROG"};
const std::string sSingleAbsRelNames[3] = {"SINGLE", "ABS", "REL"};
// "MULTI" takes value 0, so "OFF" is 1 here and a zero does not mean off.
const std::string sMultiOffABCDNames[8] = {"MULTI", "OFF", "A", "B", "C", "D", "AB", "CD"};
const std::string sNoteTriggerNames[3] = {"NOTE ON", "NOTE OFF", "TOGGLE"};
const std::string sProgramTypeNames[2] = {"KEYGROUP", "DRUM"};
const std::string sModelNames[3] = {"W2", "W6", "RVT7740"};
const std::string sVoiceStealNames[2] = {"QUIETEST", "OLDEST"};
const std::string sNormalHeldNames[2] = {"NORMAL", "HELD"};
const std::string sTimeRateNames[2] = {"TIME", "RATE"};
const std::string sPortaGlissNames[2] = {"PORTA", "GLISS"};
const std::string sOffPitchLoopNames[3] = {"OFF", "PITCH", "LOOP"};
// "LOOP" is 1 and "ONE SHOT" is 2, whereas the longer loop-mode tables below put one shot at 1.
const std::string sLoopModeNames[3] = {"NO LOOP", "LOOP", "ONE SHOT"};
const std::string sRamVirtualNames[2] = {"RAM", "VIRTUAL"};
const std::string sLoopReleaseNames[2] = {"LOOP IN REL", "LOOP UNTIL REL"};
const std::string sLowNormHighHoldNames[4] = {"LOW", "NORM", "HIGH", "HOLD"};
// Values 0 to 4 are fractions; from value 5 on the number shown is the value minus 4, so 5 gives
// "1" and 68 gives "64".
const std::string sTempoSyncNames[69] = {
    "1/8", "1/6", "1/4", "1/3", "1/2", "1",  "2",  "3",  "4",  "5",  "6",  "7",  "8",  "9",  "10", "11", "12", "13",
    "14",  "15",  "16",  "17",  "18",  "19", "20", "21", "22", "23", "24", "25", "26", "27", "28", "29", "30", "31",
    "32",  "33",  "34",  "35",  "36",  "37", "38", "39", "40", "41", "42", "43", "44", "45", "46", "47", "48", "49",
    "50",  "51",  "52",  "53",  "54",  "55", "56", "57", "58", "59", "60", "61", "62", "63", "64"};

const char* const sLFOWaveText[6] = {"TRIANGLE", "SINE", "SQUARE", "SAWUP", "SAWDOWN", "RANDOM"};
const char* const sVelocityModText[2] = {"VELOCITY", "MODULATION"};
// "MULTI" comes first, then the pairs at 1 to 5, "L" and "R" at 6 and 7, and single outputs at 8
// to 15: output n is value n + 7.
const char* const sOutputText[16] = {"MULTI", "L-R", "1-2", "3-4", "5-6", "7-8", "L", "R",
                                     "1",     "2",   "3",   "4",   "5",   "6",   "7", "8"};
const char* const sContTrackText[2] = {"CONT", "TRACK"};
const char* const sSampleLoopText[4] = {"SAMPLE", "ONE SHOT", "NO LOOP", "LOOP"};
const char* const sGainText[6] = {"0dB", "6dB", "12dB", "18dB", "24dB", "30dB"};
// Same entries in the same order as sFilterTypeNames; a change to one has to be made in the other
// to keep the two forms in step.
const char* const sFilterTypeText[36] = {
    "OFF",        "2-POLE LP",  "2-POLE LP+", "4-POLE LP", "4-POLE LP+", "6-POLE LP", "2-POLE BP",  "2-POLE BP+",
    "4-POLE BP",  "4-POLE BP+", "6-POLE BP",  "1-POLE HP", "1-POLE HP+", "2-POLE HP", "2-POLE HP+", "4-POLE HP",
    "4-POLE HP+", "6-POLE HP",  "LO<>HI",     "LO<>BAND",  "BAND<>HI",   "NOTCH 1",   "NOTCH 2",    "NOTCH 3",
    "WIDE NOTCH", "BI-NOTCH",   "PEAK 1",     "PEAK 2",    "PEAK 3",     "WIDE PEAK", "BI-PEAK",    "PHASER 1",
    "PHASER 2",   "BI-PHASE",   "VOWELISER",  "TRIPLE"};
const char* const sTuningTableText[2] = {"Default", "Chromatic"};
const char* const sShortFilterText[8] = {"OFF", "2LP", "1BP", "1HP", "2HP", "NOTCH 1", "EQ", "EQ+"};
const char* const sMultiOffABCDText[8] = {"MULTI", "OFF", "A", "B", "C", "D", "AB", "CD"};
const char* const sLoopModeText[3] = {"NO LOOP", "LOOP", "ONE SHOT"};
const char* const sLoopModeLongText[6] = {"No Looping",    "One Shot",    "Loop in Rel",
                                          "Loop till Rel", "LIR->Retrig", "Play->Retrig"};
// The first six values match sLoopModeLongText in upper case; value 6, "AS SAMPLE", exists only in
// this longer table.
const char* const sLoopModeUpperText[7] = {"NO LOOPING",  "ONE SHOT",     "LOOP IN REL", "LOOP TILL REL",
                                           "LIR->RETRIG", "PLAY->RETRIG", "AS SAMPLE"};
// A subset with its own numbering: "PLAY->RETRIG" is 2 instead of 5 and "AS SAMPLE" is 3 instead
// of 6, so values need translating between this table and sLoopModeUpperText.
const char* const sLoopModeShortText[4] = {"NO LOOPING", "ONE SHOT", "PLAY->RETRIG", "AS SAMPLE"};
const char* const sLowNormHighHoldText[4] = {"LOW", "NORM", "HIGH", "HOLD"};
// After "MULTI", value n names outputs 2n - 1 and 2n: value 3 gives "5-6".
const char* const sStereoOutputText[9] = {"MULTI", "1-2", "3-4", "5-6", "7-8", "9-10", "11-12", "13-14", "15-16"};
// Zero-based values with one-based texts: value 0 reads "1" and value 15 reads "16".
const char* const sNumber16Text[16] = {"1", "2",  "3",  "4",  "5",  "6",  "7",  "8",
                                       "9", "10", "11", "12", "13", "14", "15", "16"};
const char* const sModSourceText[15] = {"NONE", "WHEEL", "BEND", "AFT",   "EXT",    "VEL",   "KBD", "LFO1",
                                        "LFO2", "A EG",  "F EG", "AX EG", "!WHEEL", "!BEND", "!EXT"};
// Leaves out ten of the 36 filter types, among them "OFF" and "TRIPLE". From "LO<>HI" on, an index
// here is the full index minus 9 (18 becomes 9); the earlier entries are also reordered, so no
// single offset converts them.
const char* const sFilterTypeShortListText[26] = {
    "2-POLE LP", "4-POLE LP",  "2-POLE LP+", "2-POLE BP", "4-POLE BP", "2-POLE BP+", "1-POLE HP",
    "2-POLE HP", "1-POLE HP+", "LO<>HI",     "LO<>BAND",  "BAND<>HI",  "NOTCH 1",    "NOTCH 2",
    "NOTCH 3",   "WIDE NOTCH", "BI-NOTCH",   "PEAK 1",    "PEAK 2",    "PEAK 3",     "WIDE PEAK",
    "BI-PEAK",   "PHASER 1",   "PHASER 2",   "BI-PHASE",  "VOWELISER"};
// Runs parallel to sTempoSyncNames: value 0 is "1/8" there and "8 cycles/beat" here, and value 6
// is "2" and "2 beats/cycle".
const char* const sTempoSyncText[69] = {
    "8 cycles/beat",  "6 cycles/beat",  "4 cycles/beat",  "3 cycles/beat",  "2 cycles/beat",  "1 cycle/beat",
    "2 beats/cycle",  "3 beats/cycle",  "4 beats/cycle",  "5 beats/cycle",  "6 beats/cycle",  "7 beats/cycle",
    "8 beats/cycle",  "9 beats/cycle",  "10 beats/cycle", "11 beats/cycle", "12 beats/cycle", "13 beats/cycle",
    "14 beats/cycle", "15 beats/cycle", "16 beats/cycle", "17 beats/cycle", "18 beats/cycle", "19 beats/cycle",
    "20 beats/cycle", "21 beats/cycle", "22 beats/cycle", "23 beats/cycle", "24 beats/cycle", "25 beats/cycle",
    "26 beats/cycle", "27 beats/cycle", "28 beats/cycle", "29 beats/cycle", "30 beats/cycle", "31 beats/cycle",
    "32 beats/cycle", "33 beats/cycle", "34 beats/cycle", "35 beats/cycle", "36 beats/cycle", "37 beats/cycle",
    "38 beats/cycle", "39 beats/cycle", "40 beats/cycle", "41 beats/cycle", "42 beats/cycle", "43 beats/cycle",
    "44 beats/cycle", "45 beats/cycle", "46 beats/cycle", "47 beats/cycle", "48 beats/cycle", "49 beats/cycle",
    "50 beats/cycle", "51 beats/cycle", "52 beats/cycle", "53 beats/cycle", "54 beats/cycle", "55 beats/cycle",
    "56 beats/cycle", "57 beats/cycle", "58 beats/cycle", "59 beats/cycle", "60 beats/cycle", "61 beats/cycle",
    "62 beats/cycle", "63 beats/cycle", "64 beats/cycle"};
const char* const sTimeRateText[2] = {"TIME", "RATE"};
// Not interchangeable with sLFOWaveText: "SINE" is 0 and "TRIANGLE" 1 here, the reverse of that
// table.
const char* const sLFOShapeText[9] = {"SINE", "TRIANGLE", "SQUARE",  "SQUAREUP", "SQUAREDOWN",
                                      "SAW",  "SAWUP",    "SAWDOWN", "RANDOM"};
const char* const sSyncText[2] = {"SYNC OFF", "SYNC ON"};
const char* const sZoneText[4] = {"ZONE 1", "ZONE 2", "ZONE 3", "ZONE 4"};
// The "reserved" entries hold the gaps open so that the named types keep their numbers, such as
// "Sample" at 8 and "Multi" at 12.
const char* const sFileTypeText[21] = {"SysEx",    "reserved", "System",   "reserved", "Midi",     "reserved",
                                       "reserved", "reserved", "Sample",   "reserved", "Program",  "reserved",
                                       "Multi",    "reserved", "reserved", "reserved", "reserved", "reserved",
                                       "reserved", "reserved", "reserved"};
// sOutputText without its first entry, so value n here equals value n + 1 there.
const char* const sOutputNoMultiText[15] = {"L-R", "1-2", "3-4", "5-6", "7-8", "L", "R", "1",
                                            "2",   "3",   "4",   "5",   "6",   "7", "8"};
// sMultiOffABCDText without "MULTI", which moves "OFF" to 0 and every later entry down by one.
const char* const sOffABCDText[7] = {"OFF", "A", "B", "C", "D", "AB", "CD"};
const char* const sGainText2[6] = {"0dB", "6dB", "12dB", "18dB", "24dB", "30dB"};
// Value v shows number v % 16 + 1, with "A" below 16 and "B" from 16 on: value 20 gives "5B".
const char* const sBankPadText[32] = {"1A",  "2A",  "3A",  "4A",  "5A",  "6A",  "7A",  "8A",  "9A",  "10A", "11A",
                                      "12A", "13A", "14A", "15A", "16A", "1B",  "2B",  "3B",  "4B",  "5B",  "6B",
                                      "7B",  "8B",  "9B",  "10B", "11B", "12B", "13B", "14B", "15B", "16B"};
const char* const sOffNumber32Text[33] = {"OFF", "1",  "2",  "3",  "4",  "5",  "6",  "7",  "8",  "9",  "10",
                                          "11",  "12", "13", "14", "15", "16", "17", "18", "19", "20", "21",
                                          "22",  "23", "24", "25", "26", "27", "28", "29", "30", "31", "32"};
// Only format number 0 reads "Unknown Format"; through TableText, a number of 9 or more gives an
// empty text instead.
const char* const sDiskFormatText[9] = {"Unknown Format", "MSDOS", "FAT32",  "ISO9660",   "Q7710",
                                        "Q7730",          "Emu",   "Roland", "EmptyDrive"};
