// The fake newer-family unit: what it answers to the start-up and browsing requests, the
// scripted replies, polls and both directions of item transfers.
#include <gtest/gtest.h>

#include "FakeW26Unit.h"
#include "W26TestUtil.h"
#include "WavFiles.h"
#include "protocol/CW26Msg.h"
#include "devices/common/protocol/OlderProtocolSysEx.h"
#include "protocol/CW26SysEx.h"

using namespace w26test;
using fakew26::Behaviour;
using fakew26::FakeW26Unit;
using w26::CW26SysEx;

namespace {

struct FakeW26 : ::testing::Test {
  velmo::FakeUsbUnit usb;
  FakeW26Unit unit{usb};
  void SetUp() override { unit.Populate(); }

  // Writes a frame as SysEx packets, as the USB manager does.
  void Write(const Bytes& frame) {
    for (const Bytes& p : fakew26::Packets(frame)) ASSERT_TRUE(usb.Write(p.data(), p.size(), 1000).ok());
  }
  void WriteRaw(const Bytes& b) { ASSERT_TRUE(usb.Write(b.data(), b.size(), 1000).ok()); }
  // Every transfer the unit queued, one entry each.
  std::vector<Bytes> Transfers() {
    std::vector<Bytes> out;
    uint8_t buf[70000];
    while (usb.PendingReads()) {
      auto r = usb.Read(buf, sizeof buf, 0);
      out.emplace_back(buf, buf + r.bytes);
    }
    return out;
  }
  // Sends a request built by `build` and returns the one reply transfer.
  Bytes Ask(const std::function<uint32_t(uint8_t*)>& build) {
    uint8_t buf[256] = {};
    Write(Bytes(buf, buf + build(buf)));
    auto t = Transfers();
    EXPECT_EQ(t.size(), 1u);
    return t.empty() ? Bytes{} : t[0];
  }
  // Takes `reply` into `msg` as the device takes a reply, its values then read in turn.
  static void TakeInto(w26::CW26Msg& msg, const Bytes& reply) {
    std::copy(reply.begin(), reply.end(), msg.GetData());
    msg.SetReply(msg.GetData());
    msg.SetDataLen(static_cast<uint32_t>(reply.size()));
    msg.TakeReply();
  }
};

// Every request of a device's start and of browsing its memory gets exactly one reply frame.
TEST_F(FakeW26, AnswersTheStartUpAndBrowsingRequests) {
  struct {
    const char* name;
    std::function<uint32_t(uint8_t*)> build;
    const char* reply;  // after the header
  } table[] = {
      {"start", [](uint8_t* b) { return CW26SysEx::MakeSystemCommandMsg(b, 1, 0, 0u, 33, 0u); }, "44 00 01"},
      {"display sync", [](uint8_t* b) { return CW26SysEx::MakeSystemCommandMsg(b, 3, 0, 0u, 33, 0u); }, "44 00 03"},
      {"command 8", [](uint8_t* b) { return CW26SysEx::MakeSystemCommandMsg(b, 8, 0, 1u, 33, 0u); }, "44 00 08"},
      {"lock", [](uint8_t* b) { return CW26SysEx::MakeGetSystemMsg(b, 0x10); }, "52 07 10 00 00"},
      {"name", [](uint8_t* b) { return CW26SysEx::MakeGetSystemMsg(b, 1); },
       "52 07 01 08 57 32 36 20 54 65 73 74 20 55 6E 69 74 00"},
      {"os version", [](uint8_t* b) { return CW26SysEx::MakeSystemQueryMsg(b, 0, 33, 0u); }, "52 04 00 09 01 0F"},
      {"revision", [](uint8_t* b) { return CW26SysEx::MakeSystemQueryMsg(b, 1, 33, 0u); }, "52 04 01 00 03"},
      {"model", [](uint8_t* b) { return CW26SysEx::MakeSystemQueryMsg(b, 4, 33, 0u); }, "52 04 04 00 00"},
      {"still alive", [](uint8_t* b) { return CW26SysEx::MakeSystemCommandMsg(b, 7, 0, 1u, 33, 0u); }, "44 00 07"},
      {"get 3", [](uint8_t* b) { return CW26SysEx::MakeGetSystemMsg(b, 3); }, "52 07 03 00 00"},
      {"prefs", [](uint8_t* b) { return CW26SysEx::MakeSetSystemMsg(b, 7, 0, 1u, 33, 0u); }, "44 06 07"},
      {"mod rows", [](uint8_t* b) { return CW26SysEx::MakeProgramFolderMsg(b, 0x54, 33, 0u, 33, 0u, 0xFFFFFFFF); },
       "52 14 54 00 04"},
      {"mod sources", [](uint8_t* b) { return CW26SysEx::MakeProgramFolderMsg(b, 0x55, 33, 0u, 33, 0u, 0xFFFFFFFF); },
       "52 14 55 02 03 00"},
      {"mod source name",
       [](uint8_t* b) { return CW26SysEx::MakeProgramFolderMsg(b, 0x57, 2, 1u, 33, 0u, 0xFFFFFFFF); },
       "52 14 57 08 56 65 6C 6F 63 69 74 79 00"},
      {"program count", [](uint8_t* b) { return CW26SysEx::MakeGetItemCountMsg(b, 0x14); }, "52 14 01 04 03 00 00 00"},
      {"free sample memory", [](uint8_t* b) { return CW26SysEx::MakeSystemQueryMsg(b, 16, 33, 0u); }, "52 04 10 00 4B"},
      {"current sample", [](uint8_t* b) { return CW26SysEx::MakeGetCurrentItemMsg(b, 0x1C); },
       "52 1C 05 04 01 08 00 00"},
      {"current MIDI file, none", [](uint8_t* b) { return CW26SysEx::MakeGetCurrentItemMsg(b, 0x28); },
       "52 28 05 04 7F 7F 7F 7F"},
      {"multi list", [](uint8_t* b) { return CW26SysEx::MakeGetItemListMsg(b, 0x18, 3); },
       "52 18 02 20 04 01 04 00 00 08 4D 75 6C 74 69 20 4F 6E 65 00 04 02 04 00 00 08 4D 75 6C 74 69 20 54 77 6F 00"},
      {"item name", [](uint8_t* b) { return CW26SysEx::MakeGetItemNameMsg(b, 0x1C, 0x0402); },
       "52 1C 07 08 53 6E 61 72 65 00"},
      {"part count", [](uint8_t* b) { return CW26SysEx::MakeGetMultiValueMsg(b, 0x0F, 0x0201); }, "52 63 03 00 02"},
      {"part states", [](uint8_t* b) { return CW26SysEx::MakeGetMultiValueMsg(b, 0x48, 0x0201); }, "52 63 03 20 01 00"},
      {"part program", [](uint8_t* b) { return CW26SysEx::MakeGetMultiPartValueMsg(b, 0x0A, 1, 0xFFFFFFFF); },
       "52 1B 0A 08 53 74 72 69 6E 67 73 00"},
      {"mod row", [](uint8_t* b) { return CW26SysEx::MakeGetModRowMsg(b, 1, 2, 0x0301); },
       "52 62 03 02 02 00 02 02 00 01 00 02"},
      {"set current", [](uint8_t* b) { return CW26SysEx::MakeSetCurrentItemMsg(b, 0x14, 0x0302); }, "44 14 03"},
      {"unknown handle", [](uint8_t* b) { return CW26SysEx::MakeGetMultiValueMsg(b, 0x0F, 0x7777); }, "45 63 03 02 00"},
  };
  for (auto& t : table) {
    EXPECT_EQ(Hex(Ask(t.build)), Hex(Frame(t.reply))) << t.name;
  }
  // Older-protocol frames of the disks: the drive count and the drive list.
  Write(H("F0 47 5E 20 00 00 10 04 14 F7"));
  EXPECT_EQ(Hex(Transfers().at(0)), "F0 47 5E 20 00 00 52 10 04 01 F7");
  Write(H("F0 47 5E 20 00 00 10 05 15 F7"));
  EXPECT_EQ(Hex(Transfers().at(0)), "F0 47 5E 20 00 00 52 10 05 01 00 02 01 00 01 48 61 72 64 20 44 69 73 6B 00 F7");
  EXPECT_TRUE(unit.mStillAlive);
  EXPECT_EQ(unit.mCurrent[0x14], 0x0302u);
  EXPECT_EQ(unit.mFrames.size(), std::size(table) + 2);
}

TEST_F(FakeW26, ItemListDecodesIntoHandlesNamesAndMarks) {
  unit.mFolders[0x1C][1].modified = true;
  unit.mFolders[0x1C][2].tagged = true;
  unit.mFolders[0x1C][3].modified = unit.mFolders[0x1C][3].tagged = true;
  w26::CW26Msg msg(nullptr, nullptr, w26::CW26Msg::ListBufferSize(4));
  const Bytes reply = Ask([](uint8_t* b) { return CW26SysEx::MakeGetItemListMsg(b, 0x1C, 3); });
  TakeInto(msg, reply);
  ASSERT_EQ(msg.GetNextValue()->mType, 32u);
  auto rest = msg.GetRestReader();
  std::vector<std::string> names;
  w26::SW26Value v;
  while (rest.Next(v) && v.mType == 4 && rest.Next(v) && v.mType == 8) names.push_back(v.mText);
  EXPECT_EQ(names, (std::vector<std::string>{"Kick", "*Snare", "\x1BHat", "\x17Pad C3"}));
}

TEST_F(FakeW26, ModelFollowsChanges) {
  char name[] = "Renamed";
  Ask([&](uint8_t* b) { return CW26SysEx::MakeRenameItemMsg(b, 0x14, 0x0301, name); });
  EXPECT_EQ(unit.FindItem(0x14, 0x0301)->name, "Renamed");
  Ask([](uint8_t* b) { return CW26SysEx::MakeDeleteItemMsg(b, 0x14, 0x0302); });
  EXPECT_EQ(unit.mFolders[0x14].size(), 2u);
  char newName[] = "Fresh";
  const Bytes created = Ask([&](uint8_t* b) { return CW26SysEx::MakeNewProgramMsg(b, 5, newName); });
  EXPECT_EQ(created[4], 'R');
  EXPECT_EQ(unit.mFolders[0x14].back().name, "Fresh");
  Ask([](uint8_t* b) { return CW26SysEx::MakeTagMsg(b, 0x1C, 0x0401, 0, 1, 0); });
  EXPECT_TRUE(unit.FindItem(0x1C, 0x0401)->tagged);
  Ask([](uint8_t* b) { return CW26SysEx::MakeDeleteTaggedItemsMsg(b, 0x1C); });
  EXPECT_EQ(unit.mFolders[0x1C].size(), 3u);
  // Memory cleared: the next poll names every folder as changed.
  unit.mChanges = 0;
  Ask([](uint8_t* b) { return CW26SysEx::MakeSystemQueryMsg(b, 24, CW26SysEx::eTypeNone, 0); });
  for (const auto& [section, items] : unit.mFolders) EXPECT_TRUE(items.empty()) << int(section);
  WriteRaw(H("30"));
  EXPECT_EQ(Hex(Transfers().at(0)), "00 00 00 17");
  char unitName[] = "Studio";
  Ask([&](uint8_t* b) { return CW26SysEx::MakeSetSystemMsg(b, 1, 8, unitName, 33, 0u); });
  EXPECT_EQ(unit.mName, "Studio");
  EXPECT_EQ(unit.FramesFor(0x14).size(), 3u);
  EXPECT_EQ(unit.FramesFor(0x14, 0x0D).size(), 1u);
}

// A new program gets the keygroups asked for and a new multi the parts asked for, within the
// unit's 1 to 128.
TEST_F(FakeW26, NewItemsHaveTheCountAsked) {
  struct {
    uint16_t asked, made;
  } table[] = {{4, 4}, {128, 128}, {0, 1}, {200, 128}};
  for (auto& t : table) {
    char name[] = "Made";
    Ask([&](uint8_t* b) { return CW26SysEx::MakeNewProgramMsg(b, t.asked, name); });
    EXPECT_EQ(unit.mFolders[0x14].back().keygroups, t.made) << t.asked;
    Ask([&](uint8_t* b) { return CW26SysEx::MakeNewMultiMsg(b, static_cast<uint8_t>(t.asked), name); });
    const fakew26::Item& multi = unit.mFolders[0x18].back();
    EXPECT_EQ(multi.parts, t.made) << t.asked;
    EXPECT_EQ(multi.partPrograms.size(), t.made) << t.asked;
    EXPECT_EQ(multi.partStates.size(), t.made) << t.asked;
  }
}

// A program's keygroup count comes back whole, up to a drum program's 128.
TEST_F(FakeW26, KeygroupCountOfAFullProgram) {
  for (uint16_t count : {3, 127, 128}) {
    char name[] = "Full";
    Ask([&](uint8_t* b) { return CW26SysEx::MakeNewProgramMsg(b, count, name); });
    const uint32_t h = unit.mFolders[0x14].back().handle;
    // A by-handle get of the program's item 9 (NumKgps): the handle in four 7-bit groups.
    Bytes get{0xF0, 0x47, 0x5F, 0x00, 0x62, 0x03};
    for (int shift = 0; shift < 28; shift += 7) get.push_back(static_cast<uint8_t>((h >> shift) & 0x7F));
    get.insert(get.end(), {0x01, 0x09, 0xF7});
    Write(get);
    const auto t = Transfers();
    ASSERT_EQ(t.size(), 1u);
    w26::CW26Msg msg(nullptr, nullptr, 80);
    TakeInto(msg, t[0]);
    const w26::SW26Value* v = msg.GetNextValue();
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(v->Get32(), count);
  }
}

TEST_F(FakeW26, ScriptedReplies) {
  auto count = [](uint8_t* b) { return CW26SysEx::MakeGetItemCountMsg(b, 0x14); };
  const Bytes normal = Frame("52 14 01 04 03 00 00 00");
  uint8_t buf[16];
  const Bytes request(buf, buf + count(buf));

  Behaviour err;
  err.kind = Behaviour::Error;
  err.code = 300;
  unit.Script(err);
  Write(request);
  EXPECT_EQ(Hex(Transfers().at(0)), Hex(Frame("45 14 01 2C 02")));

  Behaviour chatty;
  chatty.okFirst = true;
  chatty.keepAlives = 1;
  chatty.busyChunks = 2;
  chatty.split = {5};
  unit.Script(chatty);
  Write(request);
  auto t = Transfers();
  ASSERT_EQ(t.size(), 6u);
  EXPECT_EQ(Hex(t[0]), Hex(Frame("4F 14 01")));
  EXPECT_EQ(Hex(t[1]), "4E 6F 72 56");
  EXPECT_EQ(Hex(t[2]), "F0 F7");
  EXPECT_EQ(Hex(t[3]), "F0 F7");
  EXPECT_EQ(Hex(t[4]), Hex(Bytes(normal.begin(), normal.begin() + 5)));
  EXPECT_EQ(Hex(t[5]), Hex(Bytes(normal.begin() + 5, normal.end())));

  // Busy until the computer gives the request up with 'D'.
  Behaviour held;
  held.busyChunks = 1;
  held.busyUntilAbandon = true;
  unit.Script(held);
  Write(request);
  EXPECT_EQ(Transfers().size(), 1u);
  WriteRaw(H("44"));
  EXPECT_EQ(Hex(Transfers().at(0)), Hex(normal));
  EXPECT_EQ(unit.mAbandons, 1u);

  // Only the matching request is scripted; a silent one gets nothing at all.
  Behaviour silent;
  silent.kind = Behaviour::Silent;
  unit.ScriptFor(H("07 01"), silent);
  Write(request);
  EXPECT_EQ(Hex(Transfers().at(0)), Hex(normal));
  Write(Frame("07 01"));
  EXPECT_TRUE(Transfers().empty());

  // A hook answers instead of the model, for requests the model does not know.
  unit.mAnswerHook = [](const Bytes& f) -> std::optional<Bytes> {
    if (f.size() > 5 && f[4] == 0x17 && f[5] == 0x33) return Frame("52 17 33 00 11");
    return std::nullopt;
  };
  Write(Frame("17 33"));
  EXPECT_EQ(Hex(Transfers().at(0)), Hex(Frame("52 17 33 00 11")));
  Write(request);
  EXPECT_EQ(Hex(Transfers().at(0)), Hex(normal));
  unit.mAnswerHook = nullptr;

  Behaviour raw;
  raw.kind = Behaviour::Raw;
  raw.raw = {H("F0 47 5F 00 52 14 01 08 41 42")};  // no F7, unterminated text
  unit.Script(raw);
  Write(request);
  EXPECT_EQ(Hex(Transfers().at(0)), "F0 47 5F 00 52 14 01 08 41 42");
}

TEST_F(FakeW26, ShortCommandsAndPolls) {
  WriteRaw(H("03 01"));
  WriteRaw(H("09 05"));
  EXPECT_EQ(unit.mStartValues, (std::vector<uint8_t>{1}));
  EXPECT_EQ(unit.mDeviceIds, (std::vector<uint8_t>{5}));
  EXPECT_TRUE(Transfers().empty());

  unit.mPollWords = {0x00000002, 0x01000001};
  unit.mActivity[0] = 0x40;
  WriteRaw(H("30"));
  auto t = Transfers();
  ASSERT_EQ(t.size(), 1u);
  EXPECT_EQ(Hex(t[0]), "00 00 00 02");
  WriteRaw(H("30"));
  t = Transfers();
  ASSERT_EQ(t.size(), 2u);
  EXPECT_EQ(Hex(t[0]), "01 00 00 01");
  EXPECT_EQ(t[1].size(), 128u);
  EXPECT_EQ(t[1][0], 0x40);
  WriteRaw(H("30"));
  EXPECT_EQ(Hex(Transfers().at(0)), "00 00 00 00");
  EXPECT_EQ(unit.mPolls, 3u);

  // A note message (no frame, no F7) gets no answer.
  Write(H("00 90 3C 64 00"));
  EXPECT_TRUE(Transfers().empty());
  EXPECT_TRUE(unit.mFrames.empty());
}

// Unit to computer: 8-byte big-endian headers, blocks of at most 16384 bytes, one
// acknowledge byte after each, and a zero-length header at the end.
TEST_F(FakeW26, TransferToTheComputer) {
  WriteRaw(H("22 00 00 03 01"));  // program 0x0301: 40000 bytes
  Bytes got;
  for (int block = 0;; ++block) {
    auto t = Transfers();
    ASSERT_FALSE(t.empty());
    ASSERT_EQ(t[0].size(), 8u);
    const uint32_t offset = (t[0][0] << 24) | (t[0][1] << 16) | (t[0][2] << 8) | t[0][3];
    const uint32_t len = (t[0][4] << 24) | (t[0][5] << 16) | (t[0][6] << 8) | t[0][7];
    if (len == 0) {
      EXPECT_EQ(offset, 0u);
      EXPECT_EQ(block, 3);
      break;
    }
    ASSERT_EQ(t.size(), 2u);
    EXPECT_EQ(offset, got.size());
    EXPECT_LE(len, 16384u);
    got.insert(got.end(), t[1].begin(), t[1].end());
    WriteRaw(H("00"));
  }
  EXPECT_EQ(got, unit.FindItem(0x14, 0x0301)->data);
  EXPECT_EQ(unit.mAcks, (std::vector<uint8_t>{0, 0, 0}));

  // The computer stops with FF: the unit ends with a give-up header, the exchange stays in step.
  WriteRaw(H("21 00 00 04 01"));
  EXPECT_EQ(Transfers().size(), 2u);
  WriteRaw(H("FF"));
  auto t = Transfers();
  ASSERT_EQ(t.size(), 1u);
  EXPECT_EQ(Hex(t[0]), "00 00 01 2C 00 00 00 00");
  // The next request is a normal one again.
  EXPECT_EQ(Ask([](uint8_t* b) { return CW26SysEx::MakeGetItemCountMsg(b, 0x14); })[4], 'R');

  // A scripted give-up before the second block.
  unit.mGiveUpAtBlock = 1;
  WriteRaw(H("22 00 00 03 02"));
  EXPECT_EQ(Transfers().size(), 2u);
  WriteRaw(H("00"));
  EXPECT_EQ(Hex(Transfers().at(0)), "00 00 40 00 00 00 00 00");
}

// Computer to unit: the unit asks with (offset, length) requests, takes the data and an
// acknowledge byte, ends with a one-byte 00 and then status and the new item's handle.
TEST_F(FakeW26, TransferFromTheComputer) {
  // A sample the unit plays: a 16-bit mono WAV header over bytes that count in sevens.
  Bytes file(20000);
  for (size_t i = 0; i < file.size(); ++i) file[i] = static_cast<uint8_t>(i * 7);
  const std::string header = velmo::test::WavOfDataBytes(static_cast<uint32_t>(file.size() - 44)).substr(0, 44);
  std::copy(header.begin(), header.end(), file.begin());
  Bytes request = H("20");
  const Bytes size = fakew26::BE32(static_cast<uint32_t>(file.size()));
  request.insert(request.end(), size.begin(), size.end());
  for (char c : std::string("Loop.wav")) request.push_back(static_cast<uint8_t>(c));
  request.push_back(0);
  WriteRaw(request);
  std::vector<Bytes> t;
  int requests = 0;
  for (;;) {
    t = Transfers();
    ASSERT_FALSE(t.empty());
    if (t[0].size() < 8) {
      EXPECT_EQ(Hex(t[0]), "00");
      break;
    }
    ASSERT_EQ(t.size(), 1u);
    ++requests;
    const uint32_t offset = (t[0][0] << 24) | (t[0][1] << 16) | (t[0][2] << 8) | t[0][3];
    const uint32_t len = (t[0][4] << 24) | (t[0][5] << 16) | (t[0][6] << 8) | t[0][7];
    // The data may come in several writes.
    const uint32_t half = len / 2;
    WriteRaw(Bytes(file.begin() + offset, file.begin() + offset + half));
    WriteRaw(Bytes(file.begin() + offset + half, file.begin() + offset + len));
    WriteRaw(H("00"));
  }
  EXPECT_EQ(requests, 2);
  ASSERT_EQ(t.size(), 2u);
  ASSERT_EQ(t[1].size(), 5u);
  EXPECT_EQ(t[1][0], 0);
  const uint32_t handle = (t[1][1] << 24) | (t[1][2] << 16) | (t[1][3] << 8) | t[1][4];
  const fakew26::Item* item = unit.FindItem(0x1C, handle);
  ASSERT_TRUE(item);
  EXPECT_EQ(item->name, "Loop");
  EXPECT_EQ(item->data, file);
  ASSERT_EQ(unit.mReceived.size(), 1u);
  EXPECT_EQ(unit.mReceived[0].name, "Loop.wav");
}

// Browsing a disk with the older-protocol requests the plug-in sends, read back with the
// plug-in's own reply reader.
TEST_F(FakeW26, DiskBrowsing) {
  w26::COlderProtocolSysEx b;
  auto ask = [&](const std::function<int(uint8_t*, size_t)>& build) {
    uint8_t buf[128] = {};
    const int n = build(buf, sizeof buf);
    EXPECT_GT(n, 0);
    Write(Bytes(buf, buf + n));
    auto t = Transfers();
    EXPECT_EQ(t.size(), 1u);
    return t.empty() ? Bytes{} : t[0];
  };
  Bytes r = ask([&](uint8_t* p, size_t c) { return b.MakeGetDriveListMsg(p, c); });
  auto drives = w26::COlderReply(r.data(), r.size()).DriveEntries(8);
  ASSERT_EQ(drives.size(), 1u);
  EXPECT_EQ(drives[0].name, "Hard Disk");
  EXPECT_EQ(drives[0].handle, 1);

  // Nothing is open before a drive is selected and its top folder opened.
  r = ask([&](uint8_t* p, size_t c) { return b.MakeGetFileCountMsg(p, c); });
  EXPECT_TRUE(w26::COlderReply(r.data(), r.size()).IsError());
  r = ask([&](uint8_t* p, size_t c) { return b.MakeSelectDriveMsg(p, c, 1); });
  EXPECT_TRUE(w26::COlderReply(r.data(), r.size()).IsDone());
  r = ask([&](uint8_t* p, size_t c) { return b.MakeOpenFolderMsg(p, c, ""); });
  EXPECT_TRUE(w26::COlderReply(r.data(), r.size()).IsDone());

  r = ask([&](uint8_t* p, size_t c) { return b.MakeGetFolderCountMsg(p, c); });
  EXPECT_EQ(w26::COlderReply(r.data(), r.size()).Number14(), 1);
  r = ask([&](uint8_t* p, size_t c) { return b.MakeGetFolderListMsg(p, c); });
  EXPECT_EQ(w26::COlderReply(r.data(), r.size()).Names(8), (std::vector<std::string>{"Drums"}));
  r = ask([&](uint8_t* p, size_t c) { return b.MakeGetFileListMsg(p, c); });
  auto files = w26::COlderReply(r.data(), r.size()).FileEntries(8);
  ASSERT_EQ(files.size(), 2u);
  EXPECT_EQ(files[0].name, "Piano.nvp");
  EXPECT_EQ(files[0].size, 40000u);

  r = ask([&](uint8_t* p, size_t c) { return b.MakeOpenFolderMsg(p, c, "Drums"); });
  EXPECT_TRUE(w26::COlderReply(r.data(), r.size()).IsDone());
  r = ask([&](uint8_t* p, size_t c) { return b.MakeFindFileMsg(p, c, "Hat.wav"); });
  EXPECT_EQ(w26::COlderReply(r.data(), r.size()).Number14(), 1);
  r = ask([&](uint8_t* p, size_t c) { return b.MakeRenameFileMsg(p, c, "Hat.wav", "Open Hat.wav"); });
  EXPECT_TRUE(w26::COlderReply(r.data(), r.size()).IsDone());
  EXPECT_EQ(unit.CurrentDiskFolder()->files[1].first, "Open Hat.wav");

  // Saving an item onto the disk; a second save without overwrite is refused with 0x204.
  r = ask([&](uint8_t* p, size_t c) { return b.MakeSaveItemMsg(p, c, 0x0401, 5, 0, 0); });
  EXPECT_TRUE(w26::COlderReply(r.data(), r.size()).IsDone());
  r = ask([&](uint8_t* p, size_t c) { return b.MakeSaveItemMsg(p, c, 0x0401, 5, 0, 0); });
  EXPECT_EQ(w26::COlderReply(r.data(), r.size()).ErrorCode(), 0x204);

  r = ask([&](uint8_t* p, size_t c) { return b.MakeParentFolderMsg(p, c); });
  EXPECT_TRUE(unit.mDiskPath.empty());
  r = ask([&](uint8_t* p, size_t c) { return b.MakeCreateFolderMsg(p, c, "Loops"); });
  r = ask([&](uint8_t* p, size_t c) { return b.MakeGetFolderCountMsg(p, c); });
  EXPECT_EQ(w26::COlderReply(r.data(), r.size()).Number14(), 2);
}

}  // namespace
