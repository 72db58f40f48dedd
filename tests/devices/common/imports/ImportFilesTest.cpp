// The two readers of other programs' files: the instrument file's key map and the earlier
// editor's program file, from files written from their layouts, and damaged files refused
// with a reason and never read past their bytes.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <future>
#include <map>

#include "devices/common/imports/CSampleCellFile.h"
#include "devices/common/imports/CVOTAProgramFile.h"
#include "ImportFiles.h"
#include "TestEnv.h"

using namespace k34;
using namespace velmo::test;

namespace {

std::string WriteFile(const std::string& name, const FileBytes& bytes) {
  const std::string path = MakeTempDir("import") + "/" + name;
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  return path;
}

struct InsRead {
  bool ok;
  CSampleCellFile file{""};
};
InsRead ReadIns(const FileBytes& bytes) {
  InsRead r;
  r.ok = r.file.ReadBytes(bytes);
  return r;
}

std::array<uint8_t, 116> SampleHeader() {
  std::array<uint8_t, 116> h{};
  for (size_t i = 0; i < h.size(); ++i) h[i] = static_cast<uint8_t>(i * 7 + 1);
  return h;
}
std::array<uint8_t, 192> SampleRecord(int k) {
  std::array<uint8_t, 192> r{};
  for (size_t i = 0; i < r.size(); ++i) r[i] = static_cast<uint8_t>(i + 3 * k);
  for (int z = 0; z < 4; ++z) OldName(r.data() + 34 + 24 * z, "Z" + std::to_string(k) + std::to_string(z));
  return r;
}

}  // namespace

TEST(InstrumentFile, KeyMapFollowsItsFirstKeyAndNamesAreShortened) {
  const auto r = ReadIns(InsFile({"Violin Sustain.aif", "Cello.wav", "Bass"}, {{60, 0}, {62, 1}, {64, 2}}));
  ASSERT_TRUE(r.ok) << r.file.GetProblem();
  ASSERT_EQ(r.file.GetEntryCount(), 3);
  EXPECT_EQ(r.file.GetEntryName(0), "Violin S");
  EXPECT_EQ(r.file.GetEntryName(1), "Cello");
  EXPECT_EQ(r.file.GetEntryName(2), "Bass");
  EXPECT_EQ(r.file.GetEntry(0).key, 60);
  EXPECT_EQ(r.file.GetEntry(1).key, 61);
  EXPECT_EQ(r.file.GetEntry(2).key, 62);
}

TEST(InstrumentFile, EdgesOfTheKeyMap) {
  // A first key of 0 leaves the next key as it is.
  auto r = ReadIns(InsFile({"a", "b"}, {{0, 0}, {40, 1}}));
  ASSERT_TRUE(r.ok);
  EXPECT_EQ(r.file.GetEntry(0).key, 0);
  EXPECT_EQ(r.file.GetEntry(1).key, 40);
  // An entry beyond the sample list gets its key and no name; indexes of 127 and up are not used.
  r = ReadIns(InsFile({"a", "b", "c"}, {{10, 5}, {20, 127}, {30, 200}}));
  ASSERT_TRUE(r.ok);
  EXPECT_EQ(r.file.GetEntry(5).key, 10);
  EXPECT_EQ(r.file.GetEntryName(5), "");
  // Keys climbing by one from 120 stay on the keyboard.
  std::vector<std::pair<int, int>> keys;
  for (int i = 0; i < 20; ++i) keys.push_back({120, i});
  r = ReadIns(InsFile({"a"}, keys));
  ASSERT_TRUE(r.ok);
  EXPECT_EQ(r.file.GetEntry(7).key, 127);
  EXPECT_EQ(r.file.GetEntry(19).key, 127);
  // A count of 300 samples reads 127.
  std::vector<std::string> many(300, "s.wav");
  many[126] = "last.wav";
  many[127] = "past.wav";
  r = ReadIns(InsFile(many, {{60, 126}, {61, 127}}));
  ASSERT_TRUE(r.ok);
  EXPECT_EQ(r.file.GetEntryName(126), "last");
  EXPECT_EQ(r.file.GetEntry(126).key, 60);
  // A key map of 200 keygroups reads 127 and tells that the file holds 200.
  keys.assign(200, {60, 0});
  r = ReadIns(InsFile({"a"}, keys));
  ASSERT_TRUE(r.ok);
  EXPECT_EQ(r.file.GetEntryCount(), 127);
  EXPECT_EQ(r.file.GetKeygroupsInFile(), 200u);
}

