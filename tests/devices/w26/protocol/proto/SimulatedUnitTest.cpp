// The simulated newer-family unit as a unit with state: what the computer sets is read back
// per item, keygroup and zone in the type it was sent; keygroups and item files go out and come
// back whole; its display answers the display read and follows the panel. And the simulator
// programs' command line.
#include <gtest/gtest.h>

#include "FakeW26Panel.h"
#include "FakeW26Unit.h"
#include "SimulatorProgram.h"
#include "W26TestUtil.h"
#include "WavFiles.h"
#include "protocol/CW26SysEx.h"

using namespace w26test;
using fakew26::FakeW26Unit;
using w26::CW26SysEx;

namespace {

struct Simulated : ::testing::Test {
  velmo::FakeUsbUnit usb;
  FakeW26Unit unit{usb};
  void SetUp() override { unit.PopulateSimulated(); }

  // One request frame (by its body after the header) and the reply's body after the header.
  std::string Ask(const std::string& body) {
    for (const Bytes& p : fakew26::Packets(Frame(body))) EXPECT_TRUE(usb.Write(p.data(), p.size(), 1000).ok());
    std::string reply;
    uint8_t buf[4096];
    while (usb.PendingReads()) {
      auto r = usb.Read(buf, sizeof buf, 0);
      reply = Hex(buf + 4, r.bytes - 5);  // without header and F7
    }
    return reply;
  }
  std::vector<Bytes> Raw(const Bytes& write) {
    EXPECT_TRUE(usb.Write(write.data(), write.size(), 1000).ok());
    std::vector<Bytes> out;
    uint8_t buf[4096];
    while (usb.PendingReads()) {
      auto r = usb.Read(buf, sizeof buf, 0);
      out.emplace_back(buf, buf + r.bytes);
    }
    return out;
  }
};

// Grand Piano is 0x301 (01 06 00 00 as a 28-bit handle); its keygroups are 0 and 1.
TEST_F(Simulated, WhatTheComputerSetsIsReadBackWhereItWasSet) {
  struct {
    const char* what;
    const char* set;    // the set request after the header
    const char* get;    // the get request after the header
    const char* reply;  // the get's reply after the header
  } table[] = {
      // A program level as a signed 28-bit value comes back signed.
      {"program level", "62 02 01 06 00 00 06 0C 01 7F 01 00 00", "62 03 01 06 00 00 01 0C",
       "52 62 03 05 01 7F 01 00 00"},
      // A keygroup's filter cutoff (sub-item 1, main filter 0) as a byte.
      {"keygroup cutoff", "61 06 01 06 00 00 01 03 21 00 2A", "61 07 01 06 00 00 01 02 21 00", "52 61 07 00 2A"},
      // Zone 2 of keygroup 0: the level, signed 14-bit; zone 1 keeps its own.
      {"zone level", "61 02 01 06 00 00 00 05 02 02 01 0A 00", "61 03 01 06 00 00 00 02 02 02", "52 61 03 03 01 0A 00"},
      {"zone sample name", "61 02 01 06 00 00 00 07 01 03 4B 69 63 6B 00", "61 03 01 06 00 00 00 02 01 03",
       "52 61 03 08 4B 69 63 6B 00"},
      // A multi part's channel (part 2).
      {"part channel", "63 02 01 04 00 00 03 10 02 05", "63 03 01 04 00 00 02 10 02", "52 63 03 00 05"},
      // The current program's modulation routing, row 1: source 3, then read by handle.
      {"modulation source", "16 21 01 03 00", "62 03 01 06 00 00 04 20 01 01 00",
       "52 62 03 02 03 00 02 01 00 01 00 00"},
  };
  for (const auto& row : table) {
    SCOPED_TRACE(row.what);
    EXPECT_EQ(Ask(row.set).substr(0, 2), "44");
    EXPECT_EQ(Ask(row.get), row.reply);
  }
  // Zone 1 of keygroup 0 still plays its own sample; another program is untouched.
  EXPECT_EQ(Ask("61 03 01 06 00 00 00 02 01 01"), "52 61 03 08 50 69 61 6E 6F 20 43 33 00");
  EXPECT_EQ(Ask("62 03 02 06 00 00 01 0C"), "52 62 03 05 00 00 00 00 00");
}

// An item is answered in its own type, however small its value: an LFO's phase (item 0x54,
// keygroup 0, LFO 2) is a 14-bit value from the start, so that 360 degrees set in that type
// is what comes back.
TEST_F(Simulated, AnLfoPhaseIsAFourteenBitValueFromTheStart) {
  EXPECT_EQ(Ask("61 07 01 06 00 00 00 02 54 01"), "52 61 07 02 00 00");
  EXPECT_EQ(Ask("61 06 01 06 00 00 00 04 54 01 68 02").substr(0, 2), "44");
  EXPECT_EQ(Ask("61 07 01 06 00 00 00 02 54 01"), "52 61 07 02 68 02");
}

// Drum Kit (0x304) is a drum program as the pads play it: 128 keygroups, keygroup 36 (0x24)
// answering note 36 alone and playing Kick from zone 1.
TEST_F(Simulated, TheDrumKitHasAKeygroupForEveryNote) {
  EXPECT_EQ(Ask("62 03 04 06 00 00 01 09"), "52 62 03 04 00 01 00 00");
  EXPECT_EQ(Ask("61 07 04 06 00 00 24 01 04"), "52 61 07 00 24");
  EXPECT_EQ(Ask("61 07 04 06 00 00 24 01 05"), "52 61 07 00 24");
  EXPECT_EQ(Ask("61 03 04 06 00 00 24 02 01 01"), "52 61 03 08 4B 69 63 6B 00");
  EXPECT_EQ(Ask("61 07 04 06 00 00 7F 01 05"), "52 61 07 00 7F");
}

// Keygroups are added, removed and written out; a keygroup file put back one past the last
// adds a keygroup with the same settings; program and multi files load back byte for byte.
TEST_F(Simulated, KeygroupsAndItemFilesComeBackWhole) {
  fakew26::Item& piano = *unit.FindItem(0x14, 0x0301);  // valid until an item is added
  ASSERT_EQ(piano.keygroups, 2u);
  const Bytes second = unit.KeygroupFile(piano, 1);
  ASSERT_TRUE(unit.LoadKeygroup(piano, 2, second));
  EXPECT_EQ(piano.keygroups, 3u);
  EXPECT_EQ(unit.KeygroupFile(piano, 2), second);
  EXPECT_FALSE(unit.LoadKeygroup(piano, 5, second)) << "beyond one past the last";
  EXPECT_FALSE(unit.LoadKeygroup(piano, 0, Bytes(second.begin(), second.end() - 1))) << "a cut file";
  // Removing keygroup 0 moves the others down.
  EXPECT_EQ(Ask("62 00 01 06 00 00 02 42 00").substr(0, 2), "44");
  EXPECT_EQ(piano.keygroups, 2u);
  EXPECT_EQ(unit.KeygroupFile(piano, 0), second);

  const Bytes program = unit.ItemFile(piano, 0x14);
  const Bytes multi = unit.ItemFile(*unit.FindItem(0x18, 0x0201), 0x18);
  // Loaded under its own name again, the program writes out the same file.
  unit.mFolders[0x14].clear();
  fakew26::Item* loaded = unit.LoadFile("Grand Piano.nvp", program);
  ASSERT_NE(loaded, nullptr);
  EXPECT_EQ(loaded->keygroups, 2u);
  EXPECT_EQ(unit.ItemFile(*loaded, 0x14), program);
  fakew26::Item* loadedMulti = unit.LoadFile("Set.nvm", multi);
  ASSERT_NE(loadedMulti, nullptr);
  EXPECT_EQ(loadedMulti->partPrograms, (std::vector<std::string>{"Grand Piano", "Strings", "Bass", "Drum Kit"}));
  // A sample file says its own format.
  const Bytes wav = unit.FindItem(0x1C, 0x0401)->data;
  fakew26::Item* sample = unit.LoadFile("Again.wav", wav);
  ASSERT_NE(sample, nullptr);
  EXPECT_EQ(sample->channels, 2);
  EXPECT_EQ(sample->rate, 44100u);
  EXPECT_EQ(sample->Frames(), 22050u);
  EXPECT_EQ(144u + 2u * 2u * sample->Frames(), wav.size());
  // Bytes the unit does not know stay as they came.
  EXPECT_EQ(unit.LoadFile("Odd.nvp", Bytes{1, 2, 3})->data, (Bytes{1, 2, 3}));
  EXPECT_EQ(unit.LoadFile("notes.txt", Bytes{1}), nullptr);
}

// A sample loaded from an ordinary WAV file (a 44-byte header) is reported with the length
// the file holds, at every depth the unit plays, and goes back to the computer as the unit
// writes it: 144 header bytes, then the same frames at their own depth.
TEST_F(Simulated, ALoadedSampleReportsItsOwnLengthAndGoesOutAtItsDepth) {
  constexpr uint32_t kFrames = 1000;
  for (int bits : {16, 24})
    for (int channels : {1, 2}) {
      SCOPED_TRACE(std::to_string(bits) + " bits, " + std::to_string(channels) + " channels");
      const std::string wav = velmo::test::WavBytes(kFrames, channels, 48000, bits, true);
      fakew26::Item* sample = unit.LoadFile("Tone.wav", Bytes(wav.begin(), wav.end()));
      ASSERT_NE(sample, nullptr);
      // Asked by handle, the unit answers its length and depth.
      const uint32_t h = sample->handle;
      const std::string handle = Hex(Bytes{uint8_t(h & 0x7F), uint8_t((h >> 7) & 0x7F), 0, 0});
      EXPECT_EQ(Ask("60 03 " + handle + " 01 50 01 52 01 55"), "52 60 03 " + Hex(fakew26::V::U28(kFrames)) + " " +
                                                                   Hex(fakew26::V::Byte(uint8_t(bits))) + " " +
                                                                   Hex(fakew26::V::Byte(uint8_t(channels))));
      const uint32_t dataBytes = kFrames * channels * bits / 8;
      const Bytes file = unit.ItemFile(*sample, 0x1C);
      ASSERT_EQ(file.size(), 144u + dataBytes);
      EXPECT_EQ(Bytes(file.begin() + 144, file.end()), Bytes(wav.begin() + 44, wav.end()));
      // Its header says what the frames are.
      EXPECT_EQ(file[22], channels);
      EXPECT_EQ(file[32], channels * bits / 8);
      EXPECT_EQ(file[34], bits);
      EXPECT_EQ(file[140] | (file[141] << 8) | (file[142] << 16), int(dataBytes));
      // Loaded again, the unit's own file is the same sample.
      fakew26::Item* again = unit.LoadFile("Again.wav", file);
      ASSERT_NE(again, nullptr);
      EXPECT_EQ(again->Frames(), kFrames);
      EXPECT_EQ(unit.ItemFile(*again, 0x1C), file);
    }
}

// The display read: 1860 bytes of picture and 18 of panel state; a page's LED button, a pot
// and the wheel change what the unit shows and reports.
TEST_F(Simulated, TheDisplayFollowsThePanel) {
  std::vector<Bytes> first = Raw({0x01, 0x00});
  ASSERT_EQ(first.size(), 2u);
  ASSERT_EQ(first[0].size(), 1860u);
  ASSERT_EQ(first[1].size(), 18u);
  EXPECT_EQ(first[1][0], 0x01) << "the MAIN page's LED";
  size_t lit = 0;
  for (uint8_t b : first[0]) lit += __builtin_popcount(b);
  EXPECT_GT(lit, 500u) << "a title bar and text";
  // The current program on the MAIN page, in the unit's font.
  const std::string screen = unit.FrontPanel().Display().Dump();
  EXPECT_NE(screen.find('#'), std::string::npos);

  EXPECT_EQ(Ask("2C 01 12"), "44 2C 01");        // LED button of bit 5: the program settings
  EXPECT_EQ(Ask("2C 04 03 00 04"), "44 2C 04");  // pot 3 to 512
  EXPECT_EQ(Ask("2C 03 00 02"), "44 2C 03");     // the wheel two steps up: the level
  std::vector<Bytes> next = Raw({0x01, 0x01});
  ASSERT_EQ(next.size(), 2u);
  EXPECT_NE(next[0], first[0]);
  EXPECT_EQ(next[1][0], 0x20);
  EXPECT_EQ(next[1][2 + 3 * 2], 0x00);
  EXPECT_EQ(next[1][3 + 3 * 2], 0x02);
  // The wheel changed the current program's level on the unit: the computer reads it.
  EXPECT_EQ(Ask("62 03 01 06 00 00 01 0C"), "52 62 03 05 01 0A 00 00 00");
  // On the MAIN page the wheel makes the next program current.
  Ask("2C 01 17");
  Ask("2C 03 00 01");
  EXPECT_EQ(unit.mCurrent[0x14], 0x0302u);
}

TEST(SimulatorOptions, CommonOptionsAndAFamilysSwitches) {
  bool pads = false;
  const std::vector<velmo::sim::SimulatorSwitch> switches{{"--pads", "pads", &pads}};
  struct {
    std::vector<const char*> args;
    bool ok;
    std::string name;
    unsigned slow, unplug;
    bool pads;
    unsigned samples = 0;
  } table[] = {
      {{"sim"}, true, "", 0, 0, false},
      {{"sim", "--name", "Studio A", "--slow", "250", "--unplug-after=30", "--pads"}, true, "Studio A", 250, 30, true},
      {{"sim", "--name"}, false, "", 0, 0, false},
      {{"sim", "--slow", "fast"}, false, "", 0, 0, false},
      {{"sim", "--slow", "70000"}, false, "", 0, 0, false},
      {{"sim", "--name", "bad\x01name"}, false, "", 0, 0, false},
      {{"sim", "--effects"}, false, "", 0, 0, false},
      {{"sim", "--stem", "../x"}, false, "", 0, 0, false},
      {{"sim", "--samples", "3000"}, true, "", 0, 0, false, 3000},
      {{"sim", "--samples", "20000"}, false, "", 0, 0, false},
  };
  for (const auto& row : table) {
    SCOPED_TRACE(row.args.size() > 1 ? row.args[1] : "none");
    velmo::sim::SimulatorOptions o;
    std::string error;
    const bool ok =
        velmo::sim::ParseSimulatorOptions(static_cast<int>(row.args.size()), row.args.data(), switches, &o, &error);
    EXPECT_EQ(ok, row.ok) << error;
    if (!ok) {
      EXPECT_FALSE(error.empty());
      continue;
    }
    EXPECT_EQ(o.name, row.name);
    EXPECT_EQ(o.blockDelayMs, row.slow);
    EXPECT_EQ(o.unplugAfter, row.unplug);
    EXPECT_EQ(o.moreSamples, row.samples);
    EXPECT_EQ(pads, row.pads);
  }
  const std::string help = velmo::sim::SimulatorUsage("fake_w26_simulator", "W26", switches);
  for (const char* option : {"--name", "--slow", "--unplug-after", "--samples", "--pads", "--help"})
    EXPECT_NE(help.find(option), std::string::npos) << option;
}

}  // namespace
