#pragma once
// The fixture of the newer family's disk tests: the standard fake unit with a second drive
// whose folders go three levels deep, and the disk frames as the unit receives them.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "disks/CExtDrive.h"
#include "disks/CExtFile.h"
#include "disks/CExtFolder.h"
#include "DeviceFixture.h"

namespace w26disktest {

using namespace w26test;
using fakew26::Bytes;
using fakew26::DiskFolder;
using fakew26::Drive;

// A disk frame as the unit receives it: F0 47 5E 20 00 00 10 op data checksum F7.
inline Bytes Disk(uint8_t op, Bytes data = {}) {
  Bytes f{0xF0, 0x47, 0x5E, 0x20, 0x00, 0x00, 0x10, op};
  unsigned sum = 0x10 + op;
  for (uint8_t b : data) {
    f.push_back(b);
    sum += b;
  }
  f.push_back(static_cast<uint8_t>(sum & 0x7F));
  f.push_back(0xF7);
  return f;
}
inline Bytes Text(const std::string& s) {
  Bytes b(s.begin(), s.end());
  b.push_back(0);
  return b;
}
inline Bytes OpenFrame(const std::string& name) { return Disk(0x13, Text(name)); }
inline Bytes Handle(uint16_t h) { return {static_cast<uint8_t>(h & 0x7F), static_cast<uint8_t>(h >> 7)}; }

// A reply to a disk frame, raw.
inline Bytes Reply(uint8_t status, uint8_t op, const Bytes& data = {}) {
  Bytes r{0xF0, 0x47, 0x5E, 0x20, 0x00, 0x00, status, 0x10, op};
  for (uint8_t b : data) r.push_back(b);
  r.push_back(0xF7);
  return r;
}

// Matches a disk request by its operation (and the first data bytes) in ScriptFor.
inline Bytes Op(uint8_t op, Bytes more = {}) {
  Bytes m{0x00, 0x00, 0x10, op};
  for (uint8_t b : more) m.push_back(b);
  return m;
}
// The unit refuses the request.
inline fakew26::Behaviour Refuse(uint8_t op) {
  fakew26::Behaviour b;
  b.kind = fakew26::Behaviour::Custom;
  b.reply = Reply('E', op, {5, 0});
  return b;
}

class Disks : public DeviceFixture {
 protected:
  void SetUp() override {
    DeviceFixture::SetUp();
    // A second drive with folders three levels deep.
    Drive zip{2, 3, 2, 5, 1, "Zip", {}};
    DiskFolder c{"C", {}, {{"deep.wav", 10}}};
    DiskFolder b{"B", {c}, {}};
    DiskFolder a{"A", {b}, {}};
    zip.root.folders.push_back(a);
    unit.mDrives.push_back(zip);
    // Selecting a drive leaves the unit in the drive's top folder.
    unit.mAnswerHook = [this](const Bytes& f) -> std::optional<Bytes> {
      if (f.size() < 11 || f[2] != 0x5E || f[6] != 0x10 || f[7] != 0x02) return std::nullopt;
      const uint16_t h = static_cast<uint16_t>(f[8] | (f[9] << 7));
      for (const Drive& d : unit.mDrives)
        if (d.handle == h) {
          unit.mSelectedDrive = h;
          unit.mDiskPath.clear();
          unit.mDiskOpen = true;
          return Reply('D', 0x02);
        }
      return Reply('E', 0x02, {1, 0});
    };
  }

  // Starts the device and expands it: the disk scan runs.
  void Open() {
    ASSERT_NE(Start(), nullptr);
    device->Expand(1);
  }
  w26::CExtDrive* DriveNode(const std::string& name) { return dynamic_cast<w26::CExtDrive*>(Child(device, name)); }
  w26::CExtFolder* FolderNode(CNode* parent, const std::string& name) {
    return dynamic_cast<w26::CExtFolder*>(Child(parent, name));
  }
  // Older-protocol frames received since `from`.
  std::vector<Bytes> DiskFrames(size_t from) const {
    std::vector<Bytes> out;
    for (size_t i = from; i < unit.mFrames.size(); ++i)
      if (unit.mFrames[i].size() > 2 && unit.mFrames[i][2] == 0x5E) out.push_back(unit.mFrames[i]);
    return out;
  }
  size_t Mark() const { return unit.mFrames.size(); }
};

}  // namespace w26disktest
