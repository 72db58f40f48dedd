// The fake older-family unit as a unit with state: what the editors set is read back, items
// saved to the computer come back byte for byte, every disk folder has its own contents, the
// front panel and meters change, the effects board keeps its values. Requests are written
// byte for byte from the layouts of the protocol, not with the plug-in's builders.
#include <gtest/gtest.h>

#include <QImage>
#include <thread>

#include "FakeK34Items.h"
#include "FakeK34Panel.h"
#include "FakeK34Unit.h"
#include "HexBytes.h"

using velmo::test::Bytes;
using velmo::test::Cat;
using velmo::test::FakeK34Unit;
using velmo::test::Hex;
using velmo::test::HexText;
using velmo::test::OlderRequest;
namespace files = velmo::test::k34files;

namespace {

class FakeK34StateTest : public ::testing::Test {
 protected:
  void SetUp() override { unit.Attach(usb); }

  // One request (its body between the header and the checksum), the whole reply.
  Bytes Ask(const std::string& body, bool checksum = true) { return AskFrame(OlderRequest(Hex(body), checksum)); }
  Bytes AskText(const std::string& body, const std::string& text, bool checksum = true) {
    Bytes b = Hex(body);
    b.insert(b.end(), text.begin(), text.end());
    b.push_back(0);
    return AskFrame(OlderRequest(b, checksum));
  }
  Bytes AskFrame(const Bytes& frame) {
    for (size_t at = 0; at < frame.size(); at += 61) {
      const size_t n = std::min<size_t>(61, frame.size() - at);
      Bytes packet = {0x10, static_cast<uint8_t>(n), 0x00};
      packet.insert(packet.end(), frame.begin() + static_cast<std::ptrdiff_t>(at),
                    frame.begin() + static_cast<std::ptrdiff_t>(at + n));
      usb.Write(packet.data(), packet.size(), 1000);
    }
    return ReadAll();
  }
  Bytes ReadAll() {
    Bytes out;
    std::vector<uint8_t> piece(65536);
    while (usb.PendingReads()) {
      const auto r = usb.Read(piece.data(), piece.size(), 0);
      out.insert(out.end(), piece.begin(), piece.begin() + static_cast<std::ptrdiff_t>(r.bytes));
    }
    return out;
  }
  Bytes Read(size_t max) {
    Bytes out(max);
    const auto r = usb.Read(out.data(), max, 0);
    out.resize(r.ok() ? r.bytes : 0);
    return out;
  }
  void Write(const Bytes& b) { usb.Write(b.data(), b.size(), 1000); }
  static Bytes R(uint8_t section, uint8_t op, const std::string& data = "") {
    return FakeK34Unit::Reply('R', section, op, Hex(data));
  }
  static Bytes D(uint8_t section, uint8_t op) { return FakeK34Unit::Reply('D', section, op); }
  // Names as the unit lists them: each ended by a NUL.
  static Bytes List(std::initializer_list<std::string> names) {
    Bytes b;
    for (const std::string& n : names) b.insert(b.end(), n.begin(), n.end()), b.push_back(0);
    return b;
  }

  // The item the unit sends for an upload request, read chunk by chunk as the computer does.
  Bytes Upload(uint8_t request, uint16_t item) {
    Write({request, static_cast<uint8_t>(item >> 8), static_cast<uint8_t>(item)});
    Bytes got;
    for (;;) {
      const Bytes length = Read(4);
      if (length.size() != 4) return {};
      const uint32_t n = (uint32_t(length[0]) << 24) | (length[1] << 16) | (length[2] << 8) | length[3];
      if (n == 0) return got;
      Bytes chunk;
      while (chunk.size() < n) {
        const Bytes block = Read(4096);
        if (block.empty()) return {};
        chunk.insert(chunk.end(), block.begin(), block.end());
      }
      got.insert(got.end(), chunk.begin(), chunk.end());
      Write({0x00});
    }
  }
  // A file sent to the unit, as the computer sends it: the unit asks for [offset][length].
  void Download(uint8_t request, const std::string& name, const Bytes& file) {
    Bytes header = {request, uint8_t(file.size() >> 24), uint8_t(file.size() >> 16), uint8_t(file.size() >> 8),
                    uint8_t(file.size())};
    header.insert(header.end(), name.begin(), name.end());
    header.push_back(0);
    Write(header);
    for (int guard = 0; guard < 10000; ++guard) {
      const Bytes ask = Read(8);
      if (ask.size() == 1) return;
      ASSERT_EQ(ask.size(), 8u);
      const uint32_t offset = (uint32_t(ask[0]) << 24) | (ask[1] << 16) | (ask[2] << 8) | ask[3];
      const uint32_t length = (uint32_t(ask[4]) << 24) | (ask[5] << 16) | (ask[6] << 8) | ask[7];
      ASSERT_LE(size_t(offset) + length, file.size());
      for (uint32_t at = 0; at < length; at += 4096) {
        const uint32_t n = std::min<uint32_t>(4096, length - at);
        Write(Bytes(file.begin() + offset + at, file.begin() + offset + at + n));
      }
      Write({0x00});
    }
    FAIL() << "the unit never finished";
  }

