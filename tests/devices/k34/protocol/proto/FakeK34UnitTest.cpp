// The fake older-family unit itself: its memory answers, the transfer protocols in both
// directions and the raw side channels, driven at the USB level.
#include <gtest/gtest.h>

#include <unistd.h>

#include <atomic>
#include <chrono>
#include <numeric>
#include <string>
#include <thread>

#include "protocol/CNorvQ7750SysEx.h"
#include "FakeK34Unit.h"
#include "platform/SimulatorLink.h"

using namespace k34;
using velmo::test::FakeK34Unit;
using Bytes = FakeK34Unit::Bytes;

namespace {

// Each test sets up a fake unit's public fields, sends it bytes and compares what comes back byte
// for byte. Within the fixture there are two ways in: Send wraps a SysEx frame in packets, while
// Write passes raw command and transfer bytes as they are. Replies wait in usb until ReadAll joins
// them or Read takes them one transfer at a time, so tests must read in the order the unit
// answers. The last test does without the fixture and reaches a unit served on another thread
// through the simulator link.
class FakeK34UnitTest : public ::testing::Test {
 protected:
  void SetUp() override { unit.Attach(usb); }
  // Sends one request in packets and collects the reply transfers up to the F7.
  Bytes Ask(const Bytes& frame) {
    Send(frame);
    return ReadAll();
  }
  // Each packet is a three-byte header (0x10, payload length, 0x00) and at most 61 frame bytes, so
  // none exceeds 64 bytes. A 130-byte frame goes out as payloads of 61, 61 and 8.
  void Send(const Bytes& frame) {
    for (size_t at = 0; at < frame.size(); at += 61) {
      const size_t n = std::min<size_t>(61, frame.size() - at);
      Bytes packet = {0x10, static_cast<uint8_t>(n), 0x00};
      packet.insert(packet.end(), frame.begin() + static_cast<std::ptrdiff_t>(at),
                    frame.begin() + static_cast<std::ptrdiff_t>(at + n));
      usb.Write(packet.data(), packet.size(), 1000);
    }
  }
  // The builder must return the number of bytes it wrote, which becomes the length of the frame
  // sent.
  template <typename F>
  Bytes AskBuilt(F build) {
    uint8_t b[256];
    const int n = build(b, sizeof b);
    return Ask(Bytes(b, b + n));
  }
  Bytes ReadAll() {
    Bytes out;
    uint8_t piece[16384];
    while (usb.PendingReads()) {
      const auto r = usb.Read(piece, sizeof piece, 0);
      out.insert(out.end(), piece, piece + r.bytes);
    }
    return out;
  }
  // A failed read gives an empty result, so a missing transfer shows up as a mismatch in the
  // caller's comparison. A short transfer keeps its real size, which the tests use to check
  // transfer boundaries.
  Bytes Read(size_t max) {
    Bytes out(max);
    const auto r = usb.Read(out.data(), max, 0);
    out.resize(r.ok() ? r.bytes : 0);
    return out;
  }
  void Write(const Bytes& b) { usb.Write(b.data(), b.size(), 1000); }

