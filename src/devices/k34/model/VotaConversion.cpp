#include "model/VotaConversion.h"

#include <cstring>
#include <vector>

namespace VELMO_NS::vota {

namespace {

using Points = std::vector<std::pair<int, int>>;

const Points& TablePoints(int n) {
  static const Points t1 = {{0, 15},  {10, 22}, {20, 29}, {30, 35}, {40, 41}, {50, 43},
                            {60, 48}, {70, 53}, {80, 56}, {90, 59}, {99, 62}};
  static const Points t2 = [] {
    Points p;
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

int16_t Le16(const uint8_t* p) { return static_cast<int16_t>(p[0] | (p[1] << 8)); }
int8_t S8(uint8_t b) { return static_cast<int8_t>(b); }

// The LFO wave and zone playback codes of the earlier model; other codes keep the value.
Value LfoWave(uint8_t code) {
  static const int waves[] = {1, 5, 2, 8};
  return code < 4 ? Value(waves[code]) : std::nullopt;
}

}  // namespace

int Clamp(int v, int lo, int hi) { return v < lo ? lo : v > hi ? hi : v; }

std::pair<int, int> Tuning(int16_t t) {
  const int scaled = t * 100;
  const int sign = scaled < 0 ? -1 : 1;
  const int c = sign * ((sign * scaled + 128) / 256);  // halves away from zero
  const int a = sign * c;
  int s = a / 100;
  if (a % 100 > 50) ++s;  // halves toward zero
  s *= sign;
  const int cents = c - 100 * s;
  return {Clamp(s, -36, 36), Clamp(cents, -50, 50)};
}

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

int Level(int v) {
  if (v <= 0) return 0;
  if (v < 30) return 1;
  // Bytes above the earlier model's range would pass the top of the scale.
  return Clamp((v - 30) * 10 / 7, 0, 100);
}

int Scale100(int8_t v) {
  const int r = (v >= 0 && v % 7 >= 4) ? 1 : 0;
  return Clamp(v * 10 / 7 + r, -100, 100);
}

int Tenths(int8_t v) {
  // Outside -89..89 the result would not fit the signed byte the zone keeps.
  return Clamp(v, -89, 89) * 10 / 7;
}

int Double(int8_t v) { return Clamp(v * 100 / 50, -100, 100); }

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

int Pitch(int v) {
  const int d = Clamp(v, 0, 99);
  int out = 0;
  if (d == 0) out = 0;
  else if (d < 20) out = d / 5;
  else out = 129000 / (34600 - 334 * d);
  return Clamp(out, 0, 100);
}

SProgramValues ProgramValues(const CVOTAProgramFile::Header& h) {
  SProgramValues v;
  v.progNum = Clamp(h[15], 0, 127);
  auto& p = v.program;
  p[0] = Level(h[25]);
  p[1] = Scale100(S8(h[26]));
  p[2] = ModSource(h[79]);
  p[3] = ModSource(h[80]);
  p[4] = ModSource(h[76]);
  p[5] = ModSource(h[77]);
  p[6] = ModSource(h[78]);
  p[7] = S8(h[92]);
  p[8] = S8(h[93]);
  p[9] = S8(h[89]);
  p[10] = S8(h[90]);
  p[11] = S8(h[91]);
  const auto [semis, cents] = Tuning(Le16(&h[65]));
  p[12] = semis;
  p[13] = cents;
  p[14] = 1;
  p[15] = Clamp(h[39], 0, 24);
  p[16] = Clamp(h[73], 0, 24);
  p[17] = Clamp(h[74], 0, 1);
  p[18] = Clamp(S8(h[40]), -24, 24);
  p[19] = Clamp(h[112], 0, 1);
  p[20] = Clamp(h[111], 0, 1) == 0 ? 1 : 0;
  p[21] = Clamp(h[72], 0, 127);
  p[22] = Pitch(h[110]);
  p[23] = 7;
  p[24] = ModSource(h[87]);
  p[25] = ModSource(h[88]);
  p[26] = ModSource(h[84]);
  p[27] = ModSource(h[85]);
  p[28] = ModSource(h[86]);
  p[29] = Clamp(h[41], 0, 127);
  auto& l = v.lfo;
  l[0] = Table(1, h[33]);
  l[1] = Clamp(h[35], 0, 99);
  l[2] = Clamp(h[34], 0, 99);
  l[3] = LfoWave(h[97]);
  l[4] = ModSource(h[81]);
  l[6] = ModSource(h[83]);
  l[8] = ModSource(h[82]);
  l[5] = S8(h[94]);
  l[7] = S8(h[96]);
  l[9] = S8(h[95]);
  l[10] = h[59] == 0 ? 1 : 0;
  l[11] = Clamp(h[36], 0, 100);
  l[12] = Clamp(h[37], 0, 100);
  l[13] = Table(1, h[29]);
  l[14] = Clamp(h[31], 0, 99);
  l[15] = Clamp(h[30], 0, 99);
  l[16] = LfoWave(h[98]);
  for (int t = 17; t <= 22; ++t) l[size_t(t)] = 0;
  l[23] = h[102] == 0 ? 1 : 0;
  return v;
}

SKeygroupValues KeygroupValues(const CVOTAProgramFile::Header& h, const CVOTAProgramFile::Record& r) {
  SKeygroupValues v;
  auto& k = v.params;
  auto minusDouble = [](uint8_t b) { return -Double(S8(b)); };
  const int low = Clamp(r[3], 21, 127), high = Clamp(r[4], 21, 127);
  k[0] = low | (high << 7);
  k[1] = Clamp(S8(r[160]) + 1, 0, 32);
  k[2] = Clamp(r[30], 0, 1);
  const auto [semis, cents] = Tuning(Le16(&r[5]));
  k[3] = semis;
  k[4] = cents;
  k[5] = 5;
  k[6] = r[161] != 0 ? Clamp(r[161] - 1, 0, 4) : 0;
  k[7] = Clamp(S8(r[150]), -100, 100);
  k[8] = Clamp(S8(r[154]), -100, 100);
  k[9] = Clamp(S8(r[155]), -100, 100);
  k[10] = Clamp(r[162], 0, 99);
  k[11] = Table(2, r[7]);
  k[12] = Clamp(r[149], 0, 12);
  k[13] = Clamp(S8(r[8]), -36, 36);
  k[14] = 0;
  k[15] = 0;
  for (size_t j = 0; j < 3; ++j) {
    const int amount = S8(r[151 + j]);
    if (h[84 + j] != 10) {
      k[17 + j] = Clamp(amount, -100, 100);
    } else {
      k[17 + j] = 0;
      k[16] = Clamp(amount * 2, -100, 100);
    }
  }
  k[20] = Table(10, r[20]);
  k[21] = minusDouble(r[24]);
  k[22] = Table(11, r[21]);
  k[23] = Table(8, r[22]);
  k[24] = Table(9, r[23]);
  k[25] = minusDouble(r[25]);
  k[26] = Clamp(r[27], 0, 99);
  k[27] = minusDouble(r[26]);
  k[28] = Table(3, r[12]);
  k[29] = minusDouble(r[16]);
  k[30] = Table(4, r[13]);
  k[31] = Table(5, r[14]);
  k[32] = Table(4, r[15]);
  k[33] = minusDouble(r[17]);
  k[34] = Double(S8(r[19]));
  k[35] = minusDouble(r[18]);
  k[36] = Table(6, r[179]);
  k[37] = Table(7, r[181]);
  k[38] = Table(7, r[183]);
  k[39] = Table(9, r[185]);
  k[40] = minusDouble(r[187]);
  k[41] = Double(S8(r[190]));
  k[42] = minusDouble(r[188]);
  k[43] = minusDouble(r[189]);
  k[44] = Table(8, r[180]);
  k[45] = Table(8, r[182]);
  k[46] = Table(8, r[184]);
  k[47] = Table(8, r[186]);

  static const int playback[] = {6, 2, 3, 0, 1};
  for (size_t z = 0; z < 4; ++z) {
    const uint8_t* zr = r.data() + CVOTAProgramFile::kZoneAt + CVOTAProgramFile::kZoneSize * z;
    SZoneValues& zone = v.zones[z];
    zone.sampleName.assign(reinterpret_cast<const char*>(zr), strnlen(reinterpret_cast<const char*>(zr), 12));
    auto& q = zone.values;
    q[0] = Tenths(S8(zr[16]));
    q[1] = Clamp(S8(zr[18]), -50, 50) + 64;
    const uint8_t vel = r[136 + z];
    q[2] = (vel >= 1 && vel <= 7) ? vel + 8 : 0;
    q[3] = Clamp(S8(zr[17]), -100, 100);
    const auto [zs, zc] = Tuning(Le16(zr + 14));
    q[4] = zc;
    q[5] = zs;
    q[6] = r[132 + z] == 0 ? 1 : 0;
    if (zr[19] < 5) q[7] = playback[zr[19]];
    q[8] = Clamp(Le16(&r[140 + 2 * z]), -16383, 16383);
    q[9] = Clamp(zr[12], 0, 127);
    q[10] = Clamp(zr[13], 0, 127);
    q[11] = 0;
  }
  return v;
}

}  // namespace VELMO_NS::vota
