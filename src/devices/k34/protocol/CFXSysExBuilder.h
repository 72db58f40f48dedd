#pragma once
// Requests to the unit's effects board (section 0x12 of the older protocol).
//
// Every builder writes one frame: F0 47 5E 20|device id, two index bytes, 0x12, the op, the
// data bytes, the checksum (sum from the first index byte on, & 0x7F) and F7, and answers its
// length; 0 when nothing was built (null buffer, too small a buffer, or a channel, module or
// parameter number above 0x7F, which would address something else once masked). Value bytes
// are saturated to 0..0x7F; the signed parameter value travels as sign (1 for zero or
// negative), magnitude >> 7, magnitude & 0x7F, the magnitude saturated to 16383.
#include <cstddef>
#include <cstdint>

namespace VELMO_NS {

class CFXSysExBuilder {
 public:
  using Buf = uint8_t*;
  // Set ops are even, their get ops the next odd number.
  enum Op : uint8_t {
    kOpBoardQuery = 0x01,
    kOpChannelCount = 0x10,
    kOpModuleCount = 0x11,
    kOpSetChannelParam = 0x20,
    kOpGetChannelParam = 0x21,
    kOpSetModuleState = 0x30,
    kOpGetModuleState = 0x31,
    kOpSetModuleParam = 0x40,
    kOpGetModuleParam = 0x41,
    kOpSetParamValue = 0x50,
    kOpGetParamValue = 0x51,
  };

  int MakeBoardQuery(Buf b, size_t cap, int index = 0, int deviceId = 0) const;
  int MakeGetChannelCount(Buf b, size_t cap, int index = 0, int deviceId = 0) const;
  int MakeGetModuleCount(Buf b, size_t cap, unsigned channel, int index = 0, int deviceId = 0) const;
  int MakeSetChannelParam(Buf b, size_t cap, unsigned channel, long value, int index = 0, int deviceId = 0) const;
  int MakeGetChannelParam(Buf b, size_t cap, unsigned channel, int index = 0, int deviceId = 0) const;
  int MakeSetModuleState(Buf b, size_t cap, unsigned channel, unsigned module, long value, int index = 0,
                         int deviceId = 0) const;
  int MakeGetModuleState(Buf b, size_t cap, unsigned channel, unsigned module, int index = 0, int deviceId = 0) const;
  int MakeSetModuleParam(Buf b, size_t cap, unsigned channel, unsigned module, long value, int index = 0,
                         int deviceId = 0) const;
  int MakeGetModuleParam(Buf b, size_t cap, unsigned channel, unsigned module, int index = 0, int deviceId = 0) const;
  int MakeSetParamValue(Buf b, size_t cap, unsigned channel, unsigned module, unsigned parameter, int16_t value,
                        int index = 0, int deviceId = 0) const;
  int MakeGetParamValue(Buf b, size_t cap, unsigned channel, unsigned module, unsigned parameter, int index = 0,
                        int deviceId = 0) const;
};

}  // namespace VELMO_NS
