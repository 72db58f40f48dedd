#pragma once
// A test-side effects board inside the fake unit: it answers section 0x12 from its own state
// (module types per channel, mute and active flags, parameter values as the board holds
// them) and keeps what it was told.
#include <cstdint>
#include <map>
#include <optional>
#include <tuple>
#include <vector>

#include "FakeK34Unit.h"

struct FakeBoard {
  using Unit = velmo::test::FakeK34Unit;
  using Bytes = Unit::Bytes;

  bool fitted = true;
  std::vector<std::vector<uint8_t>> types;  // types[channel][module]
  std::map<int, uint8_t> mute;
  std::map<std::pair<int, int>, uint8_t> active;
  std::map<std::tuple<int, int, int>, int> values;  // board values
  std::optional<uint8_t> errorOnOp;                 // answer 'E' to this op
  uint8_t channelCountOverride = 0;                 // a claimed count instead of types.size()

  void Attach(Unit& unit) {
    unit.AddResponder([this](const Bytes& r) -> std::optional<Unit::Transfers> {
      if (r.size() < 9 || r[6] != 0x12) return std::nullopt;
      return Unit::Transfers{Answer(r)};
    });
  }

  Bytes Answer(const Bytes& r) {
    const uint8_t op = r[7];
    auto at = [&](size_t i) { return i + 8 < r.size() ? int(r[8 + i]) : 0; };
    auto data = [&](Bytes d) { return Unit::Reply('R', 0x12, op, d); };
    auto done = [&] { return Unit::Reply('D', 0x12, op); };
    if (errorOnOp && *errorOnOp == op) return Unit::ErrorReply(0x12, op, 0x105);
    const int c = at(0), m = at(1);
    switch (op) {
      case 0x01: return data({uint8_t(fitted ? 1 : 0)});
      case 0x10: return data({channelCountOverride ? channelCountOverride : uint8_t(types.size())});
      case 0x11: return data({c < int(types.size()) ? uint8_t(types[size_t(c)].size()) : uint8_t(0)});
      case 0x20: mute[c] = uint8_t(at(1)); return done();
      case 0x21: return data({mute[c]});
      case 0x30: types.at(size_t(c)).at(size_t(m)) = uint8_t(at(2)); return done();
      case 0x31: {
        uint8_t t = 0;
        if (c < int(types.size()) && m < int(types[size_t(c)].size())) t = types[size_t(c)][size_t(m)];
        return data({t});
      }
      case 0x40: active[{c, m}] = uint8_t(at(2)); return done();
      case 0x41: return data({active[{c, m}]});
      case 0x50: {
        const int mag = (at(4) << 7) | at(5);
        values[{c, m, at(2)}] = at(3) ? -mag : mag;
        return done();
      }
      case 0x51: {
        const int v = values[{c, m, at(2)}];
        const int mag = v < 0 ? -v : v;
        return data({uint8_t(v <= 0 ? 1 : 0), uint8_t(mag >> 7), uint8_t(mag & 0x7F)});
      }
      default: return Unit::ErrorReply(0x12, op, 0);
    }
  }
};
