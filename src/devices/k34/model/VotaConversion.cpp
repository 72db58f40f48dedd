/*
 * Turns the header and keygroup records of an earlier editor's program file into arrays of
 * optional values, indexed by this family's parameter types. ProgramValues takes the program and
 * LFO settings from the header. KeygroupValues takes one record and also the header, because the
 * filter sources that decide how the record's amounts are used are stored there. Both read bytes
 * at fixed offsets and pass them through small converters that clamp, rescale or interpolate.
 * Nothing is kept between calls, and a slot left empty leaves that setting of the target program
 * alone.
 */
#include "model/VotaConversion.h"

#include "model/K34Params.h"

#include <cstring>
#include <vector>

namespace VELMO_NS::vota {

namespace {

using Points = std::vector<std::pair<int, int>>;

// The inputs in a table must rise strictly, here from 0 to 99. Table clamps to the first and last
// input and divides by the gap between neighbours, so a repeated input would divide by zero.
const Points& TablePoints(int n) {
  static const Points t1 = {{0, 15},  {10, 22}, {20, 29}, {30, 35}, {40, 41}, {50, 43},
                            {60, 48}, {70, 53}, {80, 56}, {90, 59}, {99, 62}};
  static const Points t2 = [] {
    Points p;
    // Runs 0 to 20, 50 to 60 and 95 to 96; the pair for 99 is added separately because steps of 5
    // pass over it.
    for (int i = 0; i <= 95; i += 5) p.push_back({i, 20 + i * 4 / 5});
    p.push_back({99, 100});
    return p;
  }();
  static const Points t3 = {{0, 0},   {20, 14}, {30, 20}, {40, 27}, {50, 36},
                            {60, 47}, {70, 57}, {80, 66}, {90, 77}, {99, 85}};
  static const Points t4 = {{0, 0},   {20, 11}, {30, 19}, {40, 27}, {50, 36},
                            {60, 44}, {70, 52}, {80, 61}, {90, 70}, {99, 80}};
  static const Points t5 = {{0, 0}, {30, 4}, {40, 18}, {50, 22}, {60, 40}, {70, 52}, {80, 64}, {90, 77}, {99, 100}};
  static const Points t6 = {{0, 0},   {35, 42}, {40, 44}, {45, 47}, {50, 52}, {55, 56}, {60, 60},
                            {70, 70}, {75, 74}, {80, 78}, {85, 83}, {90, 87}, {95, 92}, {99, 100}};
  static const Points t7 = {{0, 0}, {10, 18}, {70, 78}, {75, 81}, {80, 85}, {85, 90}, {90, 93}, {95, 96}, {99, 100}};
  static const Points t8 = {{0, 0},   {5, 5},   {10, 11}, {15, 15}, {20, 20}, {25, 26}, {30, 30},
                            {35, 35}, {40, 41}, {45, 45}, {50, 50}, {55, 56}, {60, 61}, {65, 66},
                            {70, 71}, {75, 76}, {80, 81}, {85, 86}, {90, 91}, {95, 96}, {99, 100}};
  static const Points t9 = {{0, 0},   {25, 25}, {30, 31}, {35, 38}, {40, 45}, {45, 50}, {50, 55}, {55, 58}, {60, 62},
                            {65, 64}, {70, 66}, {75, 69}, {80, 74}, {85, 79}, {90, 84}, {95, 88}, {99, 91}};
  static const Points t10 = {{0, 0},   {35, 33}, {40, 38}, {45, 43}, {50, 47}, {55, 53}, {60, 56}, {65, 61},
                             {70, 66}, {75, 71}, {80, 74}, {85, 79}, {90, 84}, {95, 88}, {99, 100}};
  switch (n) {
    case 1: return t1;
    case 2: return t2;
    case 3: return t3;
    case 4: return t4;
    case 5: return t5;
    case 6: return t6;
    case 8: return t8;
    case 9: return t9;
    case 10: return t10;
    default: return t7;  // 7 and 11 share their points
  }
}

// Low byte first; the cast to 16 signed bits makes the bytes 80 FF read as -128 instead of 65408.
int16_t Le16(const uint8_t* p) { return static_cast<int16_t>(p[0] | (p[1] << 8)); }
int8_t S8(uint8_t b) { return static_cast<int8_t>(b); }

// The LFO wave and zone playback codes of the earlier model; other codes keep the value.
Value LfoWave(uint8_t code) {
  static const int waves[] = {1, 5, 2, 8};
  return code < 4 ? Value(waves[code]) : std::nullopt;
}

}  // namespace

int Clamp(int v, int lo, int hi) { return v < lo ? lo : v > hi ? hi : v; }

// Works on the magnitude and puts the sign back, so a tuning and its negative mirror each other.
// For 448 (1.75 semitones) the cents are (44800 + 128) / 256 = 175, which splits into 2 semitones
// and -25 cents; 384 stays at 1 and 50.
std::pair<int, int> Tuning(int16_t t) {
  const int scaled = t * 100;
  const int sign = scaled < 0 ? -1 : 1;
  const int c = sign * ((sign * scaled + 128) / 256);  // halves away from zero
  const int a = sign * c;
  int s = a / 100;
  if (a % 100 > 50) ++s;  // halves toward zero
  s *= sign;
  const int cents = c - 100 * s;
  // The two parts are limited separately, so 40 semitones and 25 cents become 36 and 25.
  return {Clamp(s, -36, 36), Clamp(cents, -50, 50)};
}

// Codes 11 to 13 move up by one and 14 takes the freed place at 11; an unknown code becomes 0.
int ModSource(int v) {
  if (v >= 0 && v <= 10) return v;
  switch (v) {
    case 11: return 12;
    case 12: return 13;
    case 13: return 14;
    case 14: return 11;
    default: return 0;
  }
}

// Inputs 1 to 29 all give 1; above that 70 steps are stretched over 100, so 65 gives 35 * 10 / 7 =
// 50 and 100 gives 100.
int Level(int v) {
  if (v <= 0) return 0;
  if (v < 30) return 1;
  // Bytes above the earlier model's range would pass the top of the scale.
  return Clamp((v - 30) * 10 / 7, 0, 100);
}

// The division cuts toward zero and the extra 1 applies to positive inputs alone: 4 gives 5 + 1 =
// 6, while -4 gives -5.
int Scale100(int8_t v) {
  const int r = (v >= 0 && v % 7 >= 4) ? 1 : 0;
  return Clamp(v * 10 / 7 + r, -100, 100);
}

int Tenths(int8_t v) {
  // Outside -89..89 the result would not fit the signed byte the zone keeps.
  return Clamp(v, -89, 89) * 10 / 7;
}

int Double(int8_t v) { return Clamp(v * 100 / 50, -100, 100); }

// Finds the first point at or above the input and interpolates from the one before, with integer
// division. Table 2 at 7 lies between (5, 24) and (10, 28), so it gives 24 + 4 * 2 / 5 = 25.
int Table(int n, int v) {
  const Points& p = TablePoints(n);
  v = Clamp(v, p.front().first, p.back().first);
  for (size_t i = 1; i < p.size(); ++i) {
    if (p[i].first < v) continue;
    const auto [x0, y0] = p[i - 1];
    const auto [x1, y1] = p[i];
    return y0 + (y1 - y0) * (v - x0) / (x1 - x0);
  }
  return p.back().second;
}

// The curve meets the linear start at 20, where 129000 / 27920 gives 4 after the 3 of input 19.
// Clamping to 99 first keeps the divisor at 1534 or more, so it cannot reach zero; the result
// there is 84.
int Pitch(int v) {
  const int d = Clamp(v, 0, 99);
  int out = 0;
  if (d == 0) out = 0;
  else if (d < 20) out = d / 5;
  else out = 129000 / (34600 - 334 * d);
  return Clamp(out, 0, 100);
}

using enum EK34Param;
// Where a parameter's value goes in the arrays of values by type.
constexpr size_t At(EK34Param p) { return static_cast<size_t>(TypeOf(p)); }

SProgramValues ProgramValues(const CVOTAProgramFile::Header& h) {
  SProgramValues v;
  v.progNum = Clamp(h[15], 0, 127);
  auto& p = v.program;
  p[At(kProgramLevel)] = Level(h[25]);
  p[At(kProgramPan)] = Scale100(S8(h[26]));
  p[At(kProgramLevelModSource1)] = ModSource(h[79]);
  p[At(kProgramLevelModSource2)] = ModSource(h[80]);
  p[At(kProgramPitchModSource1)] = ModSource(h[76]);
  p[At(kProgramPitchModSource2)] = ModSource(h[77]);
  p[At(kProgramPitchModSource3)] = ModSource(h[78]);
  p[At(kProgramLevelModAmount1)] = S8(h[92]);
  p[At(kProgramLevelModAmount2)] = S8(h[93]);
  p[At(kProgramPitchModAmount1)] = S8(h[89]);
  p[At(kProgramPitchModAmount2)] = S8(h[90]);
  p[At(kProgramPitchModAmount3)] = S8(h[91]);
  const auto [semis, cents] = Tuning(Le16(&h[65]));
  p[At(kProgramSemitone)] = semis;
  p[At(kProgramFineTune)] = cents;
  p[At(kProgramPitchOption)] = 1;
  p[At(kProgramBendUp)] = Clamp(h[39], 0, 24);
  p[At(kProgramBendDown)] = Clamp(h[73], 0, 24);
  p[At(kProgramLegato)] = Clamp(h[74], 0, 1);
  p[At(kProgramAftertouch)] = Clamp(S8(h[40]), -24, 24);
  p[At(kProgramPortamento)] = Clamp(h[112], 0, 1);
  // The flag is inverted: 0 in the file becomes 1 here, and anything else becomes 0.
  p[At(kProgramPortamentoMode)] = Clamp(h[111], 0, 1) == 0 ? 1 : 0;
  p[At(kProgramMono)] = Clamp(h[72], 0, 127);
  p[At(kProgramPortamentoTime)] = Pitch(h[110]);
  // This slot gets a fixed source code; the header supplies the other two.
  p[At(kProgramKeygroupLevelModSource1)] = 7;
  p[At(kProgramKeygroupLevelModSource2)] = ModSource(h[87]);
  p[At(kProgramKeygroupLevelModSource3)] = ModSource(h[88]);
  p[At(kProgramFilterModSource1)] = ModSource(h[84]);
  p[At(kProgramFilterModSource2)] = ModSource(h[85]);
  p[At(kProgramFilterModSource3)] = ModSource(h[86]);
  p[At(kProgramKeygroupSelect)] = Clamp(h[41], 0, 127);
  auto& l = v.lfo;
  l[At(kLfo1Rate)] = Table(1, h[33]);
  l[At(kLfo1Depth)] = Clamp(h[35], 0, 99);
  l[At(kLfo1Delay)] = Clamp(h[34], 0, 99);
  l[At(kLfo1Wave)] = LfoWave(h[97]);
  l[At(kLfo1ModSource1)] = ModSource(h[81]);
  // Slots 2 and 3 trade places against the file's byte order, and their amounts below trade with
  // them (96 and 95), so each source keeps its own amount.
  l[At(kLfo1ModSource2)] = ModSource(h[83]);
  l[At(kLfo1ModSource3)] = ModSource(h[82]);
  l[At(kLfo1ModAmount1)] = S8(h[94]);
  l[At(kLfo1ModAmount2)] = S8(h[96]);
  l[At(kLfo1ModAmount3)] = S8(h[95]);
  l[At(kLfo1Sync)] = h[59] == 0 ? 1 : 0;
  l[At(kLfo1Phase)] = Clamp(h[36], 0, 100);
  l[At(kLfo1Smooth)] = Clamp(h[37], 0, 100);
  l[At(kLfo2Rate)] = Table(1, h[29]);
  l[At(kLfo2Depth)] = Clamp(h[31], 0, 99);
  l[At(kLfo2Delay)] = Clamp(h[30], 0, 99);
  l[At(kLfo2Wave)] = LfoWave(h[98]);
  // Written as 0 rather than left empty, since an empty slot would let the old LFO 2 modulation
  // survive the import. Tempo sync and ratio are left empty and do survive.
  for (EK34Param t :
       {kLfo2ModSource1, kLfo2ModAmount1, kLfo2ModSource2, kLfo2ModAmount2, kLfo2ModSource3, kLfo2ModAmount3})
    l[At(t)] = 0;
  l[At(kLfo2Retrigger)] = h[102] == 0 ? 1 : 0;
  return v;
}

SKeygroupValues KeygroupValues(const CVOTAProgramFile::Header& h, const CVOTAProgramFile::Record& r) {
  SKeygroupValues v;
  auto& k = v.params;
  auto minusDouble = [](uint8_t b) { return -Double(S8(b)); };
  const int low = Clamp(r[3], 21, 127), high = Clamp(r[4], 21, 127);
  k[At(kKeyRange)] = low | (high << 7);
  // The file counts from -1, so 0xFF becomes 0 and 31 becomes 32.
  k[At(kMuteGroup)] = Clamp(S8(r[160]) + 1, 0, 32);
  k[At(kKeygroupActive)] = Clamp(r[30], 0, 1);
  const auto [semis, cents] = Tuning(Le16(&r[5]));
  k[At(kKeygroupSemitone)] = semis;
  k[At(kKeygroupFineTune)] = cents;
  k[At(kKeygroupLevel)] = 5;
  // 0 and 1 both give 0, 2 gives 1, and 5 or more gives 4.
  k[At(kEffectsSend)] = r[161] != 0 ? Clamp(r[161] - 1, 0, 4) : 0;
  k[At(kLevelModAmount1)] = Clamp(S8(r[150]), -100, 100);
  k[At(kLevelModAmount2)] = Clamp(S8(r[154]), -100, 100);
  k[At(kLevelModAmount3)] = Clamp(S8(r[155]), -100, 100);
  k[At(kVelocityToLevel)] = Clamp(r[162], 0, 99);
  k[At(kFilterCutoff)] = Table(2, r[7]);
  k[At(kFilterResonance)] = Clamp(r[149], 0, 12);
  k[At(kFilterKeyTrack)] = Clamp(S8(r[8]), -36, 36);
  k[At(kFilterGain)] = 0;
  k[At(kFilterType)] = 0;
  const EK34Param filterMod[3] = {kFilterModAmount1, kFilterModAmount2, kFilterModAmount3};
  for (size_t j = 0; j < 3; ++j) {
    const int amount = S8(r[151 + j]);
    // Tests the raw source code from the header. Code 10 moves the slot's amount to the envelope
    // amount, doubled, so 30 becomes 60 and the slot itself 0. If no slot has that code the
    // envelope amount stays empty; if several do, the last one wins.
    if (h[84 + j] != 10) {
      k[At(filterMod[j])] = Clamp(amount, -100, 100);
    } else {
      k[At(filterMod[j])] = 0;
      k[At(kFilterEnvAmount)] = Clamp(amount * 2, -100, 100);
    }
  }
  k[At(kAmpAttack)] = Table(10, r[20]);
  k[At(kAmpLevelMod)] = minusDouble(r[24]);
  k[At(kAmpDecay)] = Table(11, r[21]);
  k[At(kAmpSustain)] = Table(8, r[22]);
  k[At(kAmpRelease)] = Table(9, r[23]);
  k[At(kAmpDecayMod)] = minusDouble(r[25]);
  k[At(kAmpAttackMod)] = Clamp(r[27], 0, 99);
  k[At(kAmpReleaseMod)] = minusDouble(r[26]);
  k[At(kFilterEnvAttack)] = Table(3, r[12]);
  k[At(kFilterEnvLevelMod)] = minusDouble(r[16]);
  k[At(kFilterEnvDecay)] = Table(4, r[13]);
  k[At(kFilterEnvSustain)] = Table(5, r[14]);
  k[At(kFilterEnvRelease)] = Table(4, r[15]);
  k[At(kFilterEnvDecayMod)] = minusDouble(r[17]);
  k[At(kFilterEnvAttackMod)] = Double(S8(r[19]));
  k[At(kFilterEnvReleaseMod)] = minusDouble(r[18]);
  // Rates and levels alternate in the record: 179, 181, 183 and 185 are rates, 180 to 186 the
  // levels between them.
  k[At(kAuxEnvRate1)] = Table(6, r[179]);
  k[At(kAuxEnvRate2)] = Table(7, r[181]);
  k[At(kAuxEnvRate3)] = Table(7, r[183]);
  k[At(kAuxEnvRate4)] = Table(9, r[185]);
  k[At(kAuxEnvLevelMod)] = minusDouble(r[187]);
  k[At(kAuxEnvAttackMod)] = Double(S8(r[190]));
  k[At(kAuxEnvDecayMod)] = minusDouble(r[188]);
  k[At(kAuxEnvReleaseMod)] = minusDouble(r[189]);
  k[At(kAuxEnvLevel1)] = Table(8, r[180]);
  k[At(kAuxEnvLevel2)] = Table(8, r[182]);
  k[At(kAuxEnvLevel3)] = Table(8, r[184]);
  k[At(kAuxEnvLevel4)] = Table(8, r[186]);

  static const int playback[] = {6, 2, 3, 0, 1};
  for (size_t z = 0; z < 4; ++z) {
    const uint8_t* zr = r.data() + CVOTAProgramFile::kZoneAt + CVOTAProgramFile::kZoneSize * z;
    SZoneValues& zone = v.zones[z];
    // The name field may fill its 12 bytes without a terminator; an unbounded read would run on
    // into the velocity bytes at 12 and 13.
    zone.sampleName.assign(reinterpret_cast<const char*>(zr), strnlen(reinterpret_cast<const char*>(zr), 12));
    auto& q = zone.values;
    q[At(kZoneLevel)] = Tenths(S8(zr[16]));
    q[At(kZonePan)] = Clamp(S8(zr[18]), -50, 50) + 64;
    const uint8_t vel = r[136 + z];
    // 1 to 7 become 9 to 15, so 3 gives 11; 0 and anything above 7 give 0.
    q[At(kZoneOutput)] = (vel >= 1 && vel <= 7) ? vel + 8 : 0;
    q[At(kZoneVelocityToLevel)] = Clamp(S8(zr[17]), -100, 100);
    const auto [zs, zc] = Tuning(Le16(zr + 14));
    q[At(kZoneFineTune)] = zc;
    q[At(kZoneSemitone)] = zs;
    q[At(kZonePlay)] = r[132 + z] == 0 ? 1 : 0;
    // A code of 5 or more has no entry in the table, so the zone keeps its loop mode.
    if (zr[19] < 5) q[At(kZoneLoopMode)] = playback[zr[19]];
    // 16383 is the largest magnitude the zone record can carry, because this value is sent as a
    // sign and 14 bits.
    q[At(kZoneStartOffset)] = Clamp(Le16(&r[140 + 2 * z]), -16383, 16383);
    q[At(kZoneHighVelocity)] = Clamp(zr[12], 0, 127);
    q[At(kZoneLowVelocity)] = Clamp(zr[13], 0, 127);
    q[At(kZoneVelocitySwitch)] = 0;
  }
  return v;
}

}  // namespace VELMO_NS::vota
