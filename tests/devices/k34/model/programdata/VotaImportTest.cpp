// A program file of the earlier editor sent to an older-family unit, end to end: the file is
// written from its layout, sent through the device, and every value the unit then receives is
// read back out of the frames (the program-change request, the program and LFO records, the
// keygroup records and the zone records with their sample names) and checked against one
// table of every value mapping, each expected value worked out by hand from the conversions.
// The inputs differ from row to row, so that a row that reads the wrong byte, uses the wrong
// conversion or lands in the wrong parameter gives a wrong value; the yes/no rows and the
// branches that one file cannot take at once get a second file.
#include <gtest/gtest.h>

#include <array>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "framework/CHub.h"
#include "model/CK34Device.h"
#include "protocol/CUSBConnect.h"
#include "FakeHost.h"
#include "FakeK34Unit.h"
#include "K34UnitFixture.h"
#include "TestEnv.h"
#include "platform/UsbTransport.h"
#include "devices/common/imports/ImportFiles.h"

using namespace k34;
using velmo::test::FakeK34Unit;
using Bytes = FakeK34Unit::Bytes;
using Header = std::array<uint8_t, 116>;
using Record = std::array<uint8_t, 192>;

namespace {

uint32_t HubCallback(e_VelmoAppCallBackMsg code, void* arg, void*) {
  velmo::test::LoadK34Plugin(code, arg);
  return 0;
}

uint8_t S8(int v) { return static_cast<uint8_t>(static_cast<int8_t>(v)); }
void Put16(uint8_t* at, int v) {
  at[0] = static_cast<uint8_t>(v & 0xFF);
  at[1] = static_cast<uint8_t>((v >> 8) & 0xFF);
}

// ---- What the unit received, by parameter ----

// A parameter as the records carry it: its set op and, for the ops that have one, the
// sub-index (LFO number, slot, zone).
using Key = std::pair<uint8_t, int>;
constexpr int kNoSub = -1;

// Program section 0x3C: which set ops carry a sub-index and which a signed value.
const std::set<uint8_t> kProgramSubOps = {0x0A, 0x22, 0x23, 0x24, 0x25, 0x70, 0x71, 0x72, 0x50, 0x51, 0x52, 0x53,
                                          0x54, 0x55, 0x56, 0x57, 0x58, 0x59, 0x5A, 0x5B, 0x5C, 0x5D, 0x5E, 0x5F};
const std::set<uint8_t> kProgramSignedOps = {0x21, 0x23, 0x25, 0x30, 0x31, 0x43, 0x57, 0x59, 0x5B};
// Keygroup section 0x3A.
const std::set<uint8_t> kKeygroupSubOps = {0x13, 0x14, 0x24, 0x60, 0x61, 0x63, 0x64};
const std::set<uint8_t> kKeygroupSignedOps = {0x10, 0x11, 0x13, 0x14, 0x23, 0x24, 0x31, 0x35, 0x36,
                                              0x37, 0x38, 0x51, 0x55, 0x56, 0x57, 0x61, 0x62, 0x64};
// Zone section 0x38 (every record names its zone).
const std::set<uint8_t> kZoneSignedOps = {0x02, 0x05, 0x06, 0x07};

int Signed(uint8_t sign, int magnitude) { return sign ? -magnitude : magnitude; }

struct Received {
  std::optional<int> progNum;
  std::map<Key, int> program;                        // program and LFO records
  std::map<int, std::map<Key, int>> keygroups;       // by keygroup number
  std::map<int, std::map<Key, int>> zones;           // by keygroup: (op, zone) -> value
  std::map<std::pair<int, int>, std::string> names;  // (keygroup, zone) -> sample name
};

// Reads the records of every frame for `program`; a later record of a parameter wins.
Received Decode(const std::vector<Bytes>& frames, unsigned program) {
  Received r;
  for (const Bytes& f : frames) {
    if (f.size() < 11 || f[0] != 0xF0 || f.back() != 0xF7) continue;
    const uint8_t section = f[6];
    if ((section != 0x3C && section != 0x3A && section != 0x38) || ((f[7] << 7) | f[8]) != int(program)) continue;
    const size_t end = f.size() - 1;
    if (section == 0x3C) {
      for (size_t i = 9; i + 4 <= end; i += 4) {
        const uint8_t op = f[i];
        const bool sub = kProgramSubOps.count(op) != 0, sign = kProgramSignedOps.count(op) != 0;
        const int value =
            sub ? (sign ? Signed(f[i + 2], f[i + 3]) : f[i + 2]) : (sign ? Signed(f[i + 1], f[i + 2]) : f[i + 1]);
        if (op == 0x0A) r.progNum = value;
        else r.program[{op, sub ? f[i + 1] : kNoSub}] = value;
      }
    } else if (section == 0x3A) {
      const int kg = f[9];
      for (size_t i = 10; i + 4 <= end; i += 4) {
        const uint8_t op = f[i];
        const bool sub = kKeygroupSubOps.count(op) != 0, sign = kKeygroupSignedOps.count(op) != 0;
        const int value =
            sub ? (sign ? Signed(f[i + 2], f[i + 3]) : f[i + 2]) : (sign ? Signed(f[i + 1], f[i + 2]) : f[i + 1]);
        r.keygroups[kg][{op, sub ? f[i + 1] : kNoSub}] = value;
      }
    } else {
      const int kg = f[9];
      if (f[10] == 0x01) {  // a zone's sample name
        r.names[{kg, f[11]}] = std::string(f.begin() + 12, std::find(f.begin() + 12, f.end(), 0));
        continue;
      }
      for (size_t i = 10; i + 4 <= end;) {
        const uint8_t op = f[i], zone = f[i + 1];
        if (op == 0x0A) {  // the five-byte record: sign, magnitude high 7 bits, low 7 bits
          if (i + 5 > end) break;
          r.zones[kg][{op, zone}] = Signed(f[i + 2], (f[i + 3] << 7) | f[i + 4]);
          i += 5;
          continue;
        }
        r.zones[kg][{op, zone}] = kZoneSignedOps.count(op) ? Signed(f[i + 2], f[i + 3]) : f[i + 2];
        i += 4;
      }
    }
  }
  return r;
}

// ---- The parameters, by their numbers ----

// Program parameter n and LFO parameter n: their set op and sub-index.
Key ProgramParam(int n) {
  static const Key keys[30] = {{0x20, kNoSub}, {0x21, kNoSub}, {0x22, 1},      {0x22, 2},      {0x24, 1},
                               {0x24, 2},      {0x24, 3},      {0x23, 1},      {0x23, 2},      {0x25, 1},
                               {0x25, 2},      {0x25, 3},      {0x30, kNoSub}, {0x31, kNoSub}, {0x32, kNoSub},
                               {0x40, kNoSub}, {0x41, kNoSub}, {0x42, kNoSub}, {0x43, kNoSub}, {0x45, kNoSub},
                               {0x46, kNoSub}, {0x44, kNoSub}, {0x47, kNoSub}, {0x70, 1},      {0x70, 2},
                               {0x71, 1},      {0x72, 1},      {0x72, 2},      {0x72, 3},      {0x0D, kNoSub}};
  return keys[n];
}
Key LfoParam(int n) {
  static const uint8_t lfo1[13] = {0x50, 0x51, 0x52, 0x53, 0x56, 0x57, 0x58, 0x59, 0x5A, 0x5B, 0x54, 0x5C, 0x5D};
  static const uint8_t lfo2[13] = {0x50, 0x51, 0x52, 0x53, 0x56, 0x57, 0x58, 0x59, 0x5A, 0x5B, 0x55, 0x5E, 0x5F};
  return n < 13 ? Key{lfo1[n], 1} : Key{lfo2[n - 13], 2};
}
// Keygroup parameter n (type 0, the key range, is two records: 0x04 low, 0x05 high).
Key KeygroupParam(int n) {
  static const Key keys[48] = {
      {0x04, kNoSub}, {0x06, kNoSub}, {0x09, kNoSub}, {0x10, kNoSub}, {0x11, kNoSub}, {0x12, kNoSub}, {0x07, kNoSub},
      {0x13, 1},      {0x13, 2},      {0x14, 1},      {0x08, kNoSub}, {0x21, kNoSub}, {0x22, kNoSub}, {0x23, kNoSub},
      {0x25, kNoSub}, {0x20, kNoSub}, {0x37, kNoSub}, {0x24, 1},      {0x24, 2},      {0x24, 3},      {0x30, kNoSub},
      {0x31, kNoSub}, {0x32, kNoSub}, {0x33, kNoSub}, {0x34, kNoSub}, {0x35, kNoSub}, {0x36, kNoSub}, {0x38, kNoSub},
      {0x50, kNoSub}, {0x51, kNoSub}, {0x52, kNoSub}, {0x53, kNoSub}, {0x54, kNoSub}, {0x55, kNoSub}, {0x56, kNoSub},
      {0x57, kNoSub}, {0x60, 1},      {0x60, 2},      {0x60, 3},      {0x60, 4},      {0x61, 1},      {0x62, kNoSub},
      {0x61, 4},      {0x64, 4},      {0x63, 1},      {0x63, 2},      {0x63, 3},      {0x63, 4}};
  return keys[n];
}
// Zone parameter n of zone z (1..4). Parameter 11 and the keygroup-wide flag word are both
// set to 0 and the zone records carry one of them under 0x0D.
Key ZoneParam(int n, int z) {
  static const uint8_t ops[12] = {0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x09, 0x0A, 0x0C, 0x0B, 0x0D};
  return {ops[n], z};
}

// One row of the conversion: the parameter and the value the unit must receive.
struct Row {
  const char* what;
  char block;  // 'P' program, 'L' LFO, 'K' keygroup, 'Z' zone (of `zone`)
  int param;
  int zone;  // 1..4 for zone rows
  int value;
};

// ---- The first file: every mapping ----

Header FirstHeader() {
  Header h{};
  h[15] = 9;                    // program-change number
  h[25] = 44;                   // level: (44 - 30) * 10 / 7 = 20
  h[26] = 25;                   // 25 * 10 / 7 = 35, and 25 mod 7 = 4 adds 1
  h[29] = 30;                   // T1(30) = 35
  h[30] = 40;                   // LFO 2 type 15
  h[31] = 41;                   // LFO 2 type 14
  h[33] = 15;                   // T1(15) = 22 + 7 * 5 / 10 = 25
  h[34] = 42;                   // LFO 1 type 2
  h[35] = 43;                   // LFO 1 type 1
  h[36] = 44;                   // LFO 1 type 11
  h[37] = 45;                   // LFO 1 type 12
  h[39] = 17;                   // program 15
  h[40] = S8(-13);              // program 18, signed
  h[41] = 33;                   // program 29
  h[59] = 0;                    // LFO 1 type 10 = 1
  Put16(&h[65], 2 * 256 + 77);  // tuning 589: 230 cents = 2 semitones and 30 cents
  h[72] = 6;                    // program 21
  h[73] = 19;                   // program 16
  h[74] = 1;                    // program 17
  h[76] = 3;                    // program 4: source 3
  h[77] = 11;                   // program 5: source 11 becomes 12
  h[78] = 14;                   // program 6: source 14 becomes 11
  h[79] = 5;                    // program 2
  h[80] = 4;                    // program 3
  h[81] = 4;                    // LFO 1 type 4
  h[82] = 12;                   // LFO 1 type 8: source 12 becomes 13
  h[83] = 6;                    // LFO 1 type 6
  h[84] = 10;                   // program 26; keygroup types 16 and 17 take the first amount's other form
  h[85] = 12;                   // program 27: 13
  h[86] = 8;                    // program 28
  h[87] = 9;                    // program 24
  h[88] = 13;                   // program 25: source 13 becomes 14
  h[89] = 23;                   // program 9
  h[90] = S8(-24);              // program 10
  h[91] = 25;                   // program 11
  h[92] = 21;                   // program 7
  h[93] = S8(-22);              // program 8
  h[94] = 26;                   // LFO 1 type 5
  h[95] = S8(-27);              // LFO 1 type 9
  h[96] = 28;                   // LFO 1 type 7
  h[97] = 3;                    // LFO 1 wave 3 becomes 8
  h[98] = 1;                    // LFO 2 wave 1 becomes 5
  h[102] = 1;                   // LFO 2 type 23 = 0
  h[110] = 80;                  // pitch: 129000 / (34600 - 334 * 80) = 16
  h[111] = 1;                   // program 20 = 0
  h[112] = 1;                   // program 19 = 1
  return h;
}

// A zone's 24 bytes: name, bytes 12 and 13, tuning, bytes 16 to 19.
void Zone(Record& r, int i, const std::string& name, int b12, int b13, int tuning, int b16, int b17, int b18, int b19) {
  uint8_t* z = r.data() + 34 + 24 * i;
  velmo::test::OldName(z, name);
  z[12] = static_cast<uint8_t>(b12);
  z[13] = static_cast<uint8_t>(b13);
  Put16(z + 14, tuning);
  z[16] = S8(b16);
  z[17] = S8(b17);
  z[18] = S8(b18);
  z[19] = static_cast<uint8_t>(b19);
}

Record FirstRecord(int low, int high) {
  Record r{};
  r[3] = static_cast<uint8_t>(low);
  r[4] = static_cast<uint8_t>(high);
  Put16(&r[5], -384);  // -150 cents: -1 semitone (halves toward zero) and -50 cents
  r[7] = 50;           // T2(50) = 60
  r[8] = S8(-7);
  r[12] = 25;       // T3(25) = 14 + 6 * 5 / 10 = 17
  r[13] = 45;       // T4(45) = 27 + 9 * 5 / 10 = 31
  r[14] = 35;       // T5(35) = 4 + 14 * 5 / 10 = 11
  r[15] = 55;       // T4(55) = 36 + 8 * 5 / 10 = 40
  r[16] = 12;       // minus Double: -24
  r[17] = S8(-9);   // minus Double: 18
  r[18] = 20;       // minus Double: -40
  r[19] = 15;       // Double: 30
  r[20] = 37;       // T10(37) = 33 + 5 * 2 / 5 = 35
  r[21] = 72;       // T11(72) = 78 + 3 * 2 / 5 = 79
  r[22] = 47;       // T8(47) = 45 + 5 * 2 / 5 = 47
  r[23] = 90;       // T9(90) = 84
  r[24] = S8(-11);  // minus Double: 22
  r[25] = 16;       // minus Double: -32
  r[26] = S8(-14);  // minus Double: 28
  r[27] = 66;
  r[30] = 1;
  Zone(r, 0, "ABC", 100, 20, 3 * 256 + 64, 35, -60, 20, 1);
  Zone(r, 1, "KICK", 90, 10, -512, -14, 44, -70, 4);
  Zone(r, 2, "SNARE 2", 127, 0, 0, 7, -100, 0, 0);
  Zone(r, 3, "OPENHIHAT#+.", 200, 150, -64, -49, 99, 45, 3);
  const uint8_t loopFlags[4] = {0, 1, 0, 5}, outputs[4] = {3, 0, 7, 9};
  const int offsets[4] = {1000, 200, 0, 300};
  for (int i = 0; i < 4; ++i) {
    r[132 + i] = loopFlags[i];
    r[136 + i] = outputs[i];
    Put16(&r[140 + 2 * i], offsets[i]);
  }
  r[149] = 12;
  r[150] = S8(-70);
  r[151] = 31;
  r[152] = S8(-41);
  r[153] = 52;
  r[154] = S8(-55);
  r[155] = 65;
  r[160] = 3;
  r[161] = 3;
  r[162] = 77;
  r[179] = 42;       // T6(42) = 44 + 3 * 2 / 5 = 45
  r[180] = 8;        // T8(8) = 5 + 6 * 3 / 5 = 8
  r[181] = 85;       // T7(85) = 90
  r[182] = 33;       // T8(33) = 30 + 5 * 3 / 5 = 33
  r[183] = 5;        // T7(5) = 18 * 5 / 10 = 9
  r[184] = 93;       // T8(93) = 91 + 5 * 3 / 5 = 94
  r[185] = 57;       // T9(57) = 58 + 4 * 2 / 5 = 59
  r[186] = 3;        // T8(3) = 5 * 3 / 5 = 3
  r[187] = S8(-19);  // minus Double: 38
  r[188] = 8;        // minus Double: -16
  r[189] = S8(-3);   // minus Double: 6
  r[190] = S8(-26);  // Double: -52
  return r;
}

// Every value of the first file, for keygroup 1 (keys 36..60); keygroup 2 differs only in its
// keys (5..84, the low key raised to 21).
const Row kFirstFile[] = {
    // Program parameters.
    {"level", 'P', 0, 0, 20},
    {"scaled amount", 'P', 1, 0, 36},
    {"source h79", 'P', 2, 0, 5},
    {"source h80", 'P', 3, 0, 4},
    {"source h76", 'P', 4, 0, 3},
    {"source h77 (11)", 'P', 5, 0, 12},
    {"source h78 (14)", 'P', 6, 0, 11},
    {"amount h92", 'P', 7, 0, 21},
    {"amount h93", 'P', 8, 0, -22},
    {"amount h89", 'P', 9, 0, 23},
    {"amount h90", 'P', 10, 0, -24},
    {"amount h91", 'P', 11, 0, 25},
    {"tuning semitones", 'P', 12, 0, 2},
    {"tuning cents", 'P', 13, 0, 30},
    {"fixed 1", 'P', 14, 0, 1},
    {"h39", 'P', 15, 0, 17},
    {"h73", 'P', 16, 0, 19},
    {"h74", 'P', 17, 0, 1},
    {"h40 signed", 'P', 18, 0, -13},
    {"h112", 'P', 19, 0, 1},
    {"not h111", 'P', 20, 0, 0},
    {"h72", 'P', 21, 0, 6},
    {"pitch", 'P', 22, 0, 16},
    {"fixed 7", 'P', 23, 0, 7},
    {"source h87", 'P', 24, 0, 9},
    {"source h88 (13)", 'P', 25, 0, 14},
    {"source h84", 'P', 26, 0, 10},
    {"source h85 (12)", 'P', 27, 0, 13},
    {"source h86", 'P', 28, 0, 8},
    {"h41", 'P', 29, 0, 33},
    // LFO parameters.
    {"LFO 1 T1(h33)", 'L', 0, 0, 25},
    {"LFO 1 h35", 'L', 1, 0, 43},
    {"LFO 1 h34", 'L', 2, 0, 42},
    {"LFO 1 wave 3", 'L', 3, 0, 8},
    {"LFO 1 source h81", 'L', 4, 0, 4},
    {"LFO 1 amount h94", 'L', 5, 0, 26},
    {"LFO 1 source h83", 'L', 6, 0, 6},
    {"LFO 1 amount h96", 'L', 7, 0, 28},
    {"LFO 1 source h82 (12)", 'L', 8, 0, 13},
    {"LFO 1 amount h95", 'L', 9, 0, -27},
    {"LFO 1 h59 is 0", 'L', 10, 0, 1},
    {"LFO 1 h36", 'L', 11, 0, 44},
    {"LFO 1 h37", 'L', 12, 0, 45},
    {"LFO 2 T1(h29)", 'L', 13, 0, 35},
    {"LFO 2 h31", 'L', 14, 0, 41},
    {"LFO 2 h30", 'L', 15, 0, 40},
    {"LFO 2 wave 1", 'L', 16, 0, 5},
    {"LFO 2 type 17", 'L', 17, 0, 0},
    {"LFO 2 type 18", 'L', 18, 0, 0},
    {"LFO 2 type 19", 'L', 19, 0, 0},
    {"LFO 2 type 20", 'L', 20, 0, 0},
    {"LFO 2 type 21", 'L', 21, 0, 0},
    {"LFO 2 type 22", 'L', 22, 0, 0},
    {"LFO 2 h102 is not 0", 'L', 23, 0, 0},
    // Keygroup parameters (type 0 as its high key; the low key is checked per keygroup).
    {"r160 + 1", 'K', 1, 0, 4},
    {"r30", 'K', 2, 0, 1},
    {"tuning semitones", 'K', 3, 0, -1},
    {"tuning cents", 'K', 4, 0, -50},
    {"fixed 5", 'K', 5, 0, 5},
    {"r161 - 1", 'K', 6, 0, 2},
    {"r150", 'K', 7, 0, -70},
    {"r154", 'K', 8, 0, -55},
    {"r155", 'K', 9, 0, 65},
    {"r162", 'K', 10, 0, 77},
    {"T2(r7)", 'K', 11, 0, 60},
    {"r149", 'K', 12, 0, 12},
    {"r8", 'K', 13, 0, -7},
    {"fixed 0 (14)", 'K', 14, 0, 0},
    {"fixed 0 (15)", 'K', 15, 0, 0},
    {"r151 doubled (h84 is 10)", 'K', 16, 0, 62},
    {"0 (h84 is 10)", 'K', 17, 0, 0},
    {"r152", 'K', 18, 0, -41},
    {"r153", 'K', 19, 0, 52},
    {"T10(r20)", 'K', 20, 0, 35},
    {"-Double(r24)", 'K', 21, 0, 22},
    {"T11(r21)", 'K', 22, 0, 79},
    {"T8(r22)", 'K', 23, 0, 47},
    {"T9(r23)", 'K', 24, 0, 84},
    {"-Double(r25)", 'K', 25, 0, -32},
    {"r27", 'K', 26, 0, 66},
    {"-Double(r26)", 'K', 27, 0, 28},
    {"T3(r12)", 'K', 28, 0, 17},
    {"-Double(r16)", 'K', 29, 0, -24},
    {"T4(r13)", 'K', 30, 0, 31},
    {"T5(r14)", 'K', 31, 0, 11},
    {"T4(r15)", 'K', 32, 0, 40},
    {"-Double(r17)", 'K', 33, 0, 18},
    {"Double(r19)", 'K', 34, 0, 30},
    {"-Double(r18)", 'K', 35, 0, -40},
    {"T6(r179)", 'K', 36, 0, 45},
    {"T7(r181)", 'K', 37, 0, 90},
    {"T7(r183)", 'K', 38, 0, 9},
    {"T9(r185)", 'K', 39, 0, 59},
    {"-Double(r187)", 'K', 40, 0, 38},
    {"Double(r190)", 'K', 41, 0, -52},
    {"-Double(r188)", 'K', 42, 0, -16},
    {"-Double(r189)", 'K', 43, 0, 6},
    {"T8(r180)", 'K', 44, 0, 8},
    {"T8(r182)", 'K', 45, 0, 33},
    {"T8(r184)", 'K', 46, 0, 94},
    {"T8(r186)", 'K', 47, 0, 3},
    // Zones 1 to 4.
    {"Tenths(35)", 'Z', 0, 1, 50},
    {"Tenths(-14)", 'Z', 0, 2, -20},
    {"Tenths(7)", 'Z', 0, 3, 10},
    {"Tenths(-49)", 'Z', 0, 4, -70},
    {"pan 20", 'Z', 1, 1, 84},
    {"pan -70 held at -50", 'Z', 1, 2, 14},
    {"pan 0", 'Z', 1, 3, 64},
    {"pan 45", 'Z', 1, 4, 109},
    {"output 3", 'Z', 2, 1, 11},
    {"output 0", 'Z', 2, 2, 0},
    {"output 7", 'Z', 2, 3, 15},
    {"output 9", 'Z', 2, 4, 0},
    {"zr17", 'Z', 3, 1, -60},
    {"zr17", 'Z', 3, 2, 44},
    {"zr17", 'Z', 3, 3, -100},
    {"zr17", 'Z', 3, 4, 99},
    {"tuning cents", 'Z', 4, 1, 25},
    {"tuning cents", 'Z', 4, 2, 0},
    {"tuning cents", 'Z', 4, 3, 0},
    {"tuning cents", 'Z', 4, 4, -25},
    {"tuning semitones", 'Z', 5, 1, 3},
    {"tuning semitones", 'Z', 5, 2, -2},
    {"tuning semitones", 'Z', 5, 3, 0},
    {"tuning semitones", 'Z', 5, 4, 0},
    {"r132 is 0", 'Z', 6, 1, 1},
    {"r133 is 1", 'Z', 6, 2, 0},
    {"r134 is 0", 'Z', 6, 3, 1},
    {"r135 is 5", 'Z', 6, 4, 0},
    {"playback 1", 'Z', 7, 1, 2},
    {"playback 4", 'Z', 7, 2, 1},
    {"playback 0", 'Z', 7, 3, 6},
    {"playback 3", 'Z', 7, 4, 0},
    {"offset", 'Z', 8, 1, 1000},
    {"offset", 'Z', 8, 2, 200},
    {"offset", 'Z', 8, 3, 0},
    {"offset", 'Z', 8, 4, 300},
    {"zr12", 'Z', 9, 1, 100},
    {"zr12", 'Z', 9, 2, 90},
    {"zr12", 'Z', 9, 3, 127},
    {"zr12 held at 127", 'Z', 9, 4, 127},
    {"zr13", 'Z', 10, 1, 20},
    {"zr13", 'Z', 10, 2, 10},
    {"zr13", 'Z', 10, 3, 0},
    {"zr13 held at 127", 'Z', 10, 4, 127},
    {"0", 'Z', 11, 1, 0},
    {"0", 'Z', 11, 2, 0},
    {"0", 'Z', 11, 3, 0},
    {"0", 'Z', 11, 4, 0},
};

// ---- The second file: the other side of the yes/no rows and branches ----

Header SecondHeader() {
  Header h = FirstHeader();
  h[15] = 100;
  h[59] = 1;   // LFO 1 type 10 = 0
  h[74] = 0;   // program 17 = 0
  h[79] = 15;  // not a source of the earlier model: 0
  h[84] = 3;   // keygroup type 17 takes r151 again
  h[85] = 10;  // ... and type 18 gives its amount, doubled, to type 16
  h[97] = 0;   // LFO 1 wave 0 becomes 1
  h[98] = 2;   // LFO 2 wave 2 stays 2
  h[102] = 0;  // LFO 2 type 23 = 1
  h[111] = 0;  // program 20 = 1
  return h;
}

Record SecondRecord() {
  Record r = FirstRecord(40, 50);
  r[160] = 40;     // held at 32 after adding 1
  r[161] = 0;      // 0 stays 0
  r[34 + 19] = 2;  // zone 1 playback 2 becomes 3
  return r;
}

const Row kSecondFile[] = {
    {"source 15", 'P', 2, 0, 0},
    {"h74", 'P', 17, 0, 0},
    {"h112", 'P', 19, 0, 1},
    {"not h111", 'P', 20, 0, 1},
    {"source h84", 'P', 26, 0, 3},
    {"source h85", 'P', 27, 0, 10},
    {"LFO 1 wave 0", 'L', 3, 0, 1},
    {"LFO 1 h59 is 1", 'L', 10, 0, 0},
    {"LFO 2 wave 2", 'L', 16, 0, 2},
    {"LFO 2 h102 is 0", 'L', 23, 0, 1},
    {"r160 + 1 held", 'K', 1, 0, 32},
    {"r161 is 0", 'K', 6, 0, 0},
    {"r152 doubled (h85 is 10)", 'K', 16, 0, -82},
    {"r151", 'K', 17, 0, 31},
    {"0 (h85 is 10)", 'K', 18, 0, 0},
    {"r153", 'K', 19, 0, 52},
    {"playback 2", 'Z', 7, 1, 3},
};

class K34VotaImport : public velmo::test::K34UnitFixture {
 protected:
  void SetUp() override {
    StartHub(&HubCallback);
    unit.mPrograms = {{"Piano", 1, -1}};
    dev->Expand(1);
    dir = velmo::test::MakeTempDir("vota");
  }
  void TearDown() override { StopHub(); }
  // Sends the file to the unit; what the unit received for the new program, whose number is
  // `program`.
  Received Send(const std::string& name, const Header& h, const std::vector<Record>& records, unsigned program) {
    const velmo::test::FileBytes bytes = velmo::test::VotaFile(h, records);
    std::string path = dir + "/" + name + ".qxp";
    velmo::test::WriteFile(path, std::string(bytes.begin(), bytes.end()));
    VelmoDownloadData data;
    data.mpPath = &path;
    data.mpDevice = dev;
    unit.ClearRecord();
    EXPECT_EQ(dev->LoadFile(&data, 0, 1), 1);
    EXPECT_EQ(unit.mPrograms.size(), program + 1);
    EXPECT_TRUE(host.boxes.empty());
    return Decode(unit.SysExFrames(), program);
  }
  // Checks every row against keygroup `kg` of what the unit received.
  static void Check(const Received& got, const Row* begin, const Row* end, int kg) {
    for (const Row* row = begin; row != end; ++row) {
      SCOPED_TRACE(std::string(1, row->block) + " " + std::to_string(row->param) +
                   (row->zone ? " zone " + std::to_string(row->zone) : "") + ": " + row->what);
      std::optional<int> value;
      auto find = [&](const std::map<Key, int>& m, Key k) {
        const auto it = m.find(k);
        if (it != m.end()) value = it->second;
      };
      switch (row->block) {
        case 'P': find(got.program, ProgramParam(row->param)); break;
        case 'L': find(got.program, LfoParam(row->param)); break;
        case 'K':
          if (got.keygroups.count(kg)) find(got.keygroups.at(kg), KeygroupParam(row->param));
          break;
        case 'Z':
          if (got.zones.count(kg)) find(got.zones.at(kg), ZoneParam(row->param, row->zone));
          break;
      }
      ASSERT_TRUE(value.has_value()) << "never sent";
      EXPECT_EQ(*value, row->value);
    }
  }
  std::string dir;
};

TEST_F(K34VotaImport, EveryValueOfTheFileReachesTheUnitConverted) {
  const Received got = Send("pad", FirstHeader(), {FirstRecord(36, 60), FirstRecord(5, 84)}, 1);
  EXPECT_EQ(unit.mPrograms[1].name, "pad");
  EXPECT_EQ(unit.mPrograms[1].keygroups, 2);
  EXPECT_EQ(got.progNum, 9);
  for (int kg : {1, 2}) {
    SCOPED_TRACE("keygroup " + std::to_string(kg));
    Check(got, std::begin(kFirstFile), std::end(kFirstFile), kg);
    ASSERT_TRUE(got.keygroups.count(kg));
    const auto& k = got.keygroups.at(kg);
    ASSERT_TRUE(k.count({0x04, kNoSub}) && k.count({0x05, kNoSub}));
    EXPECT_EQ(k.at({0x04, kNoSub}), kg == 1 ? 36 : 21);  // keys below 21 are raised
    EXPECT_EQ(k.at({0x05, kNoSub}), kg == 1 ? 60 : 84);
    // The sample names in the old character set; twelve characters that are not blanks stay.
    const std::pair<int, const char*> names[] = {{1, "ABC"}, {2, "KICK"}, {3, "SNARE 2"}, {4, "OPENHIHAT#+."}};
    for (auto [zone, name] : names) {
      ASSERT_TRUE(got.names.count({kg, zone})) << zone;
      EXPECT_EQ(got.names.at({kg, zone}), name);
    }
  }
}

TEST_F(K34VotaImport, TheOtherSideOfEveryYesNoRowAndBranch) {
  Send("pad", FirstHeader(), {FirstRecord(36, 60)}, 1);
  const Received got = Send("pad two", SecondHeader(), {SecondRecord()}, 2);
  EXPECT_EQ(got.progNum, 100);
  Check(got, std::begin(kSecondFile), std::end(kSecondFile), 1);
}

}  // namespace
