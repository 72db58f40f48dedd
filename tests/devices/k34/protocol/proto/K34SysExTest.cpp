// Requests of the older family, byte for byte against the frame layouts.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "HexBytes.h"
#include "protocol/CNorvQ7750SysEx.h"

using namespace k34;

namespace {

// Checks that request builders for a sampler's MIDI SysEx messages produce exact bytes, refuse bad
// input and respect the caller's buffer capacity. A table pairs builder calls with expected hex,
// and one parameterised test runs each entry at full size, one byte short and with a null buffer.
// Separate tests pin record message lengths, refused arguments, name handling, the short note
// message and the frame writer's two byte orders. Builders return the frame length, or 0 when they
// build nothing. All builder calls share this one object, and the expected bytes assume no call
// changes what a later one produces.
CNorvQ7750SysEx sx;

// Parses spaced hex text into bytes. Runs of blanks between bytes carry no meaning, so the long
// record bodies below can set their records apart with double spaces.
std::vector<uint8_t> Bytes(const std::string& hex) { return velmo::test::Hex(hex); }
// Gives the one text form in which frames are compared. A mismatch then prints as readable hex,
// but an expected string written out whole must match this spacing and letter case exactly.
std::string Hex(const uint8_t* p, size_t n) { return velmo::test::HexText(p, n); }

// Hex of a body as text, e.g. "Pad" -> "50 61 64".
std::string Txt(const std::string& t) { return Hex(reinterpret_cast<const uint8_t*>(t.data()), t.size()); }

// The expected frame of a body: header with index 0 and device 0x20, the body, the checksum
// (sum of the body, since both index bytes are 0) when asked, F7.
std::string Frame(const std::string& body, bool chk) {
  // The body is parsed and later printed again by Hex, so the grouping blanks in a table entry
  // disappear before the comparison.
  std::vector<uint8_t> b = Bytes(body);
  // The last two header bytes are the index, high 7 bits first. Table entries leave the index at
  // its default of 0, so these bytes add nothing to the checksum. An entry with another index
  // could not use this helper unchanged.
  std::vector<uint8_t> f = {0xF0, 0x47, 0x5E, 0x20, 0x00, 0x00};
  // Only body bytes are summed: F0, the two bytes after it and the device byte stay out. For body
  // 0A 06 01 48 the sum is 0x59, the checksum in the SelectProgram200 entry.
  unsigned sum = 0;
  for (uint8_t x : b) {
    f.push_back(x);
    sum += x;
  }
  // The mask keeps the checksum a legal 7-bit data byte. A long name easily passes 127: a hundred
  // 'f' characters alone add up to 10200. Messages that carry no checksum pass chk as false, and
  // F7 then follows the body directly.
  if (chk) f.push_back(static_cast<uint8_t>(sum & 0x7F));
  f.push_back(0xF7);
  return Hex(f.data(), f.size());
}

using Build = std::function<int(uint8_t*, size_t)>;
// One table entry: a call that can be repeated and the frame it must give. The call is stored
// instead of its output because the test runs it against three different buffers.
struct Case {
  // Also becomes the test's name suffix, so it must be unique in the table and use only letters,
  // digits and underscores, as GoogleTest demands. It is a bare pointer and has to refer to a
  // string literal or other text that outlives the run.
  const char* name;
  // Takes a buffer and its capacity, and returns the bytes written or 0. It runs long after
  // Cases() has returned, so whatever it needs from that function must be captured by value.
  Build build;
  // Complete frame from F0 to F7 in the text form of Hex, usually made by Frame.
  std::string expected;
};
// The case by its name (its builder's bytes would change from run to run).
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

// Input for the program record message. It sits at namespace scope, so the table's lambda and the
// length test can both use it without capturing it.
const std::array<int32_t, kProgramValueCount> kProg = [] {
  std::array<int32_t, kProgramValueCount> a{};
  // Element i holds i + 1, so a data byte tells which element it came from: record 41 carries 0x11
  // = 17, which is element 16. A swapped pair of elements would therefore show in the frame.
  for (size_t i = 0; i < a.size(); ++i) a[i] = static_cast<int32_t>(i) + 1;
  // A signed value goes out as a sign byte, 1 for negative, then its magnitude: -5 gives 43 01 05
  // 00.
  a[18] = -5;   // 0x43 signed
  // The sign byte stays 0 and the magnitude stops at 127, giving 31 00 7F 00. Masking would have
  // sent 200 & 0x7F = 0x48 instead.
  a[13] = 200;  // 0x31 signed, magnitude saturated
  // An unsigned value has no sign byte, so the limited value comes straight after the record's op:
  // 20 7F 00 00.
  a[0] = 300;   // 0x20 unsigned, saturated
  return a;
}();

// Builds the table that the parameterised test runs through. To cover another request, add an
// entry with a unique name, a lambda and its frame; the capacity and null buffer checks then apply
// to it without further code.
std::vector<Case> Cases() {
  using B = uint8_t*;
  // Exactly the limit for a limited name field, so this one must arrive whole.
  const std::string name58(58, 'a');
  // The letter changes right at the limit of 58. A correct cut leaves only 'b' characters, and a
  // cut even one place late would put a 'c' into the frame.
  const std::string name70 = std::string(58, 'b') + std::string(12, 'c');
  // One array feeds both LFO messages: elements 0 to 12 go into the first and 13 to 25 into the
  // second. With i + 10 as the value, the first frame starts at 0x0A and the second at 0x17 = 23,
  // which is element 13.
  const std::array<int32_t, kLfoValueCount> lfo = [] {
    std::array<int32_t, kLfoValueCount> a{};
    for (size_t i = 0; i < a.size(); ++i) a[i] = static_cast<int32_t>(i) + 10;
    // The sixth value of the first LFO, sent as sign and magnitude: 57 01 01 07.
    a[5] = -7;
    // The same field for the second LFO, 13 elements further on: 57 02 01 08. Making both negative
    // proves that each message reads its own half.
    a[18] = -8;
    return a;
  }();
  // One array supplies all six keygroup record messages, each taking its own stretch: the first
  // reads elements 0 to 2, the second 3 to 10, the third 11 to 19, and so on up to element 47 =
  // 0x2F.
  std::array<int32_t, kKeygroupValueCount> kg{};
  // Values equal their index, so the data bytes name the element directly. They also show where
  // records are not sent in array order: in the fourth message element 21 (0x15) comes last, after
  // element 27 (0x1B).
  for (size_t i = 0; i < kg.size(); ++i) kg[i] = static_cast<int32_t>(i);
  // One element packs both range limits, low key in the lower 7 bits and high key above them: 36 +
  // 96 * 128 = 12324. The builder splits it into records 04 24 and 05 60, and its last argument
  // decides which of the two goes first.
  kg[0] = 36 | (96 << 7);  // low key 36, high key 96
  // Opens the second keygroup message as 10 01 0C 00: sign byte 1, then magnitude 12.
  kg[3] = -12;
  // Far above one data byte, so record 20 carries 7F. That record also comes after the one for
  // element 14, not first as its op number might suggest.
  kg[15] = 100000;  // 32-bit field sent saturated
  // Values are index + 1 again, but the zone frame does not follow array order: element 10 is sent
  // before element 9, and element 8 closes the message. Element 11, with value 12, has no record
  // in the expected frame.
  std::array<int32_t, kZoneValueCount> zone{};
  for (size_t i = 0; i < zone.size(); ++i) zone[i] = static_cast<int32_t>(i) + 1;
  // Sent as sign and magnitude: after op 02 and zone number 3 come 01 03.
  zone[0] = -3;
  // Its magnitude needs two data bytes, which makes this the only five-byte record in the message:
  // 0A 03 01 02 2C. Code that steps through zone records in fours must allow for it.
  zone[8] = -300;  // 14-bit signed: 1, 300 >> 7 = 2, 300 & 0x7F = 0x2C
  // The usual value here would be 14. The value 9 is free for it because element 8, which would
  // have held 9, is overwritten above, so 9 still points to a single element.
  zone[13] = 9;    // keygroup flag word under op 0x0D
  // The second byte is too large for a data byte and must come out as 7F. With a count of 1 the
  // zone message ignores it and fills that place with 00.
  const uint8_t two[2] = {1, 200};
  // Three data bytes make the five-byte zone record. The table also passes a count of 4 with this
  // array; the frame then holds the lead-in alone, so none of the data is sent. The keygroup
  // message sends all three bytes even with a count of 1.
  const uint8_t three[3] = {4, 5, 6};

  // Item numbers travel as two 7-bit bytes, high part first. Many entries use numbers above 127 to
  // exercise both: 200 is 01 48, 300 is 02 2C and 1000 is 07 68. Prefer such values in new
  // entries, because 129 gives 01 01 and cannot reveal swapped bytes. The flag given to Frame is
  // part of the layout: PartPan carries a checksum while PartLevel does not, and the still-alive
  // request has one only when switched on.
  return {
      // Requests written out whole, byte for byte as the unit takes them.
      {"GetProgramCount", [](B b, size_t c) { return sx.MakeGetProgramCountMsg(b, c); },
       "F0 47 5E 20 00 00 0A 10 1A F7"},
      {"SelectProgram200", [](B b, size_t c) { return sx.MakeSelectProgramMsg(b, c, 200); },
       "F0 47 5E 20 00 00 0A 06 01 48 59 F7"},
      {"EnableChecksumsOff", [](B b, size_t c) { return sx.MakeEnableChecksumsMsg(b, c, 0); },
       "F0 47 5E 20 00 00 00 04 00 F7"},
      {"EnableChecksumsOn", [](B b, size_t c) { return sx.MakeEnableChecksumsMsg(b, c, 1); },
       "F0 47 5E 20 00 00 00 04 01 05 F7"},
      // Unit control.
      {"UnitControl1", [](B b, size_t c) { return sx.MakeUnitControl1Msg(b, c, 0); }, Frame("00 01 00", true)},
      {"RequestBracket", [](B b, size_t c) { return sx.MakeRequestBracketMsg(b, c, 1); }, Frame("00 03 01", true)},
      {"StillAliveOn", [](B b, size_t c) { return sx.MakeStillAliveMsg(b, c, 1); }, Frame("00 07 01", true)},
      {"StillAliveOff", [](B b, size_t c) { return sx.MakeStillAliveMsg(b, c, 0); }, Frame("00 07 00", false)},
      // System.
      {"GetOSVersion", [](B b, size_t c) { return sx.MakeGetOSVersionMsg(b, c); }, Frame("02 00", true)},
      {"GetOSSubVersion", [](B b, size_t c) { return sx.MakeGetOSSubVersionMsg(b, c); }, Frame("02 01", true)},
      {"SetUnitName", [](B b, size_t c) { return sx.MakeSetUnitNameMsg(b, c, "Studio A"); },
       Frame("02 02 " + Txt("Studio A") + " 00", true)},
      {"SetUnitNameEmpty", [](B b, size_t c) { return sx.MakeSetUnitNameMsg(b, c, ""); }, Frame("02 02 00", true)},
      {"GetUnitName", [](B b, size_t c) { return sx.MakeGetUnitNameMsg(b, c); }, Frame("02 03", true)},
      {"GetUnitValue", [](B b, size_t c) { return sx.MakeGetUnitValueMsg(b, c); }, Frame("02 04", true)},
      {"SetPlayMode", [](B b, size_t c) { return sx.MakeSetPlayModeMsg(b, c, 3); }, Frame("02 10 03", true)},
      {"SetPanelLock", [](B b, size_t c) { return sx.MakeSetPanelLockMsg(b, c, 1); }, Frame("02 11 01", true)},
      {"GetPlayMode", [](B b, size_t c) { return sx.MakeGetPlayModeMsg(b, c); }, Frame("02 20", true)},
      {"GetPanelLock", [](B b, size_t c) { return sx.MakeGetPanelLockMsg(b, c); }, Frame("02 21", true)},
      {"GetFreeWaveMem", [](B b, size_t c) { return sx.MakeGetFreeWaveMemMsg(b, c); }, Frame("02 30", true)},
      {"GetFreeCPUMem", [](B b, size_t c) { return sx.MakeGetFreeCPUMemMsg(b, c); }, Frame("02 31", true)},
      {"DeleteAll", [](B b, size_t c) { return sx.MakeDeleteAllMsg(b, c); }, Frame("02 32", true)},
      // Programs.
      {"NewProgramTrimAndCap", [](B b, size_t c) { return sx.MakeNewProgramMsg(b, c, "Kick   ", 120); },
       Frame("0A 03 63 " + Txt("Kick") + " 00", true)},
      {"NewProgramBlanksOnly", [](B b, size_t c) { return sx.MakeNewProgramMsg(b, c, "   ", 4); },
       Frame("0A 03 04 20 00", true)},
      {"NewProgramCutThenTrim",
       [](B b, size_t c) { return sx.MakeNewProgramMsg(b, c, std::string(57, 'p') + "  xyz", 1); },
       Frame("0A 03 01 " + Txt(std::string(57, 'p')) + " 00", true)},
      {"SelectProgramByName", [](B b, size_t c) { return sx.MakeSelectProgramByNameMsg(b, c, "Bass\t "); },
       Frame("0A 05 " + Txt("Bass") + " 00", true)},
      {"DeleteCurrentProgram", [](B b, size_t c) { return sx.MakeDeleteCurrentProgramMsg(b, c); },
       Frame("0A 08", true)},
      {"RenameCurrentProgram58", [name58](B b, size_t c) { return sx.MakeRenameCurrentProgramMsg(b, c, name58); },
       Frame("0A 09 " + Txt(name58) + " 00", true)},
      {"RenameCurrentProgram70Cut", [name70](B b, size_t c) { return sx.MakeRenameCurrentProgramMsg(b, c, name70); },
       Frame("0A 09 " + Txt(name70.substr(0, 58)) + " 00", true)},
      {"GetCurrentProgram", [](B b, size_t c) { return sx.MakeGetCurrentProgramMsg(b, c); }, Frame("0A 12", true)},
      {"GetCurrentProgramName", [](B b, size_t c) { return sx.MakeGetCurrentProgramNameMsg(b, c); },
       Frame("0A 13", true)},
      {"GetKeygroupCount", [](B b, size_t c) { return sx.MakeGetKeygroupCountMsg(b, c, 300); },
       Frame("2A 02 2C 14", true)},
      {"ItemParamTwoBytes", [two](B b, size_t c) { return sx.MakeItemParamMsg(b, c, 300, 0x23, two, 2); },
       Frame("2A 02 2C 23 01 7F", false)},
      {"ItemParamNoData", [](B b, size_t c) { return sx.MakeItemParamMsg(b, c, 1, 0x0B, nullptr, 0); },
       Frame("2A 00 01 0B", false)},
      // Multis.
      {"SetNewMultiParts", [](B b, size_t c) { return sx.MakeSetNewMultiPartsMsg(b, c, 16); }, Frame("0C 01 10", true)},
      {"CreateMulti", [](B b, size_t c) { return sx.MakeCreateMultiMsg(b, c, "Live Set"); },
       Frame("0C 02 " + Txt("Live Set") + " 00", true)},
      {"SelectMulti", [](B b, size_t c) { return sx.MakeSelectMultiMsg(b, c, 129); }, Frame("0C 06 01 01", true)},
      {"DeleteCurrentMulti", [](B b, size_t c) { return sx.MakeDeleteCurrentMultiMsg(b, c); }, Frame("0C 08", true)},
      {"RenameCurrentMulti", [](B b, size_t c) { return sx.MakeRenameCurrentMultiMsg(b, c, "M2"); },
       Frame("0C 30 " + Txt("M2") + " 00", true)},
      {"GetMultiCount", [](B b, size_t c) { return sx.MakeGetMultiCountMsg(b, c); }, Frame("0C 40", true)},
      {"GetCurrentMulti", [](B b, size_t c) { return sx.MakeGetCurrentMultiMsg(b, c); }, Frame("0C 42", true)},
      {"GetMultiProgNum", [](B b, size_t c) { return sx.MakeGetMultiProgNumMsg(b, c, 129); },
       Frame("2C 01 01 41", true)},
      {"GetMultiName", [](B b, size_t c) { return sx.MakeGetMultiNameMsg(b, c, 129); }, Frame("2C 01 01 43", true)},
      {"GetPartCount", [](B b, size_t c) { return sx.MakeGetPartCountMsg(b, c, 129); }, Frame("2C 01 01 44", true)},
      {"GetAllParts", [](B b, size_t c) { return sx.MakeGetAllPartsMsg(b, c, 129); }, Frame("2C 01 01 48", true)},
      {"GetPartProgramName", [](B b, size_t c) { return sx.MakeGetPartProgramNameMsg(b, c, 129, 5); },
       Frame("2C 01 01 45 05", false)},
      {"GetPartValues", [](B b, size_t c) { return sx.MakeGetPartValuesMsg(b, c, 129, 5); },
       Frame("2C 01 01 47 05", false)},
      {"PartProgram", [](B b, size_t c) { return sx.MakePartProgramMsg(b, c, 129, 5, 300); },
       Frame("2C 01 01 32 05 02 2C", false)},
      {"PartProgramByName", [](B b, size_t c) { return sx.MakePartProgramByNameMsg(b, c, 1, 2, "Pad"); },
       Frame("2C 00 01 33 02 " + Txt("Pad") + " 00", false)},
      {"PartNoProgram", [](B b, size_t c) { return sx.MakePartNoProgramMsg(b, c, 1, 2); },
       Frame("2C 00 01 34 02", false)},
      {"PartMidiChannel", [](B b, size_t c) { return sx.MakePartMidiChannelMsg(b, c, 129, 3, 9); },
       Frame("2C 01 01 10 03 09", true)},
      {"PartMute", [](B b, size_t c) { return sx.MakePartMuteMsg(b, c, 129, 3, 1); }, Frame("2C 01 01 11 03 01", true)},
      {"PartSolo", [](B b, size_t c) { return sx.MakePartSoloMsg(b, c, 129, 3, 1); }, Frame("2C 01 01 12 03 01", true)},
      {"PartLevelNoChecksum", [](B b, size_t c) { return sx.MakePartLevelMsg(b, c, 129, 3, 100); },
       Frame("2C 01 01 13 03 64", false)},
      {"PartLevelSaturated", [](B b, size_t c) { return sx.MakePartLevelMsg(b, c, 129, 3, 200); },
       Frame("2C 01 01 13 03 7F", false)},
      {"PartOutput", [](B b, size_t c) { return sx.MakePartOutputMsg(b, c, 129, 3, 2); },
       Frame("2C 01 01 14 03 02", true)},
      {"PartPan", [](B b, size_t c) { return sx.MakePartPanMsg(b, c, 129, 3, 64); }, Frame("2C 01 01 15 03 40", true)},
      {"PartFXChannel", [](B b, size_t c) { return sx.MakePartFXChannelMsg(b, c, 129, 3, 1); },
       Frame("2C 01 01 16 03 01", true)},
      {"PartFXLevelNoChecksum", [](B b, size_t c) { return sx.MakePartFXLevelMsg(b, c, 129, 3, 80); },
       Frame("2C 01 01 17 03 50", false)},
      {"PartFineTune", [](B b, size_t c) { return sx.MakePartFineTuneMsg(b, c, 129, 3, 50); },
       Frame("2C 01 01 18 03 32", true)},
      {"PartTranspose", [](B b, size_t c) { return sx.MakePartTransposeMsg(b, c, 129, 3, 36); },
       Frame("2C 01 01 19 03 24", true)},
      {"PartLowNote", [](B b, size_t c) { return sx.MakePartLowNoteMsg(b, c, 129, 3, 21); },
       Frame("2C 01 01 1A 03 15", true)},
      {"PartHighNote", [](B b, size_t c) { return sx.MakePartHighNoteMsg(b, c, 129, 3, 108); },
       Frame("2C 01 01 1B 03 6C", true)},
      // Samples.
      {"SelectSample", [](B b, size_t c) { return sx.MakeSelectSampleMsg(b, c, 1000); }, Frame("0E 06 07 68", true)},
      {"DeleteCurrentSample", [](B b, size_t c) { return sx.MakeDeleteCurrentSampleMsg(b, c); }, Frame("0E 08", true)},
      {"RenameSampleLatin1", [](B b, size_t c) { return sx.MakeRenameCurrentSampleMsg(b, c, "Caf\xC9"); },
       Frame("0E 09 " + Txt("Caf_") + " 00", true)},
      {"RenameSampleUtf8",
       [](B b, size_t c) { return sx.MakeRenameCurrentSampleMsg(b, c, "Caf\xC3\xA9 \xF0\x9F\x8E\xB9"); },
       Frame("0E 09 " + Txt("Caf_ _") + " 00", true)},
      {"GetSampleCount", [](B b, size_t c) { return sx.MakeGetSampleCountMsg(b, c); }, Frame("0E 10", true)},
      {"GetSampleName", [](B b, size_t c) { return sx.MakeGetSampleNameMsg(b, c, 1000); }, Frame("0E 11 07 68", true)},
      {"GetCurrentSampleIndex", [](B b, size_t c) { return sx.MakeGetCurrentSampleIndexMsg(b, c); },
       Frame("0E 13", true)},
      {"StartSampleAudition", [](B b, size_t c) { return sx.MakeStartSampleAuditionMsg(b, c, 1000); },
       Frame("2E 07 68 0A", true)},
      {"StopSampleAudition", [](B b, size_t c) { return sx.MakeStopSampleAuditionMsg(b, c, 1000); },
       Frame("2E 07 68 0B", true)},
      {"SetSampleRootNote", [](B b, size_t c) { return sx.MakeSetSampleRootNoteMsg(b, c, 1000, 60); },
       Frame("2E 07 68 22 3C", true)},
      {"SetSampleSemitoneNeg", [](B b, size_t c) { return sx.MakeSetSampleSemitoneMsg(b, c, 2, -3); },
       Frame("2E 00 02 23 01 03", true)},
      {"SetSampleSemitoneZero", [](B b, size_t c) { return sx.MakeSetSampleSemitoneMsg(b, c, 2, 0); },
       Frame("2E 00 02 23 01 00", true)},
      {"SetSampleSemitonePos", [](B b, size_t c) { return sx.MakeSetSampleSemitoneMsg(b, c, 2, 5); },
       Frame("2E 00 02 23 00 05", true)},
      {"SetSampleCentMin", [](B b, size_t c) { return sx.MakeSetSampleCentMsg(b, c, 2, -128); },
       Frame("2E 00 02 24 01 7F", true)},
      {"SetSamplePlaybackMode", [](B b, size_t c) { return sx.MakeSetSamplePlaybackModeMsg(b, c, 2, 3); },
       Frame("2E 00 02 28 03", true)},
      {"GetSampleInfo", [](B b, size_t c) { return sx.MakeGetSampleInfoMsg(b, c, 1000); }, Frame("2E 07 68 34", true)},
      {"GetSampleSettings", [](B b, size_t c) { return sx.MakeGetSampleSettingsMsg(b, c, 1000); },
       Frame("2E 07 68 4B", true)},
      // Scenes, MIDI files and set lists.
      {"SelectScene", [](B b, size_t c) { return sx.MakeSelectSceneMsg(b, c, 130); }, Frame("14 06 01 02", true)},
      {"DeleteCurrentScene", [](B b, size_t c) { return sx.MakeDeleteCurrentSceneMsg(b, c); }, Frame("14 08", true)},
      {"RenameScene70Cut", [name70](B b, size_t c) { return sx.MakeRenameCurrentSceneMsg(b, c, name70); },
       Frame("14 09 " + Txt(name70.substr(0, 58)) + " 00", true)},
      {"GetSceneCount", [](B b, size_t c) { return sx.MakeGetSceneCountMsg(b, c); }, Frame("14 10", true)},
      {"GetSceneName", [](B b, size_t c) { return sx.MakeGetSceneNameMsg(b, c, 130); }, Frame("14 11 01 02", true)},
      {"SelectMidiFile", [](B b, size_t c) { return sx.MakeSelectMidiFileMsg(b, c, 130); }, Frame("16 06 01 02", true)},
      {"DeleteCurrentMidiFile", [](B b, size_t c) { return sx.MakeDeleteCurrentMidiFileMsg(b, c); },
       Frame("16 08", true)},
      {"RenameCurrentMidiFile", [](B b, size_t c) { return sx.MakeRenameCurrentMidiFileMsg(b, c, "Song"); },
       Frame("16 09 " + Txt("Song") + " 00", true)},
      {"GetMidiFileCount", [](B b, size_t c) { return sx.MakeGetMidiFileCountMsg(b, c); }, Frame("16 10", true)},
      {"GetMidiFileName", [](B b, size_t c) { return sx.MakeGetMidiFileNameMsg(b, c, 130); },
       Frame("16 11 01 02", true)},
      {"GetSetListCount", [](B b, size_t c) { return sx.MakeGetSetListCountMsg(b, c); }, Frame("16 20", true)},
      {"GetSetListName", [](B b, size_t c) { return sx.MakeGetSetListNameMsg(b, c, 130); }, Frame("16 21 01 02", true)},
      {"DeleteSetList", [](B b, size_t c) { return sx.MakeDeleteSetListMsg(b, c, 130); }, Frame("16 22 01 02", true)},
      {"RenameSetList", [](B b, size_t c) { return sx.MakeRenameSetListMsg(b, c, 130, "Gig"); },
       Frame("16 23 01 02 " + Txt("Gig") + " 00", true)},
      // Front panel.
      {"PanelKeyUp110", [](B b, size_t c) { return sx.MakePanelKeyMsg(b, c, 110, 0); }, Frame("20 02 6E", true)},
      {"PanelKeyDown64", [](B b, size_t c) { return sx.MakePanelKeyMsg(b, c, 64, 1); }, Frame("20 01 40", true)},
      {"PanelWheelMinus12", [](B b, size_t c) { return sx.MakePanelWheelMsg(b, c, -12); }, Frame("20 03 01 08", true)},
      {"PanelWheel5", [](B b, size_t c) { return sx.MakePanelWheelMsg(b, c, 5); }, Frame("20 03 00 05", true)},
      {"PanelChar", [](B b, size_t c) { return sx.MakePanelCharMsg(b, c, 'A'); }, Frame("20 04 41", true)},
      // Disks.
      {"RescanDisks", [](B b, size_t c) { return sx.MakeRescanDisksMsg(b, c); }, Frame("10 01", true)},
      {"SelectDrive", [](B b, size_t c) { return sx.MakeSelectDriveMsg(b, c, 200); }, Frame("10 02 01 48", true)},
      {"TestDrive", [](B b, size_t c) { return sx.MakeTestDriveMsg(b, c, 200); }, Frame("10 03 01 48", true)},
      {"GetDriveCount", [](B b, size_t c) { return sx.MakeGetDriveCountMsg(b, c); }, Frame("10 04", true)},
      {"GetDriveList", [](B b, size_t c) { return sx.MakeGetDriveListMsg(b, c); }, Frame("10 05", true)},
      {"EjectDrive", [](B b, size_t c) { return sx.MakeEjectDriveMsg(b, c, 200, 1); }, Frame("10 0D 01 48 01", true)},
      {"GetFolderCount", [](B b, size_t c) { return sx.MakeGetFolderCountMsg(b, c); }, "F0 47 5E 20 00 00 10 10 20 F7"},
      {"GetFolderList", [](B b, size_t c) { return sx.MakeGetFolderListMsg(b, c); }, Frame("10 12", true)},
      {"OpenFolderEmpty", [](B b, size_t c) { return sx.MakeOpenFolderMsg(b, c, ""); },
       "F0 47 5E 20 00 00 10 13 00 23 F7"},
      {"OpenFolder70Cut", [name70](B b, size_t c) { return sx.MakeOpenFolderMsg(b, c, name70); },
       Frame("10 13 " + Txt(name70.substr(0, 58)) + " 00", true)},
      {"ParentFolder", [](B b, size_t c) { return sx.MakeParentFolderMsg(b, c); }, Frame("10 14", true)},
      {"LoadFolder", [](B b, size_t c) { return sx.MakeLoadFolderMsg(b, c, "KITS"); },
       Frame("10 15 " + Txt("KITS") + " 00", true)},
      {"CreateFolder", [](B b, size_t c) { return sx.MakeCreateFolderMsg(b, c, "NEW"); },
       Frame("10 16 " + Txt("NEW") + " 00", true)},
      {"DeleteFolder", [](B b, size_t c) { return sx.MakeDeleteFolderMsg(b, c, "OLD"); },
       Frame("10 17 " + Txt("OLD") + " 00", true)},
      {"RenameFolder", [](B b, size_t c) { return sx.MakeRenameFolderMsg(b, c, "A", "B"); },
       Frame("10 18 41 00 42 00", true)},
      {"GetFileCount", [](B b, size_t c) { return sx.MakeGetFileCountMsg(b, c); }, Frame("10 20", true)},
      {"GetFileList", [](B b, size_t c) { return sx.MakeGetFileListMsg(b, c); }, Frame("10 22", true)},
      {"GetFileInfo", [](B b, size_t c) { return sx.MakeGetFileInfoMsg(b, c, 300); }, Frame("10 23 02 2C", true)},
      {"FindFileLong", [](B b, size_t c) { return sx.MakeFindFileMsg(b, c, std::string(100, 'f')); },
       Frame("10 24 " + Txt(std::string(100, 'f')) + " 00", true)},
      {"RenameFile", [](B b, size_t c) { return sx.MakeRenameFileMsg(b, c, "A.WAV", "B.WAV"); },
       Frame("10 28 " + Txt("A.WAV") + " 00 " + Txt("B.WAV") + " 00", true)},
      {"Delete", [](B b, size_t c) { return sx.MakeDeleteMsg(b, c, "X.NVP"); },
       Frame("10 29 " + Txt("X.NVP") + " 00", true)},
      {"LoadFile", [](B b, size_t c) { return sx.MakeLoadFileMsg(b, c, "X.NVP", 0); },
       Frame("10 2A " + Txt("X.NVP") + " 00", true)},
      {"LoadFileWithDeps", [](B b, size_t c) { return sx.MakeLoadFileMsg(b, c, "X.NVP", 1); },
       Frame("10 2B " + Txt("X.NVP") + " 00", true)},
      {"SaveItem", [](B b, size_t c) { return sx.MakeSaveItemMsg(b, c, 300, 2, 1, 0); },
       Frame("10 2C 02 2C 02 01 00", true)},
      {"SaveItems", [](B b, size_t c) { return sx.MakeSaveItemsMsg(b, c, 0, 1, 0); }, Frame("10 2D 00 01 00", true)},
      {"AuditionFileStart", [](B b, size_t c) { return sx.MakeAuditionFileMsg(b, c, 300, 1); },
       Frame("10 30 02 2C", true)},
      {"AuditionFileStop", [](B b, size_t c) { return sx.MakeAuditionFileMsg(b, c, 300, 0); },
       Frame("10 31 02 2C", true)},
      // Program records.
      {"ProgramRecords", [](B b, size_t c) { return sx.MakeProgramRecordsMsg(b, c, kProg, 300); },
       Frame("3C 02 2C  43 01 05 00  41 11 00 00  42 12 00 00  40 10 00 00  31 00 7F 00  71 01 1A 00  "
             "72 01 1B 00  72 02 1C 00  72 03 1D 00  70 01 18 00  70 02 19 00  0D 1E 00 00  44 16 00 00  "
             "20 7F 00 00  23 01 00 08  23 02 00 09  22 01 03 00  22 02 04 00  25 01 00 0A  25 02 00 0B  "
             "25 03 00 0C  24 01 05 00  24 02 06 00  24 03 07 00  21 00 02 00  45 14 00 00  46 15 00 00  "
             "47 17 00 00  30 00 0D 00  32 0F 00 00",
             false)},
      {"LFO1Records", [lfo](B b, size_t c) { return sx.MakeLFO1RecordsMsg(b, c, lfo, 1); },
       Frame("3C 00 01  50 01 0A 00  51 01 0B 00  52 01 0C 00  53 01 0D 00  56 01 0E 00  57 01 01 07  "
             "58 01 10 00  59 01 00 11  5A 01 12 00  5B 01 00 13  54 01 14 00  5C 01 15 00  5D 01 16 00",
             false)},
      {"LFO2Records", [lfo](B b, size_t c) { return sx.MakeLFO2RecordsMsg(b, c, lfo, 1); },
       Frame("3C 00 01  50 02 17 00  51 02 18 00  52 02 19 00  53 02 1A 00  56 02 1B 00  57 02 01 08  "
             "58 02 1D 00  59 02 00 1E  5A 02 1F 00  5B 02 00 20  55 02 21 00  5E 02 22 00  5F 02 23 00",
             false)},
      {"ProgramRequest", [](B b, size_t c) { return sx.MakeProgramRequestMsg(b, c, 300); },
       Frame("3C 02 2C  28 00 00 00  29 00 00 00  2A 01 00 00  2B 01 00 00  2A 02 00 00  2B 02 00 00  "
             "2C 01 00 00  2D 01 00 00  2C 02 00 00  2D 02 00 00  2C 03 00 00  2D 03 00 00  74 01 00 00  "
             "74 02 00 00  75 01 00 00  76 01 00 00  76 02 00 00  76 03 00 00  15 01 00 00",
             false)},
      {"ProgramRequest2", [](B b, size_t c) { return sx.MakeProgramRequest2Msg(b, c, 300); },
       Frame("3C 02 2C  38 00 00 00  39 00 00 00  3A 00 00 00", false)},
      {"ProgramRequest3", [](B b, size_t c) { return sx.MakeProgramRequest3Msg(b, c, 300); },
       Frame("3C 02 2C  48 00 00 00  49 00 00 00  4A 00 00 00  4B 00 00 00  4C 00 00 00  4D 00 00 00  "
             "4E 00 00 00  4F 00 00 00",
             false)},
      {"GetProgNum", [](B b, size_t c) { return sx.MakeGetProgNumMsg(b, c, 300); },
       Frame("3C 02 2C 11 01 00 00", false)},
      {"SetProgNum", [](B b, size_t c) { return sx.MakeSetProgNumMsg(b, c, 300, 42); },
       Frame("3C 02 2C 0A 01 2A 00", false)},
      // Keygroup records.
      {"KeygroupParam", [three](B b, size_t c) { return sx.MakeKeygroupParamMsg(b, c, 300, 0, 0x05, three, 1); },
       Frame("3A 02 2C 00 05 04 05 06", false)},
      {"KeygroupRequest1", [](B b, size_t c) { return sx.MakeKeygroupRequest1Msg(b, c, 300, 2); },
       Frame("3A 02 2C 02  0A 00 00 00  0B 00 00 00  0C 00 00 00  0F 00 00 00", false)},
      {"KeygroupRequest6", [](B b, size_t c) { return sx.MakeKeygroupRequest6Msg(b, c, 300, 2); },
       Frame("3A 02 2C 02  68 01 00 00  68 02 00 00  68 03 00 00  68 04 00 00  69 01 00 00  6A 00 00 00  "
             "69 04 00 00  6C 04 00 00  6B 01 00 00  6B 02 00 00  6B 03 00 00  6B 04 00 00",
             false)},
      {"KeygroupRecords1LowFirst", [kg](B b, size_t c) { return sx.MakeKeygroupRecords1Msg(b, c, 300, 2, kg, 1); },
       Frame("3A 02 2C 02  04 24 00 00  05 60 00 00  06 01 00 00  09 02 00 00", false)},
      {"KeygroupRecords1HighFirst", [kg](B b, size_t c) { return sx.MakeKeygroupRecords1Msg(b, c, 300, 2, kg, 0); },
       Frame("3A 02 2C 02  05 60 00 00  04 24 00 00  06 01 00 00  09 02 00 00", false)},
      {"KeygroupRecords2", [kg](B b, size_t c) { return sx.MakeKeygroupRecords2Msg(b, c, 300, 2, kg); },
       Frame("3A 02 2C 02  10 01 0C 00  11 00 04 00  12 05 00 00  07 06 00 00  13 01 00 07  13 02 00 08  "
             "14 01 00 09  08 0A 00 00",
             false)},
      {"KeygroupRecords3", [kg](B b, size_t c) { return sx.MakeKeygroupRecords3Msg(b, c, 300, 2, kg); },
       Frame("3A 02 2C 02  21 0B 00 00  22 0C 00 00  23 00 0D 00  25 0E 00 00  20 7F 00 00  37 00 10 00  "
             "24 01 00 11  24 02 00 12  24 03 00 13",
             false)},
      {"KeygroupRecords4", [kg](B b, size_t c) { return sx.MakeKeygroupRecords4Msg(b, c, 300, 2, kg); },
       Frame("3A 02 2C 02  30 14 00 00  32 16 00 00  33 17 00 00  34 18 00 00  35 00 19 00  36 00 1A 00  "
             "38 00 1B 00  31 00 15 00",
             false)},
      {"KeygroupRecords5", [kg](B b, size_t c) { return sx.MakeKeygroupRecords5Msg(b, c, 300, 2, kg); },
       Frame("3A 02 2C 02  50 1C 00 00  52 1E 00 00  53 1F 00 00  54 20 00 00  55 00 21 00  56 00 22 00  "
             "57 00 23 00  51 00 1D 00",
             false)},
      {"KeygroupRecords6", [kg](B b, size_t c) { return sx.MakeKeygroupRecords6Msg(b, c, 300, 2, kg); },
       Frame("3A 02 2C 02  60 01 24 00  60 02 25 00  60 03 26 00  60 04 27 00  61 01 00 28  61 04 00 2A  "
             "62 00 29 00  64 04 00 2B  63 01 2C 00  63 02 2D 00  63 03 2E 00  63 04 2F 00",
             false)},
      // Zone records.
      {"ZoneSampleName", [](B b, size_t c) { return sx.MakeZoneSampleNameMsg(b, c, 300, 2, 4, "Snare"); },
       Frame("38 02 2C 02 01 04 " + Txt("Snare") + " 00", false)},
      {"ZoneSampleName32NoNul",
       [](B b, size_t c) {
         // Filled to the last byte and left without a NUL, like a fixed-width name field. The
         // array is made inside the lambda because the string_view below only points to it and
         // does not own the text.
         char field[32];
         for (char& ch : field) ch = 'z';
         // The explicit length keeps the view from searching for a NUL that is not there. The
         // builder has to add the terminator itself, hence the 00 after 32 letters in the expected
         // frame.
         return sx.MakeZoneSampleNameMsg(b, c, 1, 1, 1, std::string_view(field, 32));
       },
       Frame("38 00 01 01 01 01 " + Txt(std::string(32, 'z')) + " 00", false)},
      {"ZoneRequest", [](B b, size_t c) { return sx.MakeZoneRequestMsg(b, c, 300, 2, 3); },
       Frame("38 02 2C 02  22 03 00 00  23 03 00 00  24 03 00 00  25 03 00 00  26 03 00 00  27 03 00 00  "
             "28 03 00 00  29 03 00 00  2A 03 00 00  2B 03 00 00  2C 03 00 00  2D 03 00 00  2E 03 00 00  "
             "21 03 00 00",
             false)},
      {"ZoneSampleNameRequest", [](B b, size_t c) { return sx.MakeZoneSampleNameRequestMsg(b, c, 300, 2, 3); },
       Frame("38 02 2C 02 21 03 00 00", false)},
      {"ZoneRecords", [zone](B b, size_t c) { return sx.MakeZoneRecordsMsg(b, c, 300, 2, 3, zone); },
       Frame("38 02 2C 02  02 03 01 03  03 03 02 00  04 03 03 00  05 03 00 04  06 03 00 05  07 03 00 06  "
             "08 03 07 00  09 03 08 00  0B 03 0B 00  0C 03 0A 00  0D 03 09 00  0E 03 0D 00  0A 03 01 02 2C",
             false)},
      {"ZoneParamCount1", [two](B b, size_t c) { return sx.MakeZoneParamMsg(b, c, 300, 2, 3, 0x08, two, 1); },
       Frame("38 02 2C 02 08 03 01 00", false)},
      {"ZoneParamCount2", [two](B b, size_t c) { return sx.MakeZoneParamMsg(b, c, 300, 2, 3, 0x08, two, 2); },
       Frame("38 02 2C 02 08 03 01 7F", false)},
      {"ZoneParamCount3", [three](B b, size_t c) { return sx.MakeZoneParamMsg(b, c, 300, 2, 3, 0x0A, three, 3); },
       Frame("38 02 2C 02 0A 03 04 05 06", false)},
      {"ZoneParamCount4LeadInOnly",
       [three](B b, size_t c) { return sx.MakeZoneParamMsg(b, c, 300, 2, 3, 0x0A, three, 4); },
       Frame("38 02 2C 02", false)},
  };
}

// Needs no set-up of its own; it only ties the test below to the Case type, and each run receives
// one table entry.
class K34Request : public ::testing::TestWithParam<Case> {};

// Each request against its layout; then the same request into a buffer one byte too small
// must build nothing and write nothing past the capacity.
TEST_P(K34Request, BytesAndCapacity) {
  const Case& c = GetParam();
  // The filler 0xAA has its top bit set, so a body byte the builder skipped would also fail the
  // data byte check below. The longest frame in the table is 130 bytes, so 512 never limits this
  // first call.
  std::vector<uint8_t> buf(512, 0xAA);
  const int n = c.build(buf.data(), buf.size());
  // Must stop the test on failure, since n is converted to size_t and used for sizes from here on.
  ASSERT_GT(n, 0);
  EXPECT_EQ(Hex(buf.data(), static_cast<size_t>(n)), c.expected);
  // MIDI allows only bytes below 0x80 between F0 and F7. The loop leaves out the three opening
  // bytes and the closing F7, and checks the layout rule apart from the expected text, which could
  // itself contain a mistyped byte.
  for (int i = 3; i < n - 1; ++i) EXPECT_LT(buf[i], 0x80) << "body byte " << i;

  // The memory really is larger than the capacity reported to the builder. An overrun therefore
  // lands in the test's own filler, where it can be seen, and does not damage the heap.
  std::vector<uint8_t> small(static_cast<size_t>(n) + 8, 0xAA);
  // One byte short is the tightest case: a 10-byte frame is offered 9 bytes, so there is no room
  // for F7 and the result must be 0.
  EXPECT_EQ(c.build(small.data(), static_cast<size_t>(n) - 1), 0);
  // Checks the 9 filler bytes from the reported capacity onwards. Bytes before it are not
  // examined, so a builder may leave a partial frame there, and callers must go by the returned 0.
  for (size_t i = static_cast<size_t>(n) - 1; i < small.size(); ++i) EXPECT_EQ(small[i], 0xAA);
  // A null buffer is refused even when the stated capacity would be enough.
  EXPECT_EQ(c.build(nullptr, 512), 0);
}

// The generator uses the entry's name in place of a running number, so a single request can be
// picked with a test filter and keeps its test name when entries are added above it.
INSTANTIATE_TEST_SUITE_P(All, K34Request, ::testing::ValuesIn(Cases()),
                         [](const ::testing::TestParamInfo<Case>& i) { return std::string(i.param.name); });

// Pins the sizes as plain numbers. Program frames have 10 fixed bytes: six of header, the op, two
// for the program and F7. Keygroup and zone frames have 11, as the keygroup number is added. The
// rest is four bytes a record, with one five-byte exception among the zone records.
TEST(K34RequestLength, RecordMessagesHaveTheirFixedLengths) {
  std::vector<uint8_t> b(512);
  // Zeroed arrays are enough here, because a record takes the same room whatever its value.
  const std::array<int32_t, kLfoValueCount> lfo{};
  const std::array<int32_t, kKeygroupValueCount> kg{};
  const std::array<int32_t, kZoneValueCount> zone{};
  const size_t cap = b.size();
  // 30 records: 10 + 30 * 4 = 130.
  EXPECT_EQ(sx.MakeProgramRecordsMsg(b.data(), cap, kProg, 1), 130);
  // 13 records, one for each value of a single LFO: 10 + 13 * 4 = 62.
  EXPECT_EQ(sx.MakeLFO1RecordsMsg(b.data(), cap, lfo, 1), 62);
  EXPECT_EQ(sx.MakeProgramRequestMsg(b.data(), cap, 1), 86);
  EXPECT_EQ(sx.MakeProgramRequest2Msg(b.data(), cap, 1), 22);
  EXPECT_EQ(sx.MakeProgramRequest3Msg(b.data(), cap, 1), 42);
  // 26 records, as many as both LFO record messages have together. This request has no table
  // entry, so only its length is checked.
  EXPECT_EQ(sx.MakeLFORequestMsg(b.data(), cap, 1), 114);
  EXPECT_EQ(sx.MakeGetProgNumMsg(b.data(), cap, 1), 14);
  // This and the next three keygroup requests are checked by length alone; the table holds only
  // the first and the sixth. 43 bytes are 11 + 8 * 4, and 47 bytes hold nine records.
  EXPECT_EQ(sx.MakeKeygroupRequest2Msg(b.data(), cap, 1, 1), 43);
  EXPECT_EQ(sx.MakeKeygroupRequest3Msg(b.data(), cap, 1, 1), 47);
  EXPECT_EQ(sx.MakeKeygroupRequest4Msg(b.data(), cap, 1, 1), 43);
  EXPECT_EQ(sx.MakeKeygroupRequest5Msg(b.data(), cap, 1, 1), 43);
  EXPECT_EQ(sx.MakeKeygroupRecords1Msg(b.data(), cap, 1, 1, kg, 1), 27);
  EXPECT_EQ(sx.MakeKeygroupRecords3Msg(b.data(), cap, 1, 1, kg), 47);
  EXPECT_EQ(sx.MakeZoneRequestMsg(b.data(), cap, 1, 1, 1), 67);
  // Twelve records of four bytes and one of five: 11 + 48 + 5 = 64.
  EXPECT_EQ(sx.MakeZoneRecordsMsg(b.data(), cap, 1, 1, 1, zone), 64);
  // The five-byte record takes positions 58 to 62. These two checks read what the zone message
  // left in the shared buffer, so no other build may come between them and that call.
  EXPECT_EQ(b[62], 0x00);  // the five-byte record ends right before F7
  EXPECT_EQ(b[63], 0xF7);
}

// Arguments a message does not accept build nothing: a masked address would act on another item.
TEST(K34RequestRefused, OutOfRangeArgumentsAndMissingData) {
  // Left unfilled, since this test looks only at returned lengths.
  uint8_t b[256];
  const std::array<int32_t, kKeygroupValueCount> kg{};
  const uint8_t d[3] = {1, 2, 3};
  // Item numbers have 14 bits. Masked to that width, 16384 would become 0 and select the first
  // program, so the builder returns 0.
  EXPECT_EQ(sx.MakeSelectProgramMsg(b, sizeof b, 16384), 0);
  // The largest number that fits, 127 * 128 + 127, still builds: six header bytes, two of op, two
  // of number, the checksum and F7 make 12.
  EXPECT_EQ(sx.MakeSelectProgramMsg(b, sizeof b, 16383), 12);
  EXPECT_EQ(sx.MakeGetKeygroupCountMsg(b, sizeof b, 20000), 0);
  // A part number has one data byte, so 128 is the first that does not fit.
  EXPECT_EQ(sx.MakePartMuteMsg(b, sizeof b, 1, 128, 1), 0);
  // Ops are data bytes too, and 0x80 would break the frame.
  EXPECT_EQ(sx.MakeItemParamMsg(b, sizeof b, 1, 0x80, d, 1), 0);
  // Null data is refused only when the count promises some; the table's ItemParamNoData entry
  // passes null with a count of 0 and gets a frame.
  EXPECT_EQ(sx.MakeItemParamMsg(b, sizeof b, 1, 0x20, nullptr, 1), 0);
  EXPECT_EQ(sx.MakeKeygroupParamMsg(b, sizeof b, 1, 1, 0x04, nullptr, 3), 0);
  EXPECT_EQ(sx.MakeZoneParamMsg(b, sizeof b, 1, 1, 1, 0x08, nullptr, 2), 0);
  // Zone numbers follow the address rule and are refused when too large, whereas values such as a
  // part level of 200 are limited to 127 and sent.
  EXPECT_EQ(sx.MakeZoneSampleNameMsg(b, sizeof b, 1, 1, 200, "x"), 0);
  // Panel keys run from 64 to 110. The table builds both ends, and this line and the next try the
  // numbers just outside them.
  EXPECT_EQ(sx.MakePanelKeyMsg(b, sizeof b, 63, 1), 0);
  EXPECT_EQ(sx.MakePanelKeyMsg(b, sizeof b, 111, 1), 0);
  // A wheel message carries a direction and an amount, so a move of 0 is refused while -12 and 5
  // are built.
  EXPECT_EQ(sx.MakePanelWheelMsg(b, sizeof b, 0), 0);
  // A single panel character outside ASCII is refused; it is not replaced by '_' as it would be in
  // a name.
  EXPECT_EQ(sx.MakePanelCharMsg(b, sizeof b, 0xE9), 0);
  // The record builders number keygroups from 1, so all six must refuse 0. MakeKeygroupParamMsg
  // differs: the table shows it accepting 0. A further builder needs its own case as well as a
  // higher loop limit, because n starts at the value the check expects.
  for (int which = 1; which <= 6; ++which) {
    int n = 0;
    switch (which) {
      case 1: n = sx.MakeKeygroupRecords1Msg(b, sizeof b, 1, 0, kg, 1); break;
      case 2: n = sx.MakeKeygroupRecords2Msg(b, sizeof b, 1, 0, kg); break;
      case 3: n = sx.MakeKeygroupRecords3Msg(b, sizeof b, 1, 0, kg); break;
      case 4: n = sx.MakeKeygroupRecords4Msg(b, sizeof b, 1, 0, kg); break;
      case 5: n = sx.MakeKeygroupRecords5Msg(b, sizeof b, 1, 0, kg); break;
      case 6: n = sx.MakeKeygroupRecords6Msg(b, sizeof b, 1, 0, kg); break;
    }
    EXPECT_EQ(n, 0) << "records " << which << " for keygroup 0";
  }
  // Index and device id outside their fields.
  EXPECT_EQ(sx.MakeGetProgramCountMsg(b, sizeof b, 16384, 0), 0);
  // The trailing arguments are the frame index and then the device id. 32 is too large for the
  // device field, and it is refused because a shortened id would address another unit.
  EXPECT_EQ(sx.MakeGetProgramCountMsg(b, sizeof b, 0, 32), 0);
}

// Names: limited fields are cut to 58 characters, unlimited ones are written whole or, when
// the buffer cannot hold them, refused; the caller's text is never changed.
TEST(K34RequestNames, CutRefuseAndEncode) {
  // 80 bytes are chosen to separate the two kinds of name: a limited field always fits, as its
  // frame has at most 69 bytes, while an unlimited one can run out of room.
  uint8_t b[80];
  std::string seventy(70, 'n');
  // The 70 characters are cut to 58: header 6, op bytes 2, name 58, NUL, checksum and F7 make 69.
  EXPECT_EQ(sx.MakeRenameCurrentSceneMsg(b, sizeof b, seventy), 69);
  EXPECT_EQ(seventy.size(), 70u);
  // The name starts at position 8, so its 58th character is at 65 and the NUL follows at 66. Both
  // checks read the frame of the first rename, so they must stay ahead of the next call that
  // writes to b.
  EXPECT_EQ(b[65], 'n');
  EXPECT_EQ(b[66], 0x00);
  // 59 is the shortest name that gets cut, and it gives the same length as 70.
  EXPECT_EQ(sx.MakeRenameCurrentSceneMsg(b, sizeof b, std::string(59, 'n')), 69);
  // An empty name is valid and leaves just the terminator: 6 + 2 + 1 + checksum + F7 = 11.
  EXPECT_EQ(sx.MakeRenameCurrentSceneMsg(b, sizeof b, ""), 11);

  // 80 bytes hold an unlimited name of 69 characters (11 + 69), not 70.
  EXPECT_EQ(sx.MakeDeleteMsg(b, sizeof b, std::string(69, 'f')), 80);
  // Needs 81 bytes. The name is refused and not cut, since a shortened file name could match a
  // different file.
  EXPECT_EQ(sx.MakeDeleteMsg(b, sizeof b, std::string(70, 'f')), 0);
  // Two names have 12 fixed bytes, one more than a single name because of the second NUL. 12 + 40
  // + 40 = 92 does not fit in 80, though either name alone would.
  EXPECT_EQ(sx.MakeRenameFileMsg(b, sizeof b, std::string(40, 'a'), std::string(40, 'b')), 0);
  std::vector<uint8_t> big(400);
  // Neither name is cut at 58 here: 355 characters plus 12 fixed bytes give a frame of 367.
  EXPECT_EQ(sx.MakeRenameFileMsg(big.data(), big.size(), std::string(255, 'a'), std::string(100, 'b')), 12 + 355);

  // Every name field turns non-ASCII characters into '_' and stops at an embedded NUL.
  EXPECT_EQ(CNorvQ7750SysEx::UnitName("Gr\xC3\xBC\xC3\x9F"
                                      "e"),
            "Gr__e");
  // The length of 5 is needed to get the NUL and the letters after it into the string; without it
  // the string would already end at "ab" and the test would prove nothing.
  EXPECT_EQ(CNorvQ7750SysEx::UnitName(std::string("ab\0cd", 5)), "ab");
  // None of these bytes forms a valid UTF-8 character, so each becomes its own '_'. The
  // replacement matters most for F7, which would end the SysEx message in the middle of a name.
  EXPECT_EQ(CNorvQ7750SysEx::UnitName("\xF7\x80\xFF"), "___");
  // The helper applies the limit of 58 itself, besides replacing characters and stopping at a NUL.
  EXPECT_EQ(CNorvQ7750SysEx::UnitName(std::string(80, 'x')).size(), 58u);
  // The three bytes of the euro sign count as one character and give one '_', while the stray F7
  // gives another. The name has 5 characters, and the frame 11 + 5 = 16 bytes.
  const int n = sx.MakeCreateMultiMsg(b, sizeof b,
                                      "\xE2\x82\xAC"
                                      "uro\xF7");
  ASSERT_EQ(n, 16);
  EXPECT_EQ(Hex(b, 16), Frame("0C 02 " + Txt("_uro_") + " 00", true));
  // A text of blanks only keeps one blank, so a program named "   " is sent as 20 00 and not as an
  // empty name. Trimming happens after the cut to 58: 57 letters, two blanks and "xyz" first lose
  // everything past one blank, then that blank as well. Text that was empty stays empty.
  EXPECT_EQ(TrimTrailingSpaces(" \t"), " ");
  EXPECT_EQ(TrimTrailingSpaces(""), "");
}

// The note message is the exception to the frame layout: 00 in place of the device byte, no index,
// no checksum and no closing F7. Code that looks for F7 to find its end would run on, so the
// returned length is the only guide.
TEST(K34RequestNote, SevenBytesWithoutF7) {
  uint8_t b[16];
  // Only the low four bits of the channel are used: 0x13 gives 3, and the status byte becomes
  // 0x93. Note 60 is 3C and velocity 100 is 64.
  ASSERT_EQ(sx.MakeNoteOnMsg(b, sizeof b, 60, 100, 0x13), 7);
  EXPECT_EQ(Hex(b, 7), "F0 47 5E 00 93 3C 64");
  // Note and velocity are limited to 0 to 127, not refused: 300 becomes 7F and -1 becomes 00.
  ASSERT_EQ(sx.MakeNoteOnMsg(b, sizeof b, 300, -1, 0), 7);
  EXPECT_EQ(Hex(b, 7), "F0 47 5E 00 90 7F 00");
  // One byte less than the message needs, so nothing is built, as with the longer frames.
  EXPECT_EQ(sx.MakeNoteOnMsg(b, 6, 60, 100, 0), 0);
}

}  // namespace

