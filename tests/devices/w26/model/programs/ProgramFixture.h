#pragma once
// A started device with its memory open, and a fake unit that keeps what the programs of the
// standard unit hold: keygroup counts, type, number, genre, each keygroup's note range and
// zone samples. Keygroup files the computer sends for the next free keygroup append one.
#include <array>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "model/CMemPrgFolder.h"
#include "model/CProgram.h"
#include "DeviceFixture.h"

namespace w26test {

struct ProgramModel {
  uint32_t type = 0;
  uint32_t number = 0;
  std::string genre;
  struct Keygroup {
    uint8_t low = 0, high = 127;
    std::array<std::string, 4> zones;
  };
  std::vector<Keygroup> keygroups{1};
};

class ProgramFixture : public DeviceFixture {
 protected:
  void SetUp() override {
    DeviceFixture::SetUp();
    progs[0x0301].keygroups.resize(2);
    progs[0x0302].keygroups.resize(1);
    progs[0x0303].keygroups.resize(3);
    unit.mAnswerHook = [this](const Bytes& f) { return Hook(f); };
  }

  void Open() {
    ASSERT_NE(Start(), nullptr);
    ASSERT_EQ(device->Expand(1), 1);
    folder = dynamic_cast<w26::CMemPrgFolder*>(Child(device->GetChild(), "Programs"));
    ASSERT_NE(folder, nullptr);
  }
  w26::CProgram* Program(const std::string& name) { return dynamic_cast<w26::CProgram*>(Child(folder, name)); }

  // 28-bit numbers as the frames carry them (7-bit groups, low group first).
  static uint32_t Read28(const Bytes& f, size_t at) {
    return uint32_t(f[at]) | uint32_t(f[at + 1]) << 7 | uint32_t(f[at + 2]) << 14 | uint32_t(f[at + 3]) << 21;
  }
  static Bytes H(uint32_t h) {
    return {uint8_t(h & 0x7F), uint8_t((h >> 7) & 0x7F), uint8_t((h >> 14) & 0x7F), uint8_t((h >> 21) & 0x7F)};
  }
  static Bytes Cat(std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
  }

  // Appends a keygroup for every keygroup file sent to the program's next free keygroup.
  void TakeReceivedKeygroups() {
    for (; received < unit.mReceived.size(); ++received) {
      const fakew26::ReceivedFile& r = unit.mReceived[received];
      auto it = progs.find(r.handle);
      if (r.command == 0x2E && it != progs.end() && r.keygroup == it->second.keygroups.size())
        it->second.keygroups.emplace_back();
    }
  }

  std::optional<Bytes> Hook(const Bytes& f) {
    using namespace fakew26;
    if (f.size() < 11 || (f[4] != 0x61 && f[4] != 0x62)) return std::nullopt;
    const uint8_t kind = f[4], cmd = f[5];
    auto it = progs.find(Read28(f, 6));
    if (it == progs.end()) return std::nullopt;
    ProgramModel& p = it->second;
    TakeReceivedKeygroups();
    const size_t last = f.size() - 1;
    const bool withArg = kind == 0x61;  // keygroup requests carry the keygroup's wire index
    const uint8_t kg = withArg ? f[10] : 0;
    size_t at = withArg ? 11 : 10;
    if (withArg && kg >= p.keygroups.size()) return ErrorFrame(kind, cmd, 3);
    Bytes values;
    for (; at < last && f[at] != 0 && at + 1 + f[at] <= last; at += 1 + f[at]) {
      const uint8_t code = f[at + 1];
      const uint8_t* v = &f[at + 2];  // what follows the item code (values carry no type byte)
      if (kind == 0x62 && cmd == 3) {
        if (code == 9) Append(values, V::U28(uint32_t(p.keygroups.size()) + extraCount));
        else if (code == 8) Append(values, V::U28(p.number));
        else if (code == 3) Append(values, V::U28(p.type));
        else if (code == 4) Append(values, V::Text(p.genre));
        else Append(values, V::Byte(0));
      } else if (kind == 0x62 && cmd == 0) {
        if (refuseFolderOps) return ErrorFrame(kind, cmd, 5);
        if (code == 0x41) p.keygroups.resize(std::min<size_t>(128, p.keygroups.size() + v[0]));
        if (code == 0x42) {
          if (v[0] >= p.keygroups.size()) return ErrorFrame(kind, cmd, 3);
          p.keygroups.erase(p.keygroups.begin() + v[0]);
        }
      } else if (kind == 0x62 && cmd == 2) {
        if (code == 3) p.type = v[0];
      } else if (kind == 0x61 && cmd == 7) {
        ProgramModel::Keygroup& k = p.keygroups[kg];
        if (code == 2) Append(values, V::Byte(editMode));
        else if (code == 4) Append(values, V::Byte(k.low));
        else if (code == 5) Append(values, V::Byte(k.high));
        else Append(values, V::Byte(0));
      } else if (kind == 0x61 && cmd == 6) {
        // A note: the low 7-bit group first.
        ProgramModel::Keygroup& k = p.keygroups[kg];
        if (code == 4) k.low = v[0];
        if (code == 5) k.high = v[0];
      } else if (kind == 0x61 && cmd == 3) {
        const uint8_t zone = v[0];
        if (code == 1 && zone >= 1 && zone <= 4) Append(values, V::Text(p.keygroups[kg].zones[zone - 1]));
        else Append(values, V::Byte(0));
      } else if (kind == 0x61 && cmd == 2) {
        const uint8_t zone = v[0];
        size_t t = at + 3;
        std::string text;
        while (t < last && f[t] != 0) text += char(f[t++]);
        if (code == 1 && zone >= 1 && zone <= 4) p.keygroups[kg].zones[zone - 1] = text;
      }
    }
    if (cmd == 3 || cmd == 7) return ReplyFrame('R', kind, cmd, values);
    return ReplyFrame('D', kind, cmd);
  }
  static void Append(Bytes& to, const Bytes& v) { to.insert(to.end(), v.begin(), v.end()); }

  std::map<uint32_t, ProgramModel> progs;
  uint8_t editMode = 0;
  uint32_t extraCount = 0;       // added to every keygroup count the unit reports
  bool refuseFolderOps = false;  // keygroup add/delete answered with an error
  size_t received = 0;
  w26::CMemPrgFolder* folder = nullptr;
};

}  // namespace w26test
