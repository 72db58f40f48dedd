// Fuzzes the older family's simulated unit with whatever a computer might write. Input: writes,
// each [length][bytes] (a length byte of 255 is followed by a 16-bit length); the unit answers
// each, and its answers are dropped. The three file readers and the judge of a sample's header
// also get the whole input.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "FakeK34Items.h"
#include "FakeK34Unit.h"
#include "FakeWavFormat.h"
#include "platform/UsbTransport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  namespace files = velmo::test::k34files;
  const std::vector<uint8_t> whole(data, data + size);
  files::DecodeProgram(whole);
  files::DecodeMulti(whole);
  files::DecodeWav(whole);
  for (bool all : {false, true}) velmo::test::FakeWavRefusal(data, size, velmo::test::FakeWavLimits{{16}}, all);

  velmo::test::FakeK34Unit unit;
  unit.mRecord = false;
  unit.mPrograms = {{"Piano", 2, 1}, {"Bass", 1, -1}};
  unit.mMultis = {{"Live", 4, -1}};
  unit.mSamples = {"Kick", "Snare"};
  unit.mScenes = {"Scene"};
  unit.mMidiFiles = {"Song"};
  unit.mSetLists = {"Gig"};
  unit.FitEffectsBoard();
  velmo::test::FakeK34Unit::Drive drive;
  drive.handle = 1;
  drive.name = "HD";
  drive.tree = true;
  drive.top.folders = {{"Kits", {{"Sub"}}, {{"KICK.WAV", 0, {1, 2, 3}}, {"P.NVP", 10, {}}}}};
  drive.top.files = {{"A.MID", 0, {0x4D}}};
  unit.mDrives = {drive};
  velmo::FakeUsbUnit usb("fuzz");
  unit.Attach(usb);
  for (size_t i = 0; i < size;) {
    size_t len = data[i++];
    if (len == 255 && i + 2 <= size) {
      len = size_t(data[i]) << 8 | data[i + 1];
      i += 2;
    }
    if (len > size - i) len = size - i;
    usb.Write(data + i, len, 0);
    usb.ClearReads();
    usb.mWrites.clear();
    i += len;
  }
  return 0;
}
