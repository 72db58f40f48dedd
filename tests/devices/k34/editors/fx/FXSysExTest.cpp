// The effects-board requests byte for byte.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "protocol/CFXSysExBuilder.h"

using namespace k34;
using Bytes = std::vector<uint8_t>;

namespace {

// Header, section 0x12, body, checksum over everything after the header's third byte, F7.
Bytes Frame(const Bytes& body) {
  Bytes f = {0xF0, 0x47, 0x5E, 0x20, 0x00, 0x00, 0x12};
  // The sum starts with the section byte 0x12 and takes in only the body, so the six bytes before
  // the section don't count. Body 11 02 gives 0x12 + 0x11 + 0x02 = 0x25.
  unsigned sum = 0x12;
  for (uint8_t b : body) f.push_back(b), sum += b;
  // The mask keeps the checksum a 7-bit data byte, since a set high bit would read as a MIDI
  // status byte. The "value -200" row sums to 0xB2 and so sends 0x32.
  f.push_back(uint8_t(sum & 0x7F));
  f.push_back(0xF7);
  return f;
}

using Make = std::function<int(uint8_t*, size_t)>;
// Returns just the n bytes the builder reports. A result of zero or less becomes an empty vector,
// which no real frame equals, so a refusal can be compared with Bytes{}.
Bytes Built(const Make& make, size_t cap = 256) {
  Bytes buf(cap, 0xEE);
  const int n = make(buf.data(), cap);
  return n > 0 ? Bytes(buf.begin(), buf.begin() + n) : Bytes{};
}

// Static storage lets the lambdas in the tables use this without capturing it.
const CFXSysExBuilder sx;

}  // namespace

TEST(FXSysEx, EveryRequestByteForByte) {
  struct Case {
    const char* what;
    Make make;
    Bytes body;
  };
  // Each row gives only the body; Frame adds the rest. In the value rows the last three bytes are
  // sign and magnitude: -200 is 1, then 200 = 1 * 128 + 72, so 01 01 48, and 300 is 0, then 2 *
  // 128 + 44, so 00 02 2C.
  const Case cases[] = {
      {"board query", [](uint8_t* b, size_t c) { return sx.MakeBoardQuery(b, c); }, {0x01}},
      {"channel count", [](uint8_t* b, size_t c) { return sx.MakeGetChannelCount(b, c); }, {0x10}},
      {"module count", [](uint8_t* b, size_t c) { return sx.MakeGetModuleCount(b, c, 2); }, {0x11, 0x02}},
      {"set channel", [](uint8_t* b, size_t c) { return sx.MakeSetChannelParam(b, c, 3, 1); }, {0x20, 0x03, 0x01}},
      {"get channel", [](uint8_t* b, size_t c) { return sx.MakeGetChannelParam(b, c, 3); }, {0x21, 0x03}},
      {"set module state",
       [](uint8_t* b, size_t c) { return sx.MakeSetModuleState(b, c, 1, 3, 13); },
       {0x30, 0x01, 0x03, 0x0D}},
      {"get module state", [](uint8_t* b, size_t c) { return sx.MakeGetModuleState(b, c, 1, 3); }, {0x31, 0x01, 0x03}},
      {"set module param",
       [](uint8_t* b, size_t c) { return sx.MakeSetModuleParam(b, c, 0, 5, 1); },
       {0x40, 0x00, 0x05, 0x01}},
      {"get module param", [](uint8_t* b, size_t c) { return sx.MakeGetModuleParam(b, c, 0, 5); }, {0x41, 0x00, 0x05}},
      {"get param value",
       [](uint8_t* b, size_t c) { return sx.MakeGetParamValue(b, c, 1, 2, 13); },
       {0x51, 0x01, 0x02, 0x0D}},
      // Sign (1 for zero or negative), then the magnitude high 7 bits first.
      {"value -200",
       [](uint8_t* b, size_t c) { return sx.MakeSetParamValue(b, c, 1, 2, 3, -200); },
       {0x50, 0x01, 0x02, 0x03, 0x01, 0x01, 0x48}},
      {"value 300",
       [](uint8_t* b, size_t c) { return sx.MakeSetParamValue(b, c, 0, 0, 2, 300); },
       {0x50, 0x00, 0x00, 0x02, 0x00, 0x02, 0x2C}},
      {"value 0",
       [](uint8_t* b, size_t c) { return sx.MakeSetParamValue(b, c, 0, 1, 0, 0); },
       {0x50, 0x00, 0x01, 0x00, 0x01, 0x00, 0x00}},
      {"value 5",
       [](uint8_t* b, size_t c) { return sx.MakeSetParamValue(b, c, 2, 1, 0, 5); },
       {0x50, 0x02, 0x01, 0x00, 0x00, 0x00, 0x05}},
      // A magnitude beyond 14 bits is saturated, never spilled into the high bit.
      {"value 20000",
       [](uint8_t* b, size_t c) { return sx.MakeSetParamValue(b, c, 0, 0, 0, 20000); },
       {0x50, 0x00, 0x00, 0x00, 0x00, 0x7F, 0x7F}},
      // Value bytes are saturated to 7 bits.
      {"byte 200",
       [](uint8_t* b, size_t c) { return sx.MakeSetModuleParam(b, c, 0, 1, 200); },
       {0x40, 0x00, 0x01, 0x7F}},
      {"byte -3", [](uint8_t* b, size_t c) { return sx.MakeSetChannelParam(b, c, 0, -3); }, {0x20, 0x00, 0x00}},
  };
  for (const Case& c : cases) EXPECT_EQ(Built(c.make), Frame(c.body)) << c.what;

  // The worked examples, literally.
  EXPECT_EQ(Built([](uint8_t* b, size_t c) { return sx.MakeBoardQuery(b, c); }),
            (Bytes{0xF0, 0x47, 0x5E, 0x20, 0x00, 0x00, 0x12, 0x01, 0x13, 0xF7}));
  // Written out whole, these bytes don't depend on Frame, so a mistake shared by Frame and the
  // builder would still show here.
  EXPECT_EQ(Built([](uint8_t* b, size_t c) { return sx.MakeGetModuleCount(b, c, 2); }),
            (Bytes{0xF0, 0x47, 0x5E, 0x20, 0x00, 0x00, 0x12, 0x11, 0x02, 0x25, 0xF7}));
}

