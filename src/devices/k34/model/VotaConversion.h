#pragma once
// The values of a program file of the earlier editor turned into this family's program, LFO,
// keygroup and zone parameters. Pure: the program data applies and sends them. A value left
// empty keeps what the program already holds.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>

#include "protocol/CNorvQ7750SysEx.h"
#include "devices/common/imports/CVOTAProgramFile.h"

namespace VELMO_NS::vota {

int Clamp(int v, int lo, int hi);
// Semitones and cents of a signed 16-bit tuning (high byte semitones, low byte 1/256).
std::pair<int, int> Tuning(int16_t t);
int ModSource(int v);
int Level(int v);
int Scale100(int8_t v);
int Tenths(int8_t v);
int Double(int8_t v);
// Interpolation in table 1..11 over inputs 0..99.
int Table(int n, int v);
int Pitch(int v);

using Value = std::optional<int32_t>;

struct SProgramValues {
  int progNum = 0;
  std::array<Value, kProgramValueCount> program{};
  std::array<Value, kLfoValueCount> lfo{};
};

struct SZoneValues {
  std::string sampleName;
  std::array<Value, kZoneValueCount - 1> values{};  // zone types 0..12 (by name)
};

struct SKeygroupValues {
  std::array<Value, kKeygroupValueCount> params{};  // keygroup types (type 0: low | high << 7)
  std::array<SZoneValues, 4> zones;
};

SProgramValues ProgramValues(const CVOTAProgramFile::Header& h);
SKeygroupValues KeygroupValues(const CVOTAProgramFile::Header& h, const CVOTAProgramFile::Record& r);

}  // namespace VELMO_NS::vota