  // Declared before the unit attached to it, so it is destroyed after that unit.
  velmo::FakeUsbUnit usb;
  FakeK34Unit unit;
  CNorvQ7750SysEx sx;
};

TEST_F(FakeK34UnitTest, MemoryListsAnswerByNumber) {
  unit.mPrograms = {{"Kick", 3, -1}, {"Snare", 1, 12}};
  unit.mMultis = {{"Live", 16, -1}};
  auto reply = [](const Bytes& b) { return COlderReply(b.data(), b.size(), kK34Dialect); };

  Bytes r = AskBuilt([&](uint8_t* b, size_t c) { return sx.MakeGetProgramCountMsg(b, c); });
  EXPECT_EQ(*CNorvQ7750SysEx::ReadNumber(reply(r), 0x0A, 0x10), 2);
  // Programs are selected by list position counted from 0, so 1 is "Snare"; the 12 in its entry is
  // a separate number, read back below.
  r = AskBuilt([&](uint8_t* b, size_t c) { return sx.MakeSelectProgramMsg(b, c, 1); });
  EXPECT_TRUE(reply(r).IsDone());
  r = AskBuilt([&](uint8_t* b, size_t c) { return sx.MakeGetCurrentProgramNameMsg(b, c); });
  EXPECT_EQ(*CNorvQ7750SysEx::ReadName(reply(r), 0x0A, 0x13), "Snare");
  r = AskBuilt([&](uint8_t* b, size_t c) { return sx.MakeGetKeygroupCountMsg(b, c, 0); });
  EXPECT_EQ(*CNorvQ7750SysEx::ReadByte(reply(r), 0x2A, 0x14), 3);
  r = AskBuilt([&](uint8_t* b, size_t c) { return sx.MakeGetProgNumMsg(b, c, 1); });
  const auto pn = CNorvQ7750SysEx::ReadProgNum(reply(r), 0x3C, 0x11);
  ASSERT_TRUE(pn);
  EXPECT_EQ(pn->number, 12u);
  r = AskBuilt([&](uint8_t* b, size_t c) { return sx.MakeGetPartCountMsg(b, c, 0); });
  // The multi has 16 parts but the reply byte holds 15, one less. The keygroup count above comes
  // back unchanged as 3.
  EXPECT_EQ(*CNorvQ7750SysEx::ReadByte(reply(r), 0x2C, 0x44), 15);
  // With two programs the valid positions are 0 and 1, so 2 is the first one refused.
  r = AskBuilt([&](uint8_t* b, size_t c) { return sx.MakeSelectProgramMsg(b, c, 2); });
  EXPECT_EQ(*reply(r).ErrorCode(), 4);
  r = AskBuilt([&](uint8_t* b, size_t c) { return sx.MakeNewProgramMsg(b, c, "Hat", 2); });
  EXPECT_TRUE(reply(r).IsDone());
  ASSERT_EQ(unit.mPrograms.size(), 3u);
  EXPECT_EQ(unit.mPrograms[2].name, "Hat");
  // A record request is answered with data, a record set with 'D'.
  r = AskBuilt([&](uint8_t* b, size_t c) { return sx.MakeZoneRequestMsg(b, c, 0, 1, 1); });
  std::array<int32_t, kZoneValueCount> zone{};
  // Starts non-empty so that the empty name checked below must have been written by ReadZoneReply.
  std::string name = "x";
  EXPECT_TRUE(CNorvQ7750SysEx::ReadZoneReply(reply(r), zone, name));
  EXPECT_EQ(name, "");
  r = AskBuilt([&](uint8_t* b, size_t c) { return sx.MakeZoneRecordsMsg(b, c, 0, 1, 1, zone); });
  EXPECT_TRUE(reply(r).IsDone());
  // Ten requests were sent above, and the refused selection is counted too.
  EXPECT_EQ(unit.SysExFrames().size(), 10u);
}

TEST_F(FakeK34UnitTest, RepliesSplitBusyAndAcknowledged) {
  // Only the reply itself is cut into three-byte pieces; the busy frame and the acknowledgement
  // each arrive whole, in that order.
  unit.mPiece = 3;
  unit.mBusyFrames = 1;
  unit.mAckFirst = true;
  uint8_t b[80];
  Send(Bytes(b, b + sx.MakeGetUnitNameMsg(b, sizeof b)));
  const Bytes busy = Read(64);
  EXPECT_EQ(busy, (Bytes{0xF0, 0xF7}));
  const Bytes ack = Read(64);
  EXPECT_EQ(ack, FakeK34Unit::Reply('O', 0x02, 0x03));
  EXPECT_EQ(Read(64).size(), 3u);
}

TEST_F(FakeK34UnitTest, UploadInAcknowledgedChunks) {
  Bytes item(20000);
  std::iota(item.begin(), item.end(), 0);
  // Item number 300 is 0x012C, sent high byte first after the request byte.
  unit.mItems[{0x23, 300}] = item;
  unit.mNorVBeforeChunks = 1;
  Write({0x23, 0x01, 0x2C});
  EXPECT_EQ(Read(4), (Bytes{'N', 'o', 'r', 'V'}));
  // The length is big-endian: 0x4000 is 16384 bytes, which follow as four blocks of 4096. The
  // remaining 20000 - 16384 = 3616 bytes form the second chunk.
  EXPECT_EQ(Read(4), (Bytes{0x00, 0x00, 0x40, 0x00}));
  Bytes got;
  for (int i = 0; i < 4; ++i) {
    Bytes block = Read(4096);
    ASSERT_EQ(block.size(), 4096u);
    got.insert(got.end(), block.begin(), block.end());
  }
  EXPECT_EQ(usb.PendingReads(), 0u);  // nothing more before the acknowledgement
  Write({0x00});
  EXPECT_EQ(Read(4), (Bytes{'N', 'o', 'r', 'V'}));
  EXPECT_EQ(Read(4), (Bytes{0x00, 0x00, 0x0E, 0x20}));  // 3616
  Bytes last = Read(4096);
  got.insert(got.end(), last.begin(), last.end());
  EXPECT_EQ(got, item);
  Write({0x00});
  // The marker also precedes the closing zero length, so it has to be taken off first.
  Read(4);
  EXPECT_EQ(Read(4), (Bytes{0, 0, 0, 0}));
  EXPECT_EQ(unit.mAcks, (Bytes{0x00, 0x00}));

  // Cancelled with 0xFF after the first chunk: the next length is 0.
  unit.mNorVBeforeChunks = 0;
  Write({0x23, 0x01, 0x2C});
  // Takes the first chunk's length and blocks off the queue, so the next read is the answer to the
  // cancel byte.
  ReadAll();
  Write({0xFF});
  EXPECT_EQ(Read(4), (Bytes{0, 0, 0, 0}));
  // Hostile lengths on request.
  unit.mChunkLengths = {16385};
  Write({0x25, 0x00, 0x00});
  EXPECT_EQ(Read(4), (Bytes{0x00, 0x00, 0x40, 0x01}));
}

TEST_F(FakeK34UnitTest, DownloadByOffsetAndLength) {
  Bytes file(20480);
  std::iota(file.begin(), file.end(), 7);
  // The request byte is followed by the file size, big-endian (0x00005000 = 20480), then the name
  // with its closing zero.
  Bytes header = {0x22, 0x00, 0x00, 0x50, 0x00};
  for (char c : std::string("x.nvp")) header.push_back(static_cast<uint8_t>(c));
  header.push_back(0);
  Write(header);
  // The unit drives the transfer: each eight-byte request holds an offset and a length, both
  // big-endian. Here it wants 16384 bytes from 0, and next 4096 from 16384.
  EXPECT_EQ(Read(8), (Bytes{0, 0, 0, 0, 0, 0, 0x40, 0x00}));
  for (size_t at = 0; at < 16384; at += 4096)
    Write(Bytes(file.begin() + static_cast<std::ptrdiff_t>(at), file.begin() + static_cast<std::ptrdiff_t>(at + 4096)));
  Write({0x00});
  EXPECT_EQ(Read(8), (Bytes{0, 0, 0x40, 0x00, 0, 0, 0x10, 0x00}));
  Write(Bytes(file.begin() + 16384, file.end()));
  Write({0x00});
  // A single zero byte instead of another eight-byte request ends the transfer.
  EXPECT_EQ(Read(8), (Bytes{0}));
  ASSERT_EQ(unit.mReceivedFiles.size(), 1u);
  EXPECT_EQ(unit.mReceivedFiles[0].name, "x.nvp");
  EXPECT_EQ(unit.mReceivedFiles[0].request, 0x22);
  EXPECT_TRUE(unit.mReceivedFiles[0].complete);
  EXPECT_EQ(unit.mReceivedFiles[0].data, file);

  // A hostile unit asks for bytes past the end of the file.
  unit.mDownloadPlan = {{0xFFFFFF00u, 16}};
  Write(header);
  EXPECT_EQ(Read(8), (Bytes{0xFF, 0xFF, 0xFF, 0x00, 0, 0, 0, 0x10}));
}

TEST_F(FakeK34UnitTest, SideChannels) {
  // The top byte of this word is 0x01, and the 128-byte notification block follows it. Once the
  // list is used up, a poll answers zero.
  unit.mPollWords = {0x01000002};
  unit.mNotification.assign(128, 0x5A);
  Write({0x30});
  EXPECT_EQ(Read(4), (Bytes{0x01, 0x00, 0x00, 0x02}));
  EXPECT_EQ(Read(128), Bytes(128, 0x5A));
  Write({0x30});
  EXPECT_EQ(Read(4), (Bytes{0, 0, 0, 0}));
  Write({0x50});
  EXPECT_EQ(Read(64).size(), 32u);
  Write({0x01});
  EXPECT_EQ(Read(9600).size(), 9600u);
  EXPECT_EQ(Read(1), (Bytes{0}));
  Write({0x03, 20});
  EXPECT_EQ(unit.RawCommands().back(), (Bytes{0x03, 20}));
  unit.mSilent = true;
  AskBuilt([&](uint8_t* b, size_t c) { return sx.MakeGetUnitNameMsg(b, c); });
  EXPECT_EQ(usb.PendingReads(), 0u);
}

// A program that ends in the middle of a transfer over the simulator link (its link closes,
// as when it is killed) leaves nothing behind: the next program's first read is the answer to
// its own request, not the rest of the earlier transfer.
TEST(FakeK34UnitOnTheLink, AProgramThatEndsMidTransferLeavesTheUnitReadyForTheNext) {
  // The process id keeps test runs going on at the same time from sharing a link name.
  const std::string stem = "VelmoK34Left" + std::to_string(getpid());
  velmo::SimulatorHost host(stem);
  ASSERT_TRUE(host.Create(velmo::kSimFamilyK34));
  FakeK34Unit unit;
  Bytes item(20000);
  std::iota(item.begin(), item.end(), 0);
  unit.mItems[{0x23, 300}] = item;
  // Atomic because this thread sets it while the simulator thread polls it.
  std::atomic<bool> stop{false};
  std::thread simulator([&] { unit.Serve(host, [&stop] { return stop.load(); }); });
  const velmo::SimulatorNames names = velmo::SimulatorNames::For(velmo::kSimFamilyK34, host.Names().instance, stem);
  const Bytes request = {0x23, 0x01, 0x2C};
  auto firstRead = [&](velmo::SimulatorLink& link) {
    velmo::SimulatorUnit on(link);
    EXPECT_TRUE(on.Write(request.data(), request.size(), 1000).ok());
    uint8_t buf[8192];
    const velmo::UsbResult r = on.Read(buf, sizeof buf, 3000);
    return r.ok() ? Bytes(buf, buf + r.bytes) : Bytes{};
  };
  {
    // The enclosing block destroys this link at its end, with the chunk's 16384 data bytes still
    // unread.
    velmo::SimulatorLink first(names);
    ASSERT_TRUE(first.Open());
    EXPECT_EQ(firstRead(first), (Bytes{0x00, 0x00, 0x40, 0x00}));
    // The unit goes on with the chunk's blocks, which this program never takes.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  velmo::SimulatorLink next(names);
  ASSERT_TRUE(next.Open());
  // A leftover block would start with the item's own bytes, 00 01 02 03, and not with this length.
  EXPECT_EQ(firstRead(next), (Bytes{0x00, 0x00, 0x40, 0x00}));
  // Must come before the join, which waits for Serve to see the flag and return.
  stop = true;
  simulator.join();
}

}  // namespace