TEST(InstrumentFile, NamesAreBoundedAndPrintable) {
  FileBytes f = InsHeader();
  FileBytes s = KeyS({std::string(47, 'Q')});
  s[14 + 17] = 0xC3;  // a byte outside ASCII
  s[14 + 18] = 0x07;
  // The name field fills the record to its end, with no NUL.
  InsChunk(f, "KeyS", s);
  InsChunk(f, "KeyP", KeyP({{60, 0}}));
  const auto r = ReadIns(f);
  ASSERT_TRUE(r.ok);
  EXPECT_EQ(r.file.GetEntryName(0), "__QQQQQQ");
}

TEST(InstrumentFile, DamagedFilesAreRefusedWithAReason) {
  const FileBytes good = InsFile({"a"}, {{60, 0}});
  std::vector<std::pair<std::string, FileBytes>> cases;
  cases.push_back({"empty", {}});
  cases.push_back({"not RIFF", FileBytes(good.begin() + 1, good.end())});
  FileBytes form = good;
  form[8] = 'X';
  cases.push_back({"other form", form});
  {
    FileBytes f = InsHeader();
    InsChunk(f, "KeyS", KeyS({"a"}));
    cases.push_back({"no key map", f});
  }
  {
    FileBytes f = InsHeader();
    InsChunk(f, "KeyS", KeyS({"a"}));
    InsChunk(f, "KeyP", KeyP({}));
    cases.push_back({"no keygroups", f});
  }
  cases.push_back({"cut inside the key map", FileBytes(good.begin(), good.end() - 3)});
  {
    // A size that would wrap a 32-bit offset back into the file.
    FileBytes f = InsHeader();
    InsChunk(f, "KeyS", KeyS({"a"}));
    InsChunk(f, "junk", {1, 2, 3, 4}, 0xFFFFFFF8u);
    InsChunk(f, "KeyP", KeyP({{60, 0}}));
    cases.push_back({"wrapping chunk size", f});
  }
  for (const auto& [what, bytes] : cases) {
    const auto r = ReadIns(bytes);
    EXPECT_FALSE(r.ok) << what;
    EXPECT_FALSE(r.file.IsValid()) << what;
    EXPECT_FALSE(r.file.GetProblem().empty()) << what;
  }
  // Counts that claim more records than the chunk holds read only those present.
  FileBytes f = InsHeader();
  InsChunk(f, "KeyS", KeyS({"one"}, 100));
  InsChunk(f, "KeyP", KeyP({{50, 0}}, 90));
  const auto r = ReadIns(f);
  ASSERT_TRUE(r.ok);
  EXPECT_EQ(r.file.GetEntryCount(), 1);
  EXPECT_EQ(r.file.GetKeygroupsInFile(), 1u);
  EXPECT_EQ(r.file.GetEntryName(0), "one");
}

TEST(InstrumentFile, ReadsFromDiskAndNamesAMissingFileAsUnreadable) {
  CSampleCellFile file(WriteFile("strings.ins", InsFile({"Str.wav"}, {{48, 0}})));
  ASSERT_TRUE(file.Read());
  EXPECT_EQ(file.GetEntry(0).key, 48);
  CSampleCellFile missing("/nonexistent/x.ins");
  EXPECT_FALSE(missing.Read());
  EXPECT_EQ(missing.GetProblem(), "the file cannot be opened");
}

