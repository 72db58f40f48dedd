/*
 * Writes the effects board requests as complete frames in the caller's buffer. Each public method
 * picks an op, the address bytes and the kind of value, and hands them to Build, which runs one
 * writer from the header to the closing F7. Nothing is kept between calls, so requests can be
 * built in any order, and a step that the writer refuses shows up as the 0 that End answers.
 */
#include "protocol/CFXSysExBuilder.h"

#include <initializer_list>

#include "devices/common/protocol/OlderProtocolSysEx.h"

namespace VELMO_NS {

namespace {

// Header, section, op, the address bytes, an optional value, checksum, F7.
enum class ValueKind { None, Byte, Signed14 };

// Keeps the one order the frame allows: op, addresses as listed, then the value. A get passes
// K::None, so its value argument of 0 is not written and its frame is shorter than the matching
// set frame.
int Build(uint8_t* b, size_t cap, uint8_t op, std::initializer_list<unsigned> addresses, ValueKind kind, long value,
          int index, int deviceId) {
  if (!b) return 0;
  OlderSysExWriter w(b, cap, kK34Dialect);
  w.Header(static_cast<unsigned>(index), static_cast<unsigned>(deviceId), kSecEffects);
  w.Op(op);
  // Goes from the outermost level inward: channel, then module, then parameter. A number such as
  // 0x81 fails the frame here instead of reaching the unit as 1.
  for (unsigned a : addresses) w.Address(a);
  if (kind == ValueKind::Byte) w.Value(value);
  // -200 goes out as 1, 1, 72, because 200 is 1 * 128 + 72; a plain Value would saturate it to 0.
  if (kind == ValueKind::Signed14) w.SignMagnitude14(value);
  w.Checksum();
  return w.End();
}

}  // namespace

using K = ValueKind;

int CFXSysExBuilder::MakeBoardQuery(Buf b, size_t cap, int index, int deviceId) const {
  return Build(b, cap, kOpBoardQuery, {}, K::None, 0, index, deviceId);
}
int CFXSysExBuilder::MakeGetChannelCount(Buf b, size_t cap, int index, int deviceId) const {
  return Build(b, cap, kOpChannelCount, {}, K::None, 0, index, deviceId);
}
int CFXSysExBuilder::MakeGetModuleCount(Buf b, size_t cap, unsigned channel, int index, int deviceId) const {
  return Build(b, cap, kOpModuleCount, {channel}, K::None, 0, index, deviceId);
}
int CFXSysExBuilder::MakeSetChannelParam(Buf b, size_t cap, unsigned channel, long value, int index,
                                         int deviceId) const {
  return Build(b, cap, kOpSetChannelParam, {channel}, K::Byte, value, index, deviceId);
}
int CFXSysExBuilder::MakeGetChannelParam(Buf b, size_t cap, unsigned channel, int index, int deviceId) const {
  return Build(b, cap, kOpGetChannelParam, {channel}, K::None, 0, index, deviceId);
}
int CFXSysExBuilder::MakeSetModuleState(Buf b, size_t cap, unsigned channel, unsigned module, long value, int index,
                                        int deviceId) const {
  return Build(b, cap, kOpSetModuleState, {channel, module}, K::Byte, value, index, deviceId);
}
int CFXSysExBuilder::MakeGetModuleState(Buf b, size_t cap, unsigned channel, unsigned module, int index,
                                        int deviceId) const {
  return Build(b, cap, kOpGetModuleState, {channel, module}, K::None, 0, index, deviceId);
}
int CFXSysExBuilder::MakeSetModuleParam(Buf b, size_t cap, unsigned channel, unsigned module, long value, int index,
                                        int deviceId) const {
  return Build(b, cap, kOpSetModuleParam, {channel, module}, K::Byte, value, index, deviceId);
}
int CFXSysExBuilder::MakeGetModuleParam(Buf b, size_t cap, unsigned channel, unsigned module, int index,
                                        int deviceId) const {
  return Build(b, cap, kOpGetModuleParam, {channel, module}, K::None, 0, index, deviceId);
}
int CFXSysExBuilder::MakeSetParamValue(Buf b, size_t cap, unsigned channel, unsigned module, unsigned parameter,
                                       int16_t value, int index, int deviceId) const {
  return Build(b, cap, kOpSetParamValue, {channel, module, parameter}, K::Signed14, value, index, deviceId);
}
int CFXSysExBuilder::MakeGetParamValue(Buf b, size_t cap, unsigned channel, unsigned module, unsigned parameter,
                                       int index, int deviceId) const {
  return Build(b, cap, kOpGetParamValue, {channel, module, parameter}, K::None, 0, index, deviceId);
}

}  // namespace VELMO_NS