namespace {

// The frame writer with the newer family's settings: numbers low 7 bits first, a saved item
// named by a 28-bit handle (the example frame of the newer family's save request).
TEST(OlderProtocolDialects, NewerFamilyByteOrder) {
  uint8_t b[64];
  // The writer fills b from the start as its calls are made, so they must follow the order of the
  // frame: Header, Op, the numbers and values, Checksum if wanted, and End last, which adds F7 and
  // returns the length.
  OlderSysExWriter w(b, sizeof b, kW26Dialect);
  w.Header(0, 0, 0x10);
  w.Op(0x2C);
  // 28 bits go out as four 7-bit bytes. With the low part first, 5 is 05 00 00 00.
  w.Number28(5);
  w.Value(2);
  w.Value(0);
  w.Value(0);
  // Adds the sum of what has been written so far: 10 + 2C + 05 + 02 = 43 in hex. It must come
  // after the last value, or that value would be missing from the sum.
  w.Checksum();
  const int n = w.End();
  // Six header bytes, the two op bytes, four of handle, three values, the checksum and F7.
  ASSERT_EQ(n, 17);
  EXPECT_EQ(Hex(b, 17), "F0 47 5E 20 00 00 10 2C 05 00 00 00 02 00 00 43 F7");

  OlderSysExWriter v(b, sizeof b, kW26Dialect);
  // A nonzero index shows that the byte order applies to the header as well: 200 is written 48 01
  // here.
  v.Header(200, 0, 0x10);
  v.Op(0x02);
  v.Number14(200);
  // Splits into 7-bit parts 05, 2F, 1B and 6F from the top, all different, so any wrong order
  // would show. This dialect sends them from the low end: 6F 1B 2F 05.
  v.Number28(0x0ABCDEF);
  v.Checksum();
  ASSERT_GT(v.End(), 0);
  // The checksum 62 includes the index bytes 48 and 01 but not the device byte 20: the sum is 354,
  // and 354 - 2 * 128 = 98 = 0x62.
  EXPECT_EQ(Hex(b, 16), "F0 47 5E 20 48 01 10 02 48 01 6F 1B 2F 05 62 F7");

  // The same index and handle in the other dialect come out high part first, 01 48 and 05 2F 1B
  // 6F. Checksum is not called, so F7 follows the handle directly and the frame has 12 bytes.
  OlderSysExWriter k(b, sizeof b, kK34Dialect);
  k.Header(200, 0, 0x10);
  k.Number28(0x0ABCDEF);
  ASSERT_GT(k.End(), 0);
  EXPECT_EQ(Hex(b, 12), "F0 47 5E 20 01 48 10 05 2F 1B 6F F7");

  OlderSysExWriter big(b, sizeof b, kW26Dialect);
  big.Header(0, 0, 0x10);
  // 2 to the power of 28, the first number that four 7-bit bytes cannot hold.
  big.Number28(0x10000000);
  // The writer remembers the number it could not take, and the failure comes out here as a length
  // of 0. Callers can therefore make the whole chain of calls and test only the result of End.
  EXPECT_EQ(big.End(), 0);
}

}  // namespace