// A pipe or a device under an import's name is refused at once: opening a pipe nobody writes
// to would block the program. When the read does block, the pipe is written to from here so
// the test fails instead of hanging.
TEST(ImportFiles, PipesAndDevicesAreRefusedWithoutWaiting) {
  const std::string dir = MakeTempDir("special");
  const std::string pipe = dir + "/Strings.ins";
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0644), 0);
  std::filesystem::create_symlink("/dev/zero", dir + "/Zero.qxp");
  auto refusedAtOnce = [&](auto read, const std::string& path) {
    auto done = std::async(std::launch::async, [&] { return read(path); });
    if (done.wait_for(std::chrono::seconds(5)) == std::future_status::timeout) {
      ADD_FAILURE() << path << " blocked the reader";
      const int fd = ::open(pipe.c_str(), O_WRONLY | O_NONBLOCK);
      done.wait();
      if (fd >= 0) ::close(fd);
      return;
    }
    EXPECT_EQ(done.get(), "the file cannot be opened") << path;
  };
  auto ins = [](const std::string& path) {
    CSampleCellFile file(path);
    return file.Read() ? std::string() : file.GetProblem();
  };
  auto vota = [](const std::string& path) {
    CVOTAProgramFile file(path);
    return file.Read() ? std::string() : file.GetProblem();
  };
  refusedAtOnce(ins, pipe);
  refusedAtOnce(vota, pipe);
  refusedAtOnce(vota, dir + "/Zero.qxp");
}

TEST(VotaFile, DecodesHeaderAndRecordsByteForByte) {
  const auto header = SampleHeader();
  const std::vector<std::array<uint8_t, 192>> records = {SampleRecord(0), SampleRecord(1)};
  CVOTAProgramFile file(WriteFile("pad.qxp", VotaFile(header, records)));
  ASSERT_TRUE(file.Read()) << file.GetProblem();
  EXPECT_TRUE(file.IsRead());
  EXPECT_EQ(file.GetKeygroupCount(), 2u);
  EXPECT_EQ(file.GetHeader(), header);
  for (size_t k = 0; k < 2; ++k) {
    auto expected = records[k];
    for (int z = 0; z < 4; ++z) {
      const std::string name = "Z" + std::to_string(k) + std::to_string(z);
      // The trimmed name, one NUL after it, and the rest of the field as converted.
      std::fill_n(expected.begin() + 34 + 24 * z, 12, ' ');
      std::copy(name.begin(), name.end(), expected.begin() + 34 + 24 * z);
      expected[34 + 24 * z + name.size()] = 0;
      EXPECT_EQ(file.GetZoneName(k, z), name);
    }
    EXPECT_EQ(file.GetRecord(k), expected) << k;
  }
}

TEST(VotaFile, NamesInTheOldCharacterSet) {
  struct Case {
    std::vector<uint8_t> bytes;
    std::string text;
    bool nulInside;
  };
  const std::vector<Case> cases = {
      {{11, 12, 13, 10, 10, 10, 10, 10, 10, 10, 10, 10}, "ABC", true},
      {{11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22}, "ABCDEFGHIJKL", false},
      {{37, 38, 39, 40, 0, 9, 10, 41, 255, 10, 10, 10}, "#+-.09 __", true},
      {{10, 10, 10, 10, 10, 10, 10, 10, 10, 10, 10, 10}, " ", true},
  };
  for (const Case& c : cases) {
    std::array<uint8_t, 14> text{};
    text[12] = 0x5A;  // outside the name: never touched
    text[13] = 0x5B;
    std::copy(c.bytes.begin(), c.bytes.end(), text.begin());
    CVOTAProgramFile::ConvertName(text.data());
    EXPECT_EQ(std::string(reinterpret_cast<char*>(text.data()), strnlen(reinterpret_cast<char*>(text.data()), 12)),
              c.text);
    EXPECT_EQ(text[12], 0x5A);
    EXPECT_EQ(text[13], 0x5B);
  }
}

TEST(VotaFile, DecodingStopsAtTheClosingPairOrTheEndOfTheBlock) {
  uint8_t b[] = {0xEE, 0x1, 0x2, 0xF, 0xF, 0xF7, 0x9, 0x3, 0x3};
  EXPECT_EQ(CVOTAProgramFile::DecodeNibbles(b, sizeof b, 1), 2u);
  EXPECT_EQ(b[0], 0x21);
  EXPECT_EQ(b[1], 0xFF);
  uint8_t c[] = {0x0, 0x1, 0x2, 0x3};  // no F7, odd tail
  EXPECT_EQ(CVOTAProgramFile::DecodeNibbles(c, sizeof c, 1), 1u);
  EXPECT_EQ(c[0], 0x21);
}

