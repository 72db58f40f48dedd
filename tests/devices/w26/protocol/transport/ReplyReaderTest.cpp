// Requests and replies over the link: packets, the reply reader (split replies, 'O', busy,
// keep-alive, errors, over-long replies), the poll and its guard, the display read, and the
// lost unit.
#include <cctype>
#include <cstring>

#include "LinkFixture.h"
#include "framework/CVelmoException.h"

namespace w26test {
namespace {

using fakew26::Behaviour;
using fakew26::ReplyFrame;
namespace V = fakew26::V;

// Each packet is 3 header bytes (0x10, the data count, 0x00) and at most 61 data bytes, so a full
// one is 64 bytes on the wire. 130 bytes go as 61 + 61 + 8, which makes writes of 64, 64 and 11.
TEST_F(LinkFixture, FramesGoOutInPacketsOf61DataBytes) {
  struct Case {
    size_t len;
    std::vector<size_t> packets;  // bytes on the wire per write
  };
  for (const Case& c : {Case{1, {4}}, Case{61, {64}}, Case{62, {64, 4}}, Case{130, {64, 64, 11}}}) {
    Bytes frame(c.len);
    // The bytes count up, so a packet cut at the wrong offset shows in the comparison below.
    for (size_t i = 0; i < c.len; ++i) frame[i] = static_cast<uint8_t>(i & 0x7F);
    usb->mWrites.clear();
    auto msg = Request(frame, 256, 1);  // kind 1: no reply
    link->SendMessage(msg.get());
    ASSERT_EQ(usb->mWrites.size(), c.packets.size()) << c.len;
    size_t off = 0;
    for (size_t i = 0; i < c.packets.size(); ++i) {
      const Bytes& w = usb->mWrites[i];
      ASSERT_EQ(w.size(), c.packets[i]);
      const size_t n = w.size() - 3;
      EXPECT_EQ(w[0], 0x10);
      EXPECT_EQ(w[1], n);
      EXPECT_EQ(w[2], 0x00);
      // off counts only data bytes, so each packet must carry on exactly where the one before
      // stopped, with nothing skipped or sent twice.
      EXPECT_TRUE(std::equal(w.begin() + 3, w.end(), frame.begin() + static_cast<long>(off)));
      off += n;
    }
    EXPECT_EQ(msg->GetStatus(), 0);
  }
}

// One table for the ways a good reply can arrive: whatever the unit does before or around
// it, the buffer ends up holding exactly the reply frame and its status.
TEST_F(LinkFixture, ReplyArrivesWholeWhateverTheTransfers) {
  const Bytes reply = ReplyFrame('R', 0x04, 0x01, V::Text("Sampler One"));
  struct Case {
    const char* what;
    Behaviour b;
    bool stillAlive;
  };
  Behaviour split;
  // Two cuts make three transfers: 3 bytes, 5 bytes and the rest.
  split.split = {3, 5};
  Behaviour ok;
  ok.okFirst = true;
  Behaviour keep;
  keep.keepAlives = 3;
  Behaviour busy;
  busy.busyChunks = 3;
  const Case cases[] = {{"split in three", split, false},
                        {"'O' first", ok, false},
                        {"keep-alives first", keep, false},
                        {"busy first", busy, true}};
  // The case is taken by value because its behaviour is completed here with the common reply.
  for (Case c : cases) {
    c.b.kind = Behaviour::Custom;
    c.b.reply = reply;
    unit.Script(c.b);
    // Only the busy case runs with still-alive on; the other three must get through without it.
    link->SetDoingStillAlive(c.stillAlive);
    auto msg = Request(NameRequest());
    link->SendMessage(msg.get());
    EXPECT_EQ(msg->GetStatus(), 'R') << c.what;
    EXPECT_EQ(ReplyOf(*msg), reply) << c.what;
    // The request's own buffer takes the reply, so sending a message overwrites the request that
    // was in it.
    EXPECT_EQ(msg->GetReply(), msg->GetData()) << c.what;
    // A transfer left unread here would be taken for the start of the next reply.
    EXPECT_EQ(usb->PendingReads(), 0u) << c.what;
  }
  EXPECT_FALSE(LinkDead());
  EXPECT_TRUE(rec.boxes.empty());
}

TEST_F(LinkFixture, BusyRepliesCountDotsAndShowTheWaitCursor) {
  link->SetDoingStillAlive(true);
  Behaviour b;
  // 23 is enough to pass the wrap: chunks 1 to 21 show 1 to 21 dots, chunk 22 starts again with
  // one and chunk 23 shows two.
  b.busyChunks = 23;
  unit.Script(b);
  auto msg = Request(NameRequest());
  link->SendMessage(msg.get());
  EXPECT_EQ(msg->GetStatus(), 'R');
  ASSERT_EQ(rec.status.size(), 23u);
  EXPECT_EQ(rec.status[0], "Busy .");
  EXPECT_EQ(rec.status[20], "Busy " + std::string(21, '.'));
  EXPECT_EQ(rec.status[21], "Busy .");  // more than 20 before: back to one dot
  EXPECT_EQ(rec.status[22], "Busy ..");
  // The wait cursor is switched on once for the whole wait, not per chunk, and off again at the
  // end.
  EXPECT_EQ(rec.cursor, (std::vector<bool>{true, false}));
  EXPECT_EQ(unit.mAbandons, 0u);
}

TEST_F(LinkFixture, EscAbandonsABusyRequest) {
  link->SetDoingStillAlive(true);
  Behaviour b;
  b.busyChunks = 1;
  b.busyUntilAbandon = true;
  unit.Script(b);
  rec.esc = true;
  auto msg = Request(NameRequest());
  link->SendMessage(msg.get());
  EXPECT_EQ(unit.mAbandons, 1u);
  EXPECT_EQ(msg->GetStatus(), 'R');
  // Abandoning does not end the exchange: the reply that follows is still read to its end, which
  // keeps requests and replies paired.
  EXPECT_EQ(ReplyOf(*msg), unit.Answer(NameRequest()));
}

TEST_F(LinkFixture, KeepAlivesWithEscDownAreWaitedOutNotTakenForSilence) {
  Behaviour b;
  b.keepAlives = 100;  // more than the empty transfers a reply read accepts
  unit.Script(b);
  // Esc is down as in the test above, but still-alive is not switched on here, and the request
  // must still end with its proper reply.
  rec.esc = true;
  auto msg = Request(NameRequest());
  link->SendMessage(msg.get());
  EXPECT_EQ(msg->GetStatus(), 'R');
  EXPECT_FALSE(LinkDead());
}

TEST_F(LinkFixture, WithoutStillAliveABareF0F7IsAnEmptyReply) {
  Behaviour b;
  b.kind = Behaviour::Raw;
  b.raw = {{0xF0, 0xF7}};
  // The frame has a start and an end and nothing between them, so there is no status to take: the
  // status stays 0 while the length tells the 2 bytes that came.
  unit.Script(b);
  auto msg = Request(NameRequest());
  link->SendMessage(msg.get());
  EXPECT_EQ(msg->GetStatus(), 0);
  EXPECT_EQ(msg->GetDataLen(), 2u);
  EXPECT_FALSE(LinkDead());
}

TEST_F(LinkFixture, ErrorReplyKeepsItsCode) {
  Behaviour b;
  b.kind = Behaviour::Error;
  // The code needs more than 8 bits, so a reply that kept only its low byte (0x23) would fail the
  // comparison.
  b.code = 0x123;
  unit.Script(b);
  auto msg = Request(NameRequest());
  link->SendMessage(msg.get());
  EXPECT_EQ(msg->GetStatus(), 'E');
  const Bytes r = ReplyOf(*msg);
  EXPECT_EQ(r, fakew26::ErrorFrame(0x04, 0x01, 0x123));
}

TEST_F(LinkFixture, ProtocolOneTakesTheStatusFromByteSix) {
  // Counted from zero, 'R' is byte 6. Byte 4 is 0, so a reader that looked for the status there
  // would find none.
  const Bytes older = {0xF0, 0x47, 0x5E, 0x20, 0x00, 0x00, 'R', 0x10, 0x04, 0x02, 0xF7};
  Behaviour b;
  b.kind = Behaviour::Custom;
  b.reply = older;
  unit.Script(b);
  auto msg = Request(NameRequest());
  // The protocol is set on the message, before it is sent, because it decides where the reader
  // looks for the status.
  msg->SetProtocol(1);
  link->SendMessage(msg.get());
  EXPECT_EQ(msg->GetStatus(), 'R');
  EXPECT_EQ(ReplyOf(*msg), older);
}

TEST_F(LinkFixture, OverlongReplyIsDrainedAndTheNextRequestGetsItsOwn) {
  // 300 bytes without F7 in three transfers, then the frame's end: far more than 80 bytes.
  Bytes junk(300, 0x11);
  junk[0] = 0xF0;
  Behaviour b;
  b.kind = Behaviour::Raw;
  // The first transfer alone is already too long for the message. The reader has to go on taking
  // transfers until the one that ends in F7, the fourth.
  b.raw = {Bytes(junk.begin(), junk.begin() + 100),
           Bytes(junk.begin() + 100, junk.begin() + 200),
           Bytes(junk.begin() + 200, junk.end()),
           {0x22, 0xF7}};
  unit.Script(b);
  auto msg = Request(NameRequest());
  link->SendMessage(msg.get());
  // Nothing of the over-long reply is handed on: status 0, length 0 and a null reply pointer, so a
  // caller must check before using GetReply.
  EXPECT_EQ(msg->GetStatus(), 0);
  EXPECT_EQ(msg->GetDataLen(), 0u);
  EXPECT_EQ(msg->GetReply(), nullptr);
  EXPECT_EQ(usb->PendingReads(), 0u);
  EXPECT_FALSE(LinkDead());

  auto next = Request(NameRequest());
  link->SendMessage(next.get());
  EXPECT_EQ(next->GetStatus(), 'R');
  EXPECT_EQ(ReplyOf(*next), unit.Answer(NameRequest()));
}

TEST_F(LinkFixture, ReplyOfExactlyOneBlockNeedsNoFurtherRead) {
  // The closing F7 is taken off, the frame filled up to 4095 bytes and F7 put back, which gives
  // 4096 bytes with the end mark in the very last one.
  Bytes reply = ReplyFrame('R', 0x04, 0x01, V::Rest());
  reply.pop_back();
  reply.resize(4095, 0x01);
  reply.push_back(0xF7);
  Behaviour b;
  b.kind = Behaviour::Custom;
  b.reply = reply;
  unit.Script(b);
  // The buffer is twice the reply, so its size is not what stops the reading.
  auto msg = Request(NameRequest(), 8192);
  link->SendMessage(msg.get());
  EXPECT_EQ(msg->GetStatus(), 'R');
  EXPECT_EQ(msg->GetDataLen(), 4096u);
  // A further read would find nothing waiting, and a reply that stops coming costs the link (see
  // "reply cut off" below).
  EXPECT_FALSE(LinkDead());
}

// Every way a unit can be lost ends the link the same way: one box naming the device, the
// device flagged for deletion, the pipes closed, and no traffic afterwards.
struct LostCase {
  // Printed when a case fails, and also the source of the test's name, so it must be different for
  // each case.
  const char* what;
  int code;
  // A plain function pointer, so the lambdas in the table cannot capture; they get all they change
  // through the two parameters.
  void (*arrange)(fakew26::FakeW26Unit& unit, velmo::FakeUsbUnit& usb);
};
// GoogleTest finds this by its name and the argument's type; without it a failing case would be
// printed as raw bytes.
void PrintTo(const LostCase& c, std::ostream* os) { *os << c.what; }

class LostUnit : public LinkFixture, public ::testing::WithParamInterface<LostCase> {};

TEST_P(LostUnit, EndsTheLinkOnce) {
  const LostCase& c = GetParam();
  c.arrange(unit, *usb);
  auto msg = Request(NameRequest());
  link->SendMessage(msg.get());
  EXPECT_TRUE(LinkDead());
  EXPECT_TRUE(device->IsPleaseDeleteMe());
  EXPECT_EQ(link->ReadPipe(), nullptr);
  EXPECT_EQ(link->GetDevice(), nullptr);
  ASSERT_EQ(rec.boxes.size(), 1u);
  EXPECT_EQ(rec.boxes[0], "Velmo|USB error " + std::to_string(c.code) + " on Unit - it may have been unplugged ?");
  EXPECT_EQ(rec.aborts, 1);
  EXPECT_EQ(w26::USBManager::Instance().UnitCount(), 0u);
  usb = nullptr;  // closed with the link

  // The count is taken after the loss. The poll and the request that follow must return at once,
  // without reaching the unit or showing a second box.
  const unsigned polls = unit.mPolls;
  EXPECT_EQ(link->Poll(nullptr), 0u);
  auto again = Request(NameRequest());
  link->SendMessage(again.get());
  EXPECT_EQ(again->GetStatus(), 0);
  EXPECT_EQ(unit.mPolls, polls);
  EXPECT_EQ(rec.boxes.size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(
    Ways, LostUnit,
    ::testing::Values(
        LostCase{"no answer", 15,
                 [](fakew26::FakeW26Unit& u, velmo::FakeUsbUnit&) {
                   Behaviour b;
                   b.kind = Behaviour::Silent;
                   u.Script(b);
                 }},
        LostCase{"unplugged", 17, [](fakew26::FakeW26Unit&, velmo::FakeUsbUnit& usb) { usb.mGone = true; }},
        LostCase{"write fails", 17, [](fakew26::FakeW26Unit&, velmo::FakeUsbUnit& usb) { usb.mFailWrites = true; }},
        LostCase{"short write", 17, [](fakew26::FakeW26Unit&, velmo::FakeUsbUnit& usb) { usb.mShortWriteBy = 1; }},
        LostCase{"reply cut off", 15,
                 [](fakew26::FakeW26Unit& u, velmo::FakeUsbUnit&) {
                   Behaviour b;
                   b.kind = Behaviour::Raw;
                   // The frame starts well but has no F7, so the reader waits for more and ends
                   // with the same error as for no answer at all.
                   b.raw = {{0xF0, 0x47, 0x5F, 0x00, 'R'}};
                   u.Script(b);
                 }},
        LostCase{"empty transfers only", 16,
                 [](fakew26::FakeW26Unit& u, velmo::FakeUsbUnit&) {
                   Behaviour b;
                   b.kind = Behaviour::Raw;
                   // Transfers do arrive here, but empty ones; unlike keep-alives, a long run of
                   // them counts as a lost unit.
                   b.raw.assign(200, Bytes{});
                   u.Script(b);
                 }}),
    [](const ::testing::TestParamInfo<LostCase>& i) {
      // GoogleTest allows only letters, digits and underscores in these names: "no answer" becomes
      // "no_answer".
      std::string n = i.param.what;
      for (char& ch : n)
        if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
      return n;
    });

TEST_F(LinkFixture, UnitLostDuringAPollIsReportedOnce) {
  usb->mGone = true;
  // 0 is also what a quiet unit answers, so the loss shows in the device's flag and the box, not
  // in the poll's result.
  EXPECT_EQ(link->Poll(nullptr), 0u);
  EXPECT_EQ(link->Poll(nullptr), 0u);
  EXPECT_TRUE(device->IsPleaseDeleteMe());
  EXPECT_EQ(rec.boxes, (std::vector<std::string>{"Velmo|USB error 17 on Unit - it may have been unplugged ?"}));
}

TEST_F(LinkFixture, ShortPollAnswerIsAReadError) {
  // The handler takes the place of the simulated unit and answers 2 bytes where the status word
  // has 4.
  usb->SetWriteHandler([](velmo::FakeUsbUnit& u, const uint8_t*, size_t) { u.PushRead(Bytes{0, 1}); });
  EXPECT_EQ(link->Poll(nullptr), 0u);
  EXPECT_EQ(rec.boxes, (std::vector<std::string>{"Velmo|USB error 16 on Unit - it may have been unplugged ?"}));
}

TEST_F(LinkFixture, PollAnswersTheStatusWordAndReadsTheNotification) {
  unit.mPollWords = {0x00000006u, 0x01000001u};
  for (int i = 0; i < 128; ++i) unit.mActivity[i] = static_cast<uint8_t>(i);
  uint8_t note[128] = {};
  EXPECT_EQ(link->Poll(note), 0x00000006u);
  // Byte 5 of the activity is 5, so a 0 here shows that the first word brought no notification.
  // Byte 0 would prove nothing, being 0 in both.
  EXPECT_EQ(note[5], 0);
  EXPECT_EQ(link->Poll(note), 0x01000001u);
  EXPECT_EQ(std::memcmp(note, unit.mActivity, 128), 0);
  // One byte goes out per poll; the 128 bytes of the notification are read without a request of
  // their own.
  EXPECT_EQ(usb->mWrites, (std::vector<Bytes>{{0x30}, {0x30}}));
  EXPECT_EQ(usb->PendingReads(), 0u);
}

TEST_F(LinkFixture, NothingIsWrittenIntoTheMiddleOfAnExchange) {
  // Whatever runs while the link waits (a timer tick, a handler) tries to poll and to send.
  uint32_t nestedPoll = 1;
  CVelmoMsg* nested = nullptr;
  auto nestedMsg = Request(NameRequest());
  bool once = false;
  usb->SetWriteHandler([&](velmo::FakeUsbUnit&, const uint8_t* d, size_t n) {
    // The flag is set before the nested calls, so that a nested write, should one get out, goes on
    // to the unit and is counted instead of nesting again.
    if (!once) {
      once = true;
      // nestedPoll starts at 1, so the 0 expected below can only come from this call.
      nestedPoll = link->Poll(nullptr);
      nested = nestedMsg.get();
      link->SendMessage(nested);
      link->SetDeviceID(3);
    }
    unit.OnWrite(d, n);
  });
  auto msg = Request(NameRequest());
  link->SendMessage(msg.get());
  EXPECT_EQ(msg->GetStatus(), 'R');
  EXPECT_EQ(nestedPoll, 0u);
  EXPECT_EQ(nested->GetStatus(), 0);
  EXPECT_EQ(unit.mPolls, 0u);
  EXPECT_TRUE(unit.mDeviceIds.empty());
  EXPECT_EQ(unit.mFrames.size(), 1u);
  // Afterwards the link takes the next exchange as usual.
  EXPECT_EQ(link->Poll(nullptr), 0u);
  // This poll answers 0 like the nested one, but the count shows that it reached the unit.
  EXPECT_EQ(unit.mPolls, 1u);
  link->SetDeviceID(3);
  EXPECT_EQ(unit.mDeviceIds, (std::vector<uint8_t>{3}));
}

// The display image into a mirror's picture block: pointer to the rows, a 40-byte header,
// two palette entries, rows of 32 bytes stored bottom-up.
struct PictureBlock {
  // Points into the block itself, so a copied block would still point at the rows of the first.
  uint8_t* rows;
  uint32_t size = 40;
  // 248 pixels of one bit are 31 bytes; the 32nd byte of each stored row fills it up to a multiple
  // of four.
  int32_t width = 248, height = 60;
  uint16_t planes = 1, bits = 1;
  uint32_t rest[6] = {};
  uint32_t palette[2] = {0, 0xFFFFFF};
  uint8_t pixels[60 * 32] = {};
  PictureBlock() : rows(pixels) {}
};

TEST_F(LinkFixture, DisplayImageLandsBottomUpInThePictureBlock) {
  Bytes image(1860);
  for (size_t r = 0; r < 60; ++r)
    for (size_t c = 0; c < 31; ++c) image[r * 31 + c] = static_cast<uint8_t>(r * 3 + c);
  Bytes state(18, 0x42);
  // The answer comes as two transfers, first the picture (60 rows of 31 bytes, without filling)
  // and then 18 bytes of state.
  unit.OnRaw({0x07}, {image, state});
  PictureBlock block;
  CVelmoMsg msg(nullptr, 80, 0);
  msg.SetKind(3);
  msg.GetData()[0] = 0x07;
  msg.SetDataLen(1);
  msg.SetReply(reinterpret_cast<unsigned char*>(&block));
  link->SendMessage(&msg);
  EXPECT_EQ(msg.GetStatus(), 'D');
  for (size_t r = 0; r < 60; ++r) {
    // Row 0 of the block is row 59 of the image, the lowest on the display.
    EXPECT_EQ(std::memcmp(block.pixels + r * 32, image.data() + (59 - r) * 31, 31), 0) << r;
    EXPECT_EQ(block.pixels[r * 32 + 31], 0);
  }
  // The state lands in the message's own buffer, over the command byte, which is why the command
  // is written again before the next send.
  EXPECT_EQ(Bytes(msg.GetData(), msg.GetData() + 18), state);
  EXPECT_EQ(usb->mWrites[0], (Bytes{0x07}));

  // Half an image is marked 'B' and leaves the block alone.
  unit.OnRaw({0x08}, {Bytes(900, 0xEE), state});
  PictureBlock untouched;
  msg.GetData()[0] = 0x08;
  msg.SetReply(reinterpret_cast<unsigned char*>(&untouched));
  link->SendMessage(&msg);
  EXPECT_EQ(msg.GetStatus(), 'B');
  EXPECT_EQ(untouched.pixels[0], 0);
}

}  // namespace
}  // namespace w26test
