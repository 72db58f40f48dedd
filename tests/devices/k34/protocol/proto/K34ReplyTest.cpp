// Reading the unit's reply frames: status before values, nothing read past the length given.
#include <gtest/gtest.h>

#include <array>
#include <deque>
#include <sstream>
#include <string>
#include <vector>

#include "protocol/CNorvQ7750SysEx.h"

using namespace k34;

namespace {

std::vector<uint8_t> Reply(uint8_t status, uint8_t section, uint8_t op, std::vector<uint8_t> data) {
  std::vector<uint8_t> f = {0xF0, 0x47, 0x5E, 0x20, 0x00, 0x00, status, section, op};
  f.insert(f.end(), data.begin(), data.end());
  f.push_back(0xF7);
  return f;
}
std::vector<uint8_t> Str(const std::string& s) { return {s.begin(), s.end()}; }
std::vector<uint8_t> Cat(std::vector<std::vector<uint8_t>> parts) {
  std::vector<uint8_t> out;
  for (auto& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}
// The reader looks at the caller's bytes: keep every frame alive for the whole test run.
COlderReply Of(std::vector<uint8_t> f, const OlderDialect& d = kK34Dialect) {
  static std::deque<std::vector<uint8_t>> keep;
  keep.push_back(std::move(f));
  return COlderReply(keep.back().data(), keep.back().size(), d);
}

TEST(K34Reply, FrameChecks) {
  const auto ok = Reply('R', 0x0A, 0x10, {0x01, 0x48});
  EXPECT_TRUE(Of(ok).Valid());
  EXPECT_EQ(*CNorvQ7750SysEx::ReadNumber(Of(ok), 0x0A, 0x10), 200);

  struct Bad {
    const char* why;
    std::vector<uint8_t> bytes;
  };
  const std::vector<Bad> bad = {
      {"empty", {}},
      {"busy frame", {0xF0, 0xF7}},
      {"no F7", {0xF0, 0x47, 0x5E, 0x20, 0x00, 0x00, 'R', 0x0A, 0x10, 0x01, 0x48}},
      {"wrong maker", {0xF0, 0x47, 0x5F, 0x20, 0x00, 0x00, 'R', 0x0A, 0x10, 0xF7}},
      {"stray high byte", {0xF0, 0x47, 0x5E, 0x20, 0x00, 0x00, 'R', 0x0A, 0x10, 0x01, 0x90, 0xF7}},
      {"F7 inside header", {0xF0, 0x47, 0x5E, 0x20, 0x00, 0xF7, 'R', 0x0A, 0x10, 0xF7}},
  };
  for (const Bad& b : bad) {
    const COlderReply r(b.bytes.data(), b.bytes.size());
    EXPECT_FALSE(r.Valid()) << b.why;
    EXPECT_EQ(r.Status(), 0) << b.why;
    EXPECT_FALSE(r.Byte(0)) << b.why;
    EXPECT_TRUE(r.Names(10).empty()) << b.why;
  }
  // Bytes after the F7 (the rest of the request in a reused buffer) are not data.
  auto tail = ok;
  tail.insert(tail.end(), {0x33, 0x44});
  EXPECT_EQ(Of(tail).DataSize(), 2u);
}

// Every prefix of a reply is either not a reply or holds no value it lacks.
TEST(K34Reply, TruncatedFramesYieldNothing) {
  const auto full = Reply('R', 0x0A, 0x10, {0x01, 0x48});
  for (size_t n = 0; n < full.size(); ++n) {
    const COlderReply r(full.data(), n);
    EXPECT_FALSE(CNorvQ7750SysEx::ReadNumber(r, 0x0A, 0x10)) << n;
  }
  // A frame that ends after one byte of a two-byte number.
  EXPECT_FALSE(CNorvQ7750SysEx::ReadNumber(Of(Reply('R', 0x0A, 0x10, {0x01})), 0x0A, 0x10));
  EXPECT_FALSE(CNorvQ7750SysEx::ReadOSVersion(Of(Reply('R', 0x02, 0x00, {2}))));
  EXPECT_FALSE(CNorvQ7750SysEx::ReadByte(Of(Reply('R', 0x02, 0x21, {})), 0x02, 0x21));
}

// A value is used only from a reply with the right status, section and op.
TEST(K34Reply, StatusSectionAndOpChecked) {
  const std::vector<uint8_t> v = {0x00, 0x05};
  EXPECT_TRUE(CNorvQ7750SysEx::ReadNumber(Of(Reply('R', 0x0C, 0x42, v)), 0x0C, 0x42));
  EXPECT_FALSE(CNorvQ7750SysEx::ReadNumber(Of(Reply('D', 0x0C, 0x42, v)), 0x0C, 0x42));
  EXPECT_FALSE(CNorvQ7750SysEx::ReadNumber(Of(Reply('E', 0x0C, 0x42, v)), 0x0C, 0x42));
  EXPECT_FALSE(CNorvQ7750SysEx::ReadNumber(Of(Reply('R', 0x0A, 0x42, v)), 0x0C, 0x42));
  EXPECT_FALSE(CNorvQ7750SysEx::ReadNumber(Of(Reply('R', 0x0C, 0x40, v)), 0x0C, 0x42));
  // Item sections may be answered with the plain section.
  EXPECT_TRUE(CNorvQ7750SysEx::ReadByte(Of(Reply('R', 0x0A, 0x14, {10})), 0x2A, 0x14));
  EXPECT_TRUE(CNorvQ7750SysEx::ReadByte(Of(Reply('R', 0x2A, 0x14, {10})), 0x2A, 0x14));
  EXPECT_FALSE(CNorvQ7750SysEx::ReadByte(Of(Reply('R', 0x0C, 0x14, {10})), 0x2A, 0x14));
}

TEST(K34Reply, ValuesAndErrorCode) {
  EXPECT_FLOAT_EQ(*CNorvQ7750SysEx::ReadOSVersion(Of(Reply('R', 0x02, 0x00, {2, 10}))), 2.10f);
  const auto err = Of(Reply('E', 0x10, 0x02, {0x02, 0x09}));
  EXPECT_EQ(*err.ErrorCode(), 0x109);  // high 7 bits first
  EXPECT_FALSE(Of(Reply('R', 0x10, 0x02, {0x02, 0x09})).ErrorCode());
  EXPECT_EQ(*Of(Reply('R', 0x10, 0x23, {0x01, 0x02, 0x03, 0x7F})).Number28(0),
            (1u << 21) | (2u << 14) | (3u << 7) | 0x7F);
  EXPECT_EQ(*CNorvQ7750SysEx::ReadFileSize(Of(Reply('R', 0x10, 0x23, {0x7F, 0x7F, 0x7F, 0x7F}))), 0x0FFFFFFFu);
  EXPECT_FALSE(CNorvQ7750SysEx::ReadFileSize(Of(Reply('R', 0x10, 0x23, {0x7F, 0x7F, 0x7F}))));

  const auto pn = CNorvQ7750SysEx::ReadProgNum(Of(Reply('R', 0x2C, 0x41, {1, 9})), 0x2C, 0x41);
  ASSERT_TRUE(pn);
  EXPECT_TRUE(pn->present);
  EXPECT_EQ(pn->number, 10u);
  EXPECT_FALSE(CNorvQ7750SysEx::ReadProgNum(Of(Reply('R', 0x2C, 0x41, {1})), 0x2C, 0x41));
  EXPECT_TRUE(CNorvQ7750SysEx::ReadProgNum(Of(Reply('R', 0x3C, 0x11, {0, 0})), 0x3C, 0x11));

  std::vector<uint8_t> parts = {1, 0, 1, 100, 2, 64, 1, 90, 50, 36, 21, 108};
  const auto pv = CNorvQ7750SysEx::ReadPartValues(Of(Reply('R', 0x2C, 0x47, parts)));
  ASSERT_TRUE(pv);
  EXPECT_EQ(pv->level, 100);
  EXPECT_EQ(pv->highNote, 108);
  parts.pop_back();
  EXPECT_FALSE(CNorvQ7750SysEx::ReadPartValues(Of(Reply('R', 0x2C, 0x47, parts))));
}

TEST(K34Reply, SampleRecordsAndPartStatus) {
  // type, channels, length 28-bit, rate 28-bit (most significant 7 bits first)
  const std::vector<uint8_t> info = {1, 2, 0x00, 0x02, 0x00, 0x10, 0x00, 0x02, 0x58, 0x44};
  const auto i = CNorvQ7750SysEx::ReadSampleInfo(Of(Reply('R', 0x2E, 0x34, info)));
  ASSERT_TRUE(i);
  EXPECT_EQ(i->channels, 2);
  EXPECT_EQ(i->length, (2u << 14) | 0x10);
  EXPECT_EQ(i->rate, 44100u);
  EXPECT_FALSE(CNorvQ7750SysEx::ReadSampleInfo(Of(Reply('R', 0x2E, 0x34, {1, 2, 0, 2, 0, 0x10, 0, 2, 0x58}))));
  EXPECT_FALSE(CNorvQ7750SysEx::ReadSampleInfo(Of(Reply('D', 0x2E, 0x34, info))));

  const std::vector<uint8_t> settings = {0, 0, 0, 1, 0, 0, 1, 0, 60, 1, 12, 0, 5, 2, 0, 0, 0, 3, 0, 0, 0, 4};
  const auto st = CNorvQ7750SysEx::ReadSampleSettings(Of(Reply('R', 0x0E, 0x4B, settings)));
  ASSERT_TRUE(st);
  EXPECT_EQ(st->position[1], 128u);
  EXPECT_EQ(st->rootNote, 60);
  EXPECT_EQ(st->semitone, -12);
  EXPECT_EQ(st->cent, 5);
  EXPECT_EQ(st->playbackMode, 2);
  EXPECT_EQ(st->position[3], 4u);
  std::vector<uint8_t> shortSettings(settings.begin(), settings.end() - 1);
  EXPECT_FALSE(CNorvQ7750SysEx::ReadSampleSettings(Of(Reply('R', 0x2E, 0x4B, shortSettings))));

  const auto parts = Of(Reply('R', 0x2C, 0x48, {1, 2, 3}));
  EXPECT_EQ(CNorvQ7750SysEx::ReadPartStatus(parts, 2), (std::vector<uint8_t>{1, 2}));
  EXPECT_EQ(CNorvQ7750SysEx::ReadPartStatus(parts, 32).size(), 3u);
}

TEST(K34Reply, NamesStopAtTheEnd) {
  const auto one = Of(Reply('R', 0x02, 0x03, Cat({Str("MyUnit"), {0}})));
  EXPECT_EQ(*CNorvQ7750SysEx::ReadName(one, 0x02, 0x03), "MyUnit");
  // A name that reaches the F7 without its NUL ends there.
  EXPECT_EQ(*CNorvQ7750SysEx::ReadName(Of(Reply('R', 0x02, 0x03, Str("Cut"))), 0x02, 0x03), "Cut");
  EXPECT_EQ(*CNorvQ7750SysEx::ReadName(Of(Reply('R', 0x02, 0x03, {})), 0x02, 0x03), "");

  const auto list = Of(Reply('R', 0x10, 0x12, Cat({Str("A"), {0}, Str("BB"), {0}, {0}, Str("C"), {0}})));
  EXPECT_EQ(list.Names(10), (std::vector<std::string>{"A", "BB"}));  // empty name ends it
  EXPECT_EQ(list.Names(1), (std::vector<std::string>{"A"}));
  const auto unterminated = Of(Reply('R', 0x10, 0x22, Cat({Str("X.WAV"), {0}, Str("Y.WA")})));
  EXPECT_EQ(unterminated.Names(5), (std::vector<std::string>{"X.WAV"}));
}

TEST(K34Reply, DiskList) {
  // handle, type, format, number, writable, name
  const auto data = Cat({{0x01, 0x48, 0, 1, 0, 1},
                         Str("FLOPPY"),
                         {0},
                         {0x02, 0x00, 5, 2, 1, 1},
                         Str("HD"),
                         {0},
                         {0x03, 0x01, 2, 3, 2, 0},
                         Str("CDROM")});  // last name cut off
  const auto r = Of(Reply('R', 0x10, 0x05, data));
  auto drives = CNorvQ7750SysEx::ReadDiskList(r, 9);
  ASSERT_EQ(drives.size(), 2u);
  EXPECT_EQ(drives[0].handle, 200);
  EXPECT_EQ(drives[0].name, "FLOPPY");
  EXPECT_EQ(drives[0].writable, 1);
  EXPECT_EQ(drives[1].handle, 256);
  EXPECT_EQ(drives[1].type, 5);
  EXPECT_EQ(drives[1].format, 2);
  EXPECT_EQ(CNorvQ7750SysEx::ReadDiskList(r, 1).size(), 1u);  // only the announced number
  // An entry that starts with 0 ends the older family's list.
  const auto zero = Of(Reply('R', 0x10, 0x05, Cat({{0x00, 0x05, 0, 1, 0, 1}, Str("A"), {0}})));
  EXPECT_TRUE(CNorvQ7750SysEx::ReadDiskList(zero, 4).empty());
  EXPECT_TRUE(CNorvQ7750SysEx::ReadDiskList(Of(Reply('E', 0x10, 0x05, data)), 4).empty());
}

TEST(K34Reply, RecordValues) {
  // Reply to the third program request: u u u s u u u u.
  const auto r = Of(Reply('R', 0x3C, 0x48, {1, 2, 3, 1, 40, 5, 6, 7, 8}));
  const auto v = CNorvQ7750SysEx::ReadRecordValues(r, 0x3C, CNorvQ7750SysEx::ProgramRequest3Records());
  ASSERT_TRUE(v);
  EXPECT_EQ(*v, (std::vector<int32_t>{1, 2, 3, -40, 5, 6, 7, 8}));
  const auto shortReply = Of(Reply('R', 0x3C, 0x48, {1, 2, 3, 1, 40, 5, 6, 7}));
  EXPECT_FALSE(CNorvQ7750SysEx::ReadRecordValues(shortReply, 0x3C, CNorvQ7750SysEx::ProgramRequest3Records()));
  EXPECT_FALSE(CNorvQ7750SysEx::ReadRecordValues(Of(Reply('D', 0x3C, 0x48, {1, 2, 3, 1, 40, 5, 6, 7, 8})), 0x3C,
                                                 CNorvQ7750SysEx::ProgramRequest3Records()));
  EXPECT_EQ(CNorvQ7750SysEx::ProgramRequestRecords().size(), 19u);
  EXPECT_EQ(CNorvQ7750SysEx::LFORequestRecords().size(), 26u);
}

TEST(K34Reply, ZoneReply) {
  // 02 s, 03, 04, 05 s, 06 s, 07 s, 08, 09, 0A s14, 0B, 0C, 0D, 0E, then the name.
  const std::vector<uint8_t> values = {1, 3, 10, 20, 0, 4, 0, 5, 1, 6, 30, 40, 1, 2, 0x2C, 50, 60, 70, 80};
  const std::string longName(40, 's');
  std::array<int32_t, kZoneValueCount> z{};
  z[kZoneFlagType] = 77;
  std::string name;
  ASSERT_TRUE(CNorvQ7750SysEx::ReadZoneReply(Of(Reply('R', 0x38, 0x22, Cat({values, Str(longName), {0}}))), z, name));
  EXPECT_EQ(z[0], -3);
  EXPECT_EQ(z[3], 4);
  EXPECT_EQ(z[5], -6);
  EXPECT_EQ(z[8], -300);
  EXPECT_EQ(z[10], 50);  // 0x0B
  EXPECT_EQ(z[9], 60);   // 0x0C
  EXPECT_EQ(z[kZoneFlagType], 77);
  EXPECT_EQ(name, std::string(32, 's'));
  // Values cut short: nothing is stored.
  std::array<int32_t, kZoneValueCount> untouched{};
  std::vector<uint8_t> cut(values.begin(), values.begin() + 14);
  EXPECT_FALSE(CNorvQ7750SysEx::ReadZoneReply(Of(Reply('R', 0x38, 0x22, cut)), untouched, name));
  EXPECT_EQ(untouched[0], 0);
}

// The same reader with the newer family's byte order.
TEST(K34Reply, NewerDialect) {
  const auto count = Reply('R', 0x10, 0x20, {0x48, 0x01});
  EXPECT_EQ(*Of(count, kW26Dialect).Number14(0), 200);
  EXPECT_EQ(*Of(count, kK34Dialect).Number14(0), (0x48 << 7) | 1);
  const auto files = Of(
      Reply('R', 0x10, 0x22, Cat({Str("A.WAV"), {0}, {0x00, 0x00, 0x01, 0x00}, Str("B"), {0}, {0x7F}})), kW26Dialect);
  const auto e = files.FileEntries(5);
  ASSERT_EQ(e.size(), 1u);  // the second entry's size is cut off
  EXPECT_EQ(e[0].name, "A.WAV");
  EXPECT_EQ(e[0].size, 1u << 14);
  // Drive entries: handle low 7 bits first, and a leading 0 does not end the list.
  const auto drives = Of(Reply('R', 0x10, 0x05, Cat({{0x00, 0x01, 3, 1, 0, 1}, Str("ZIP"), {0}})), kW26Dialect);
  const auto d = drives.DriveEntries(3);
  ASSERT_EQ(d.size(), 1u);
  EXPECT_EQ(d[0].handle, 128);
}

}  // namespace