TEST(VotaFile, DamagedFilesAreRefusedWholeWithAReason) {
  const auto header = SampleHeader();
  const FileBytes good = VotaFile(header, {SampleRecord(0)});
  auto with = [&](size_t at, std::initializer_list<uint8_t> bytes) {
    FileBytes f = good;
    std::copy(bytes.begin(), bytes.end(), f.begin() + long(at));
    return f;
  };
  std::map<std::string, FileBytes> cases;
  cases["empty"] = {};
  cases["wrong magic"] = with(0, {'P', 'S', 'Y', 'X'});
  cases["wrong model"] = with(4, {'Q', 'W', '7', '4'});
  cases["no keygroups"] = with(8, {0, 0, 0, 0});
  cases["huge count"] = with(8, {0xFF, 0xFF, 0xFF, 0xFF});
  cases["count above what a program holds"] = with(8, {0, 0, 0, 129});
  cases["more keygroups than blocks"] = with(8, {0, 0, 0, 2});
  cases["program length past the end"] = with(12, {0x7F, 0xFF, 0xFF, 0xFF});
  cases["cut inside a keygroup"] = FileBytes(good.begin(), good.end() - 10);
  {
    // A program block that closes before the header is complete.
    FileBytes f = good;
    f[16 + 1 + 2 * 50] = 0xF7;
    cases["short program block"] = f;
  }
  {
    // The keygroup block's length says it ends before its record does.
    const size_t at = 16 + ProgramBlock(header).size();
    FileBytes f = good;
    f[at + 3] = 100;
    cases["short keygroup block"] = f;
  }
  for (const auto& [what, bytes] : cases) {
    CVOTAProgramFile file("x.qxp");
    EXPECT_FALSE(file.ReadBytes(bytes)) << what;
    EXPECT_FALSE(file.IsRead()) << what;
    EXPECT_EQ(file.GetKeygroupCount(), 0u) << what;
    EXPECT_FALSE(file.GetProblem().empty()) << what;
  }
  // A block with no closing pair but enough bytes is read; the bytes after it are the next block's.
  FileBytes open = VotaFile(header, {}, 1);
  const size_t programLength = ProgramBlock(header).size();
  open.resize(16 + programLength - 2);
  open[15] = static_cast<uint8_t>(programLength - 2);
  const FileBytes keygroup = KeygroupBlock(SampleRecord(0));
  PutBe32(open, static_cast<uint32_t>(keygroup.size()));
  open.insert(open.end(), keygroup.begin(), keygroup.end());
  CVOTAProgramFile file("x.qxp");
  ASSERT_TRUE(file.ReadBytes(open)) << file.GetProblem();
  EXPECT_EQ(file.GetHeader(), header);
}

// Writes the fuzz targets' seeds when VELMO_WRITE_FUZZ_SEEDS names the seeds folder.
TEST(ImportSeeds, SeedsAreWhatTheReadersExpect) {
  const FileBytes ins = InsFile({"Violin Sustain.aif", "b"}, {{60, 0}, {62, 1}});
  const FileBytes qxp = VotaFile(SampleHeader(), {SampleRecord(0), SampleRecord(1)});
  EXPECT_TRUE(ReadIns(ins).ok);
  CVOTAProgramFile vota("");
  EXPECT_TRUE(vota.ReadBytes(qxp));
  if (const char* dir = std::getenv("VELMO_WRITE_FUZZ_SEEDS")) {
    const std::filesystem::path root(dir);
    auto put = [&](const std::string& target, const std::string& name, const FileBytes& bytes) {
      std::filesystem::create_directories(root / target);
      std::ofstream((root / target / name).string(), std::ios::binary)
          .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    };
    put("k34insfile", "good", ins);
    put("k34insfile", "cut", FileBytes(ins.begin(), ins.end() - 5));
    put("k34votafile", "good", qxp);
    put("k34votafile", "cut", FileBytes(qxp.begin(), qxp.end() - 40));
  }
}

// ---- The earlier editor's values turned into this family's ----

#include "model/VotaConversion.h"