// Values out of range are saturated, but an address out of range must build nothing: a clamped one
// would reach a different channel, module or parameter.
TEST(FXSysEx, RefusesAddressesAbove127AndBuffersTooSmall) {
  struct Case {
    const char* what;
    Make make;
  };
  // The last row ignores the buffer Built offers and passes null with the full capacity, so the
  // refusal has to come from the pointer and not from the size.
  const Case refused[] = {
      {"channel 128", [](uint8_t* b, size_t c) { return sx.MakeGetModuleCount(b, c, 128); }},
      {"module 200", [](uint8_t* b, size_t c) { return sx.MakeSetModuleState(b, c, 0, 200, 1); }},
      {"parameter 1001", [](uint8_t* b, size_t c) { return sx.MakeSetParamValue(b, c, 0, 0, 1001, 1); }},
      {"parameter 1002", [](uint8_t* b, size_t c) { return sx.MakeGetParamValue(b, c, 0, 0, 1002); }},
      {"null buffer", [](uint8_t*, size_t c) { return sx.MakeBoardQuery(nullptr, c); }},
  };
  for (const Case& c : refused) EXPECT_EQ(Built(c.make), Bytes{}) << c.what;

  // A buffer one byte short builds nothing and writes nothing past its end.
  Bytes buf(16, 0xEE);
  // The frame needs 16 bytes: 7 up to the section, 7 of body, the checksum and F7. A capacity of
  // 15 is therefore one short, and the result must be exactly 0, which is stricter than Built's
  // check.
  EXPECT_EQ(sx.MakeSetParamValue(buf.data(), 15, 1, 2, 3, -200), 0);
  // Index 15 lies just past the stated capacity but inside the vector, so an overrun shows as a
  // lost 0xEE fill byte.
  EXPECT_EQ(buf[15], 0xEE);
  // An exact fit is accepted, which pins the limit from the other side.
  EXPECT_EQ(sx.MakeSetParamValue(buf.data(), 16, 1, 2, 3, -200), 16);
}