  velmo::FakeUsbUnit usb;
  FakeK34Unit unit;
};

// ---------------------------------------------------------------------------------------

TEST_F(FakeK34StateTest, ProgramKeygroupAndZoneValuesAreKeptAndReadBack) {
  unit.mPrograms = {{"Piano", 2, -1}};
  // Program records: 0x20 (unsigned) = 5, 0x21 (signed) = -7, LFO 2's 0x57 (signed) = -3.
  EXPECT_EQ(Ask("3C 00 00 20 05 00 00 21 01 07 00 57 02 01 03", false), D(0x3C, 0x20));
  EXPECT_EQ(Ask("3C 00 00 28 00 00 00 29 00 00 00 67 02 00 00", false), R(0x3C, 0x28, "05 01 07 01 03"));
  // One program parameter through the item section: 0x23 sub 2 (signed) = 9.
  EXPECT_EQ(Ask("2A 00 00 23 02 00 09", false), D(0x2A, 0x23));
  EXPECT_EQ(Ask("3C 00 00 2B 02 00 00", false), R(0x3C, 0x2B, "00 09"));
  // The program-change number: set 12, read as "has one" and 11.
  EXPECT_EQ(Ask("3C 00 00 0A 01 0C 00", false), D(0x3C, 0x0A));
  EXPECT_EQ(Ask("3C 00 00 11 01 00 00", false), R(0x3C, 0x11, "01 0B"));

  // Keygroup 2's range; keygroup 0 sets every keygroup (edit all).
  EXPECT_EQ(Ask("3A 00 00 02 04 24 00 00 05 30 00 00", false), D(0x3A, 0x04));
  EXPECT_EQ(Ask("3A 00 00 00 10 01 05 00", false), D(0x3A, 0x10));
  EXPECT_EQ(Ask("3A 00 00 02 0A 00 00 00 0B 00 00 00 18 00 00 00", false), R(0x3A, 0x0A, "24 30 01 05"));
  EXPECT_EQ(Ask("3A 00 00 01 0A 00 00 00 18 00 00 00", false), R(0x3A, 0x0A, "00 01 05"));
  EXPECT_EQ(Ask("3A 00 00 03 0A 00 00 00", false), FakeK34Unit::ErrorReply(0x3A, 0x0A, 0x181));

  // A zone: its sample name and values, the five-byte record for 0x0A (-300).
  EXPECT_EQ(AskText("38 00 00 01 01 02", "Snare", false), D(0x38, 0x01));
  EXPECT_EQ(Ask("38 00 00 01 02 02 01 05 0A 02 01 02 2C", false), D(0x38, 0x02));
  EXPECT_EQ(Ask("38 00 00 01 22 02 00 00 23 02 00 00 2A 02 00 00 21 02 00 00", false),
            R(0x38, 0x22, "01 05 00 01 02 2C 53 6E 61 72 65 00"));
  // The other keygroup's zone is untouched.
  EXPECT_EQ(Ask("38 00 00 02 21 02 00 00", false), R(0x38, 0x21, "00"));
  // Changes reach what the program saves.
  EXPECT_EQ(unit.mPrograms[0].groups[0].zones[1].sample, "Snare");
}

TEST_F(FakeK34StateTest, RenamesFollowTheirUsers) {
  unit.mPrograms = {{"Piano", 1, -1}};
  unit.mSamples = {"Kick", "Snare"};
  unit.mMultis = {{"Live", 2, -1}};
  EXPECT_EQ(AskText("38 00 00 01 01 01", "Snare", false), D(0x38, 0x01));
  EXPECT_EQ(AskText("2C 00 00 33 01", "Piano", false), D(0x2C, 0x33));
  // The sample and the program are renamed on the unit.
  Ask("0E 06 00 01");
  AskText("0E 09", "Clap");
  Ask("0A 06 00 00");
  AskText("0A 09", "Keys");
  EXPECT_EQ(Ask("38 00 00 01 21 01 00 00", false), R(0x38, 0x21, "43 6C 61 70 00"));
  EXPECT_EQ(Ask("2C 00 00 45 01", false), R(0x2C, 0x45, "4B 65 79 73 00"));
  // A part given a program the unit does not hold is refused; no program clears it.
  EXPECT_EQ(AskText("2C 00 00 33 00", "Nothing", false), FakeK34Unit::ErrorReply(0x2C, 0x33, 4));
  EXPECT_EQ(Ask("2C 00 00 34 01", false), D(0x2C, 0x34));
  EXPECT_EQ(Ask("2C 00 00 45 01", false), R(0x2C, 0x45, "00"));
}

TEST_F(FakeK34StateTest, PartAndSampleValuesAreKept) {
  unit.mMultis = {{"Live", 3, -1}};
  unit.mSamples = {"Kick"};
  unit.mSampleData = {files::MakeSample(0, 1, 44100, 16, 0.1)};
  // Part 2: level 90, solo on, transpose 40.
  EXPECT_EQ(Ask("2C 00 00 13 02 5A", false), D(0x2C, 0x13));
  EXPECT_EQ(Ask("2C 00 00 12 02 01"), D(0x2C, 0x12));
  EXPECT_EQ(Ask("2C 00 00 19 02 28"), D(0x2C, 0x19));
  EXPECT_EQ(Ask("2C 00 00 47 02", false), R(0x2C, 0x47, "00 00 01 5A 00 00 00 00 00 28 00 00"));
  EXPECT_EQ(Ask("2C 00 00 48"), R(0x2C, 0x48, "00 00 02"));
  EXPECT_EQ(Ask("2C 00 00 47 03", false), FakeK34Unit::ErrorReply(0x2C, 0x47, 2));
  // The sample: root note 61, semitone -3, cent 20, loop in release; 4410 frames at 44100 Hz.
  EXPECT_EQ(Ask("2E 00 00 22 3D"), D(0x2E, 0x22));
  EXPECT_EQ(Ask("2E 00 00 23 01 03"), D(0x2E, 0x23));
  EXPECT_EQ(Ask("2E 00 00 24 00 14"), D(0x2E, 0x24));
  EXPECT_EQ(Ask("2E 00 00 28 02"), D(0x2E, 0x28));
  EXPECT_EQ(Ask("2E 00 00 23 00 25"), FakeK34Unit::ErrorReply(0x2E, 0x23, 2));  // above 36
  EXPECT_EQ(Ask("2E 00 00 34"), R(0x2E, 0x34, "00 01 00 00 22 3A 00 02 58 44"));
  const Bytes settings = Ask("2E 00 00 4B");
  ASSERT_EQ(settings.size(), 32u);
  EXPECT_EQ(HexText(Bytes(settings.begin() + 17, settings.begin() + 23)), "3D 01 03 00 14 02");
}

TEST_F(FakeK34StateTest, ItemsSavedToTheComputerLoadBackByteForByte) {
  unit.Populate();
  struct Case {
    const char* what;
    uint8_t upload, download;
    uint16_t item;
    const char* file;
  };
  const Case cases[] = {{"program", 0x23, 0x22, 0, "Grand Piano.nvp"}, {"multi", 0x25, 0x24, 0, "Live Set.nvm"},
                        {"sample", 0x21, 0x20, 3, "Piano C3.wav"},     {"MIDI file", 0x29, 0x28, 1, "Groove.mid"},
                        {"scene", 0x27, 0x26, 0, "Opener.asc"},        {"set list", 0x2D, 0x2C, 0, "Friday Gig.set"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Bytes saved = Upload(c.upload, c.item);
    ASSERT_GT(saved.size(), 16u);
    // Deleted on the unit, loaded back from the computer, saved again: the same bytes.
    switch (c.upload) {
      case 0x23: unit.mPrograms.erase(unit.mPrograms.begin()); break;
      case 0x25: unit.mMultis.erase(unit.mMultis.begin()); break;
      default: break;
    }
    Download(c.download, c.file, saved);
    size_t at = 0;
    const std::string name = files::BaseName(c.file);
    switch (c.upload) {
      case 0x23: at = static_cast<size_t>(unit.FindProgram(name)); break;
      case 0x25: at = static_cast<size_t>(unit.FindMulti(name)); break;
      case 0x21: at = static_cast<size_t>(FakeK34Unit::Find(unit.mSamples, name)); break;
      case 0x29: at = static_cast<size_t>(FakeK34Unit::Find(unit.mMidiFiles, name)); break;
      case 0x27: at = static_cast<size_t>(FakeK34Unit::Find(unit.mScenes, name)); break;
      default: at = static_cast<size_t>(FakeK34Unit::Find(unit.mSetLists, name)); break;
    }
    EXPECT_EQ(Upload(c.upload, static_cast<uint16_t>(at)), saved);
  }
  // The reloaded program kept its zones, and a change after loading is saved.
  const int piano = unit.FindProgram("Grand Piano");
  ASSERT_GE(piano, 0);
  EXPECT_EQ(unit.mPrograms[size_t(piano)].groups[2].zones[0].sample, "Piano C3");
  const Bytes before = Upload(0x23, static_cast<uint16_t>(piano));
  Ask("2A 00 " + HexText(Bytes{uint8_t(piano)}) + " 20 11", false);
  const Bytes after = Upload(0x23, static_cast<uint16_t>(piano));
  EXPECT_NE(before, after);
  EXPECT_EQ(files::DecodeProgram(after)->params.at({0x20, 0}), 0x11);
}

TEST_F(FakeK34StateTest, SampleFilesAreWaveFilesWithTheUnitsHeader) {
  unit.mSamples = {"Stereo"};
  unit.mSampleData = {files::MakeSample(3, 2, 48000, 16, 0.01)};
  const Bytes wav = Upload(0x21, 0);
  // 2 channels x 480 frames x 2 bytes + 144, as the computer expects.
  ASSERT_EQ(wav.size(), 2u * 480u * 2u + 144u);
  EXPECT_EQ(HexText(Bytes(wav.begin(), wav.begin() + 4)), "52 49 46 46");                   // RIFF
  EXPECT_EQ(HexText(Bytes(wav.begin() + 8, wav.begin() + 16)), "57 41 56 45 66 6D 74 20");  // WAVEfmt
  EXPECT_EQ(HexText(Bytes(wav.begin() + 20, wav.begin() + 36)),
            "01 00 02 00 80 BB 00 00 00 EE 02 00 04 00 10 00");  // PCM, 2 ch, 48000, 192000 B/s, 4, 16 bit
  EXPECT_EQ(HexText(Bytes(wav.begin() + 136, wav.begin() + 144)), "64 61 74 61 80 07 00 00");  // data 1920
  // A sample file becomes a sample, kept as it came; a file that is no wave file, or one in a
  // format the unit does not play, is refused and makes none.
  const Bytes take = files::EncodeWav(files::MakeSample(1, 1, 44100, 16, 0.01));
  Download(0x20, "take.wav", take);
  ASSERT_EQ(unit.mSamples.back(), "take");
  EXPECT_EQ(Upload(0x21, 1), take);
  Bytes deep = take;
  deep[34] = 32;  // 32-bit samples
  for (const auto& [name, bytes] :
       {std::pair<std::string, Bytes>{"junk.wav", {1, 2, 3}}, {"noise.wav", Bytes(400, 0x5A)}, {"deep.wav", deep}}) {
    SCOPED_TRACE(name);
    const size_t samples = unit.mSamples.size();
    unit.mRefusals.clear();
    Download(0x20, name, bytes);
    EXPECT_EQ(unit.mSamples.size(), samples);
    EXPECT_EQ(unit.mRefusals.size(), 1u);
  }
}

TEST_F(FakeK34StateTest, EveryDiskFolderHasItsOwnContents) {
  unit.Populate();
  EXPECT_EQ(Ask("10 02 02 2C"), D(0x10, 0x02));  // HD, handle 300
  EXPECT_EQ(Ask("10 12"), FakeK34Unit::Reply('R', 0x10, 0x12, List({"Kits", "Songs", "Backup"})));
  EXPECT_EQ(AskText("10 13", "Kits"), D(0x10, 0x13));
  EXPECT_EQ(Ask("10 20"), R(0x10, 0x20, "00 03"));
  EXPECT_EQ(AskText("10 13", "808"), D(0x10, 0x13));
  EXPECT_EQ(Ask("10 22"), FakeK34Unit::Reply('R', 0x10, 0x22, List({"CLAP.WAV", "COWBELL.WAV"})));
  EXPECT_EQ(Ask("10 10"), R(0x10, 0x10, "00 00"));
  // Folders: created, renamed, refused when not empty, deleted; every change in this folder only.
  EXPECT_EQ(AskText("10 16", "Mine"), D(0x10, 0x16));
  EXPECT_EQ(AskText("10 16", "MINE"), FakeK34Unit::ErrorReply(0x10, 0x16, 0x10B));
  EXPECT_EQ(AskFrame(OlderRequest(Cat(Hex("10 18"), List({"Mine", "Ours"})))), D(0x10, 0x18));
  EXPECT_EQ(Ask("10 14"), D(0x10, 0x14));
  EXPECT_EQ(AskText("10 17", "808"), FakeK34Unit::ErrorReply(0x10, 0x17, 0x105));
  EXPECT_EQ(Ask("10 10"), R(0x10, 0x10, "00 01"));
  EXPECT_EQ(AskText("10 13", "808"), D(0x10, 0x13));
  EXPECT_EQ(Ask("10 10"), R(0x10, 0x10, "00 01"));
  EXPECT_EQ(AskText("10 17", "Ours"), D(0x10, 0x17));
  EXPECT_EQ(Ask("10 10"), R(0x10, 0x10, "00 00"));
  // The size of a file, 28 bits.
  EXPECT_EQ(Ask("10 13 00"), D(0x10, 0x13));
  EXPECT_EQ(Ask("10 23 00 01"), R(0x10, 0x23, "00 04 22 70"));  // NOTES.DAT: 70000 bytes
  // The read-only CD refuses changes.
  EXPECT_EQ(Ask("10 02 02 2D"), D(0x10, 0x02));
  EXPECT_EQ(AskText("10 16", "New"), FakeK34Unit::ErrorReply(0x10, 0x16, 0x10A));
  // The empty drive answers "Disk empty".
  EXPECT_EQ(Ask("10 02 02 2E"), FakeK34Unit::ErrorReply(0x10, 0x02, 0x10D));
}

TEST_F(FakeK34StateTest, FilesMoveBetweenDiskMemoryAndComputer) {
  unit.Populate();
  Ask("10 02 02 2C");
  AskText("10 13", "Kits");
  // Disk to memory with what the program plays: the program and its two samples.
  const size_t samples = unit.mSamples.size();
  EXPECT_EQ(AskText("10 2B", "DRUMS.NVP"), D(0x10, 0x2B));
  EXPECT_GE(unit.FindProgram("DRUMS"), 0);
  EXPECT_EQ(unit.mSamples.size(), samples + 2);
  EXPECT_GE(FakeK34Unit::Find(unit.mSamples, "KICK"), 0);
  EXPECT_EQ(AskText("10 2A", "NONE.NVP"), FakeK34Unit::ErrorReply(0x10, 0x2A, 0x103));
  // Memory to disk: a program saved into the open folder; a second save asks to overwrite.
  EXPECT_EQ(Ask("10 2C 00 00 02 00 00"), D(0x10, 0x2C));
  EXPECT_EQ(Ask("10 2C 00 00 02 00 00"), FakeK34Unit::ErrorReply(0x10, 0x2C, 267));
  EXPECT_EQ(Ask("10 2C 00 00 02 01 00"), D(0x10, 0x2C));
  const Bytes index = AskText("10 24", "GRAND PIANO.NVP");
  ASSERT_EQ(index.size(), 12u);
  const uint16_t file = static_cast<uint16_t>((index[9] << 7) | index[10]);
  // Disk to computer: the file's bytes are the program's.
  EXPECT_EQ(Upload(0x41, file), Upload(0x23, 0));
  // Computer to disk: a file into the open folder, then back.
  const Bytes bytes = files::MakeText("anything at all");
  Download(0x40, "NOTE.TXT", bytes);
  const Bytes count = Ask("10 20");
  const uint16_t last = static_cast<uint16_t>(((count[9] << 7) | count[10]) - 1);
  EXPECT_EQ(Upload(0x41, last), bytes);
  // A moved sample leaves memory.
  const size_t before = unit.mSamples.size();
  EXPECT_EQ(Ask("10 2C 00 00 03 01 01"), D(0x10, 0x2C));
  EXPECT_EQ(unit.mSamples.size(), before - 1);
}

TEST_F(FakeK34StateTest, FrontPanelShowsItsMenuAndFollowsKeysAndWheel) {
  unit.Populate();
  Write({0x01});
  const Bytes first = Read(9600);
  ASSERT_EQ(first.size(), 9600u);
  EXPECT_EQ(Read(1), Bytes{0x01});  // PROG's light
  EXPECT_NE(std::count(first.begin(), first.end(), 0), 9600);
  auto lines = unit.Panel().Lines();
  EXPECT_NE(std::find(lines.begin(), lines.end(), "PROGRAM"), lines.end());
  EXPECT_NE(std::find(lines.begin(), lines.end(), "Grand Piano"), lines.end());
  // MULTI, then the second multi with the wheel: it becomes the unit's current multi.
  EXPECT_EQ(Ask("20 01 44"), D(0x20, 0x01));
  Ask("20 02 44");
  EXPECT_EQ(Ask("20 03 00 01"), D(0x20, 0x03));
  EXPECT_EQ(unit.mCurrentMulti, 1);
  Write({0x01});
  const Bytes second = Read(9600);
  EXPECT_EQ(Read(1), Bytes{0x10});
  EXPECT_NE(second, first);
  lines = unit.Panel().Lines();
  EXPECT_NE(std::find(lines.begin(), lines.end(), "Studio"), lines.end());
  // Typing a name on the panel renames the multi, and the next poll says so.
  Ask("20 01 69");
  for (char c : std::string("gig")) Ask("20 04 " + HexText(Bytes{uint8_t(c)}));
  Ask("20 01 67");
  EXPECT_EQ(unit.mMultis[1].name, "GIG");
  Write({0x30});
  EXPECT_EQ(Read(4)[3] & 0x01, 0x01);
  // A key code outside the panel is refused.
  EXPECT_EQ(Ask("20 01 30"), FakeK34Unit::ErrorReply(0x20, 0x01, 2));
}

TEST_F(FakeK34StateTest, TheDisplayPictureIsTheUnitsScreen) {
  unit.Populate();
  const Bytes screen = unit.Panel().Screen();
  // Rows from the top, the leftmost pixel in bit 0: the mode's title is dark on a lit bar at
  // the top of the centre column, a lit line under the unit's name, dark below it.
  QImage image(320, 240, QImage::Format_Mono);
  for (int y = 0; y < 240; ++y)
    for (int x = 0; x < 320; ++x) image.setPixel(x, y, (screen[size_t(y * 40 + x / 8)] >> (x & 7)) & 1);
  EXPECT_EQ(image.pixelIndex(100, 2), 1);
  EXPECT_EQ(image.pixelIndex(160, 31), 1);
  EXPECT_EQ(image.pixelIndex(160, 33), 0);
  // Text beside the first soft key (the first program, selected: drawn inverted).
  int lit = 0;
  for (int y = 9; y < 23; ++y)
    for (int x = 0; x < 94; ++x) lit += image.pixelIndex(x, y);
  EXPECT_GT(lit, 94 * 14 / 2);
}

TEST_F(FakeK34StateTest, LiveMetersMoveAndPartsShowActivity) {
  unit.Populate();
  Write({0x50});
  const Bytes a = Read(64);
  std::this_thread::sleep_for(std::chrono::milliseconds(80));
  Write({0x50});
  const Bytes b = Read(64);
  ASSERT_EQ(a.size(), 32u);
  EXPECT_NE(a, b);
  for (uint8_t v : a) EXPECT_LE(v & 0x7F, 96);
  // Every fifth poll carries the current multi's part activity.
  bool notified = false;
  for (int i = 0; i < 5; ++i) {
    Write({0x30});
    const Bytes word = Read(4);
    if (word[0] & 0x01) {
      const Bytes block = Read(128);
      ASSERT_EQ(block.size(), 128u);
      EXPECT_NE(block[0], 0);  // part 1 plays Grand Piano
      EXPECT_EQ(block[5], 0);  // part 6 plays nothing
      notified = true;
    }
  }
  EXPECT_TRUE(notified);
}

TEST_F(FakeK34StateTest, EffectsBoardAnswersAndKeepsItsValues) {
  EXPECT_EQ(Ask("12 01"), R(0x12, 0x01, "00"));
  unit.FitEffectsBoard();
  EXPECT_EQ(Ask("12 01"), R(0x12, 0x01, "01"));
  EXPECT_EQ(Ask("12 10"), R(0x12, 0x10, "04"));
  EXPECT_EQ(Ask("12 11 02"), R(0x12, 0x11, "02"));
  EXPECT_EQ(Ask("12 31 00 02"), R(0x12, 0x31, "02"));
  EXPECT_EQ(Ask("12 30 00 02 05"), D(0x12, 0x30));
  EXPECT_EQ(Ask("12 31 00 02"), R(0x12, 0x31, "05"));
  EXPECT_EQ(Ask("12 50 01 02 03 01 01 48"), D(0x12, 0x50));  // -200
  EXPECT_EQ(Ask("12 51 01 02 03"), R(0x12, 0x51, "01 01 48"));
  EXPECT_EQ(Ask("12 20 03 01"), D(0x12, 0x20));
  EXPECT_EQ(Ask("12 21 03"), R(0x12, 0x21, "01"));
  EXPECT_EQ(Ask("12 41 02 01"), R(0x12, 0x41, "01"));
  EXPECT_EQ(Ask("12 31 04 00"), FakeK34Unit::ErrorReply(0x12, 0x31, 2));
}

TEST(FakeK34Files, ReadersRefuseWhatTheyCannotReadWhole) {
  velmo::test::K34Program p;
  p.name = "P";
  p.keygroups = 2;
  p.params[{0x20, 0}] = 5;
  p.groups.resize(2);
  p.groups[1].zones[3].sample = "S";
  const Bytes file = files::EncodeProgram(p);
  ASSERT_TRUE(files::DecodeProgram(file));
  EXPECT_EQ(files::DecodeProgram(file)->groups[1].zones[3].sample, "S");
  for (size_t cut = 0; cut < file.size(); ++cut)
    EXPECT_FALSE(files::DecodeProgram(Bytes(file.begin(), file.begin() + static_cast<std::ptrdiff_t>(cut)))) << cut;
  Bytes hostile = file;
  hostile[7] = 200;  // keygroups
  EXPECT_FALSE(files::DecodeProgram(hostile));
  const Bytes wav = files::EncodeWav(files::MakeSample(0, 1, 22050, 8, 0.01));
  ASSERT_TRUE(files::DecodeWav(wav));
  Bytes bigChunk = wav;
  bigChunk[40] = 0xFF, bigChunk[41] = 0xFF, bigChunk[42] = 0xFF, bigChunk[43] = 0x7F;  // the smpl chunk's size
  EXPECT_FALSE(files::DecodeWav(bigChunk));
}

}  // namespace