TEST(VotaValues, ConversionsAtTheirEdges) {
  using namespace k34::vota;
  EXPECT_EQ(Tuning(128), std::make_pair(0, 50));
  EXPECT_EQ(Tuning(-128), std::make_pair(0, -50));
  EXPECT_EQ(Tuning(-6400), std::make_pair(-25, 0));
  EXPECT_EQ(Tuning(256 * 40), std::make_pair(36, 0));  // beyond the unit's range
  EXPECT_EQ(Tuning(384), std::make_pair(1, 50));
  struct Case {
    int (*f)(int);
    int in, out;
  };
  const Case cases[] = {
      {Level, 30, 0},      {Level, 37, 10},     {Level, 5, 1},      {Level, 0, 0},    {Level, 255, 100},
      {Pitch, 50, 7},      {Pitch, 10, 2},      {Pitch, 0, 0},      {Pitch, 200, 84}, {ModSource, 14, 11},
      {ModSource, 11, 12}, {ModSource, 10, 10}, {ModSource, 99, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(c.f(c.in), c.out) << c.in;
  EXPECT_EQ(Scale100(11), 16);
  EXPECT_EQ(Scale100(-11), -15);
  EXPECT_EQ(Scale100(127), 100);
  EXPECT_EQ(Tenths(70), 100);
  EXPECT_EQ(Tenths(-7), -10);
  EXPECT_EQ(Tenths(-128), -127);  // held at the signed byte's range
  EXPECT_EQ(Double(-60), -100);
  EXPECT_EQ(Table(1, 0), 15);
  EXPECT_EQ(Table(1, 15), 25);    // between 10->22 and 20->29
  EXPECT_EQ(Table(2, 97), 98);    // between 95->96 and 99->100
  EXPECT_EQ(Table(5, 200), 100);  // inputs past 99 are held at 99
  EXPECT_EQ(Table(11, 40), Table(7, 40));
}

TEST(VotaValues, ProgramAndKeygroupValuesComeFromTheirBytes) {
  using namespace k34::vota;
  CVOTAProgramFile::Header h{};
  h[15] = 200;  // program-change number out of range
  h[25] = 37;
  h[26] = 11;
  h[65] = 128;  // tuning +0.5 semitone
  h[97] = 3;
  h[98] = 9;  // no wave of the earlier model: LFO 2's wave kept
  h[110] = 50;
  h[84] = 10;  // key follow routed to the filter: keygroup type 16 takes the amount
  const SProgramValues p = ProgramValues(h);
  EXPECT_EQ(p.progNum, 127);
  EXPECT_EQ(p.program[0], 10);
  EXPECT_EQ(p.program[1], 16);
  EXPECT_EQ(p.program[12], 0);
  EXPECT_EQ(p.program[13], 50);
  EXPECT_EQ(p.program[22], 7);
  EXPECT_EQ(p.program[20], 1);
  EXPECT_EQ(p.lfo[3], 8);
  EXPECT_FALSE(p.lfo[16].has_value());
  EXPECT_EQ(p.lfo[23], 1);

  CVOTAProgramFile::Record r{};
  r[3] = 5;  // keys below 21 are raised
  r[4] = 200;
  r[151] = 30;
  r[152] = 20;
  const uint8_t zone[] = {11, 12, 13, 10, 10, 10, 10, 10, 10, 10, 10, 10};
  std::copy(std::begin(zone), std::end(zone), r.begin() + 34);
  CVOTAProgramFile::ConvertName(r.data() + 34);
  r[34 + 12] = 200;  // zone byte 12 held at 127
  r[34 + 19] = 0;
  r[34 + 24 + 19] = 7;  // unknown playback: kept
  r[136] = 3;
  const SKeygroupValues k = KeygroupValues(h, r);
  EXPECT_EQ(k.params[0], 21 | (127 << 7));
  EXPECT_EQ(k.params[16], 60);
  EXPECT_EQ(k.params[17], 0);
  EXPECT_EQ(k.params[18], 20);
  EXPECT_EQ(k.zones[0].sampleName, "ABC");
  EXPECT_EQ(k.zones[0].values[9], 127);
  EXPECT_EQ(k.zones[0].values[7], 6);
  EXPECT_FALSE(k.zones[1].values[7].has_value());
  EXPECT_EQ(k.zones[0].values[2], 11);
  EXPECT_EQ(k.zones[0].values[1], 64);
}
