// The older family's link against the fake unit: SysEx requests and their replies, the status
// poll with its notification, the meters, the display image, the unit commands and what a lost
// unit does to the link.
#include <atomic>
#include <chrono>
#include <cstring>
#include <functional>
#include <thread>

#include "K34TransportFixture.h"

using namespace k34test;

namespace {

Bytes Text(const std::string& s) {
  Bytes b(s.begin(), s.end());
  b.push_back(0);
  return b;
}

// A request for the unit's name, with the route flag off so the test reads the reply itself.
void SendNameRequest(k34::CK34Device* dev, CVelmoMsg& msg) {
  msg.SetKind(0);
  msg.SetDataLen(
      static_cast<uint32_t>(k34::CK34Device::mSysExBuilder.MakeGetUnitNameMsg(msg.GetData(), msg.GetBufferSize())));
  dev->SendIOMessage(&msg, 0);
}

// ---- Requests and replies ----

TEST_F(TransportTest, ReplyInThreeReadsIsCompleteAtItsF7) {
  const Bytes reply = FakeK34Unit::Reply('R', 0x02, 0x03, Text(std::string(127, 'n')));
  ASSERT_EQ(reply.size(), 138u);
  unit->Script(0x02, 0x03, FakeK34Unit::Split(reply, 64));
  CVelmoMsg msg(dev, 256, 0);
  SendNameRequest(dev, msg);
  EXPECT_EQ(msg.GetStatus(), 'R');
  EXPECT_EQ(msg.GetDataLen(), 138u);
  EXPECT_EQ(Bytes(msg.GetData(), msg.GetData() + 138), reply);
  EXPECT_EQ(usb->PendingReads(), 0u);
}

TEST_F(TransportTest, AcknowledgementThenReplyAndTwoAcknowledgements) {
  unit->Script(0x02, 0x03, {FakeK34Unit::Reply('O', 0x02, 0x03), FakeK34Unit::Reply('R', 0x02, 0x03, Text("Stage"))});
  CVelmoMsg msg(dev, 80, 0);
  SendNameRequest(dev, msg);
  EXPECT_EQ(msg.GetStatus(), 'R');
  EXPECT_EQ(msg.GetData()[9], 'S');

  // A second 'O' ends the request without data; nothing is left behind.
  unit->Script(0x02, 0x03, {FakeK34Unit::Reply('O', 0x02, 0x03), FakeK34Unit::Reply('O', 0x02, 0x03)});
  SendNameRequest(dev, msg);
  EXPECT_EQ(msg.GetStatus(), 'O');
  EXPECT_EQ(usb->PendingReads(), 0u);
}

TEST_F(TransportTest, EscOnBusyFramesAsksTheUnitToAbort) {
  link()->SetKeepAlive(true);
  unit->mBusyFrames = 3;
  gEscape = true;
  CVelmoMsg msg(dev, 80, 0);
  SendNameRequest(dev, msg);
  EXPECT_EQ(msg.GetStatus(), 'R');
  int aborts = 0;
  for (const Bytes& raw : unit->RawCommands()) aborts += raw == Bytes{0x44};
  EXPECT_EQ(aborts, 3);
  EXPECT_EQ(host.statusTexts.back(), "Busy ...");
}

// Empty transfers between the pieces of a reply are read past; a unit that sends nothing but
// empty transfers is taken as lost instead of holding the program for ever.
TEST_F(TransportTest, EmptyTransfersAreBounded) {
  unit->AddResponder([](const Bytes& req) -> std::optional<FakeK34Unit::Transfers> {
    if (FakeK34Unit::Key(req) != std::make_pair<uint8_t, uint8_t>(0x02, 0x03)) return std::nullopt;
    const Bytes r = FakeK34Unit::Reply('R', 0x02, 0x03, Text("Quiet"));
    return FakeK34Unit::Transfers{Bytes{}, Bytes(r.begin(), r.begin() + 5), Bytes{}, Bytes{},
                                  Bytes(r.begin() + 5, r.end())};
  });
  CVelmoMsg msg(dev, 80, 0);
  SendNameRequest(dev, msg);
  EXPECT_EQ(msg.GetStatus(), 'R');
  EXPECT_FALSE(link()->IsFailed());

  unit->mSilent = true;
  for (int i = 0; i < 100; ++i) usb->PushRead(Bytes{});
  SendNameRequest(dev, msg);
  EXPECT_EQ(msg.GetStatus(), 0);
  EXPECT_TRUE(link()->IsFailed());
  ASSERT_FALSE(host.boxes.empty());
  EXPECT_EQ(host.boxes.back().text, "USB error 16 on K34 - it may have been unplugged ?");
}

// Exactly the four bytes "NorV" are the unit's keep-alive marker and are read past, in a
// reply as anywhere; five bytes that start the same way are data.
TEST_F(TransportTest, KeepAliveMarkerIsExactlyFourBytes) {
  k34::USBManager& manager = k34::TheUSBManager();
  usb->PushRead("NorV");
  usb->PushRead("NorVX");
  uint8_t buf[64] = {};
  uint32_t got = 0;
  EXPECT_TRUE(manager.Read(usb.get(), buf, sizeof buf, &got));
  EXPECT_EQ(got, 5u);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(buf), 5), "NorVX");

  unit->AddResponder([](const Bytes& req) -> std::optional<FakeK34Unit::Transfers> {
    if (FakeK34Unit::Key(req) != std::make_pair<uint8_t, uint8_t>(0x02, 0x03)) return std::nullopt;
    return FakeK34Unit::Transfers{Bytes{'N', 'o', 'r', 'V'}, FakeK34Unit::Reply('R', 0x02, 0x03, Text("Alive"))};
  });
  CVelmoMsg msg(dev, 80, 0);
  SendNameRequest(dev, msg);
  EXPECT_EQ(msg.GetStatus(), 'R');
  EXPECT_EQ(msg.GetData()[9], 'A');
}

// A reply handler may send a request of its own: the first exchange is over by then.
TEST_F(TransportTest, ReplyHandlerCanSendTheNextRequest) {
  class Asker : public CNode {
   public:
    k34::CK34Device* dev = nullptr;
    uchar nested = 0;
    uchar OnMessage(CVelmoMsg* msg) override {
      if (msg->GetStatus() == 'R' && !nested) {
        CVelmoMsg next(this, 80, 0);
        SendNameRequest(dev, next);
        nested = next.GetStatus();
      }
      return 1;
    }
  } asker;
  asker.dev = dev;
  CVelmoMsg msg(&asker, 80, 1);
  SendNameRequest(dev, msg);
  EXPECT_EQ(msg.GetStatus(), 'R');
  EXPECT_EQ(asker.nested, 'R');
  EXPECT_EQ(unit->SysExFrames().size(), 2u);
}

// The unplug message names the error that happened: a unit that does not answer timed out.
TEST_F(TransportTest, LostUnitClosesTheLinkWithTheRealErrorCode) {
  struct Case {
    const char* what;
    std::function<void(LibusbLikeUnit&, FakeK34Unit&)> fault;
    int code;
  };
  const Case cases[] = {
      {"silent", [](LibusbLikeUnit&, FakeK34Unit& u) { u.mSilent = true; }, 15},
      {"unplugged", [](LibusbLikeUnit& usb, FakeK34Unit&) { usb.mGone = true; }, 17},
      {"write refused", [](LibusbLikeUnit& usb, FakeK34Unit&) { usb.mFailWrites = true; }, 17},
      {"short write", [](LibusbLikeUnit& usb, FakeK34Unit&) { usb.mShortWriteBy = 1; }, 17},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Reset();
    c.fault(*usb, *unit);
    CVelmoMsg msg(dev, 80, 0);
    SendNameRequest(dev, msg);
    EXPECT_EQ(msg.GetStatus(), 0);
    EXPECT_TRUE(link()->IsFailed());
    EXPECT_EQ(link()->GetUnit(), nullptr);
    EXPECT_TRUE(dev->IsPleaseDeleteMe());
    EXPECT_TRUE(AbortFlag());
    ASSERT_EQ(host.boxes.size(), 1u);
    EXPECT_EQ(host.boxes[0].text, "USB error " + std::to_string(c.code) + " on K34 - it may have been unplugged ?");
    // Nothing more goes out on a failed link, and nothing more is reported.
    usb->mGone = false, usb->mFailWrites = false, usb->mShortWriteBy = 0;
    const size_t writes = usb->mWrites.size();
    SendNameRequest(dev, msg);
    EXPECT_EQ(link()->Poll(nullptr), 0u);
    EXPECT_EQ(usb->mWrites.size(), writes);
    EXPECT_EQ(host.boxes.size(), 1u);
  }
}

// ---- Poll, notification, meters ----

TEST_F(TransportTest, PollReadsTheStatusWordAndTheNotification) {
  unit->mPollWords = {0x00010023, 0x01000002};
  for (size_t i = 0; i < 128; ++i) unit->mNotification[i] = static_cast<uint8_t>(i);
  uint8_t note[128] = {};
  EXPECT_EQ(link()->Poll(note), 0x00010023u);
  EXPECT_EQ(note[5], 0);
  EXPECT_EQ(link()->Poll(note), 0x01000002u);
  EXPECT_EQ(Bytes(note, note + 128), unit->mNotification);
  EXPECT_EQ(unit->RawCommands(), (std::vector<Bytes>{{0x30}, {0x30}}));
  EXPECT_EQ(usb->PendingReads(), 0u);
}

TEST_F(TransportTest, ShortPollAnswerEndsTheLink) {
  usb->SetWriteHandler([](velmo::FakeUsbUnit& u, const uint8_t*, size_t) { u.PushRead(Bytes{0, 0, 1}); });
  EXPECT_EQ(link()->Poll(nullptr), 0u);
  EXPECT_TRUE(link()->IsFailed());
  EXPECT_TRUE(dev->IsPleaseDeleteMe());
  ASSERT_EQ(host.boxes.size(), 1u);
  EXPECT_EQ(host.boxes[0].text, "USB error 16 on K34 - it may have been unplugged ?");
}

TEST_F(TransportTest, MetersAreOneShortExchange) {
  for (size_t i = 0; i < 32; ++i) unit->mMeters[i] = static_cast<uint8_t>(100 + i);
  uint8_t meters[32] = {};
  EXPECT_TRUE(link()->ReadMeters(meters));
  EXPECT_EQ(Bytes(meters, meters + 32), unit->mMeters);
  EXPECT_EQ(unit->RawCommands(), (std::vector<Bytes>{{0x50}}));

  unit->mMeters.resize(20);
  EXPECT_FALSE(link()->ReadMeters(meters));
  EXPECT_TRUE(link()->IsFailed());
}

// Side channels wait at most 10 ms for the link's lock and then skip their work: a poll or a
// meter read from another thread while one is on the wire sends nothing.
TEST_F(TransportTest, SideChannelsSkipWhileAnotherThreadHoldsTheLink) {
  std::atomic<int> phase{0};
  usb->SetWriteHandler([&](velmo::FakeUsbUnit& u, const uint8_t*, size_t) {
    phase = 1;
    while (phase != 2) std::this_thread::yield();
    u.PushRead(Bytes{0, 0, 0, 0x08});
  });
  uint32_t otherWord = 0;
  std::thread other([&] { otherWord = link()->Poll(nullptr); });
  while (phase != 1) std::this_thread::yield();
  const auto t0 = std::chrono::steady_clock::now();
  EXPECT_EQ(link()->Poll(nullptr), 0u);
  uint8_t m[32];
  EXPECT_FALSE(link()->ReadMeters(m));
  EXPECT_LT(std::chrono::steady_clock::now() - t0, std::chrono::seconds(2));
  EXPECT_EQ(usb->mWrites.size(), 1u);
  phase = 2;
  other.join();
  EXPECT_EQ(otherWord, 0x08u);
  EXPECT_FALSE(link()->IsFailed());
}

// No raw poll bytes land in the middle of a request: a poll that arrives while the request is
// on the wire (a timer while the busy popup repaints) is refused.
TEST_F(TransportTest, PollDuringAnExchangeIsRefused) {
  uint32_t during = 0xFFFFFFFF;
  bool metersDuring = true;
  unit->AddResponder([&](const Bytes&) -> std::optional<FakeK34Unit::Transfers> {
    unit->mPollWords = {0x02};
    during = link()->Poll(nullptr);
    uint8_t m[32];
    metersDuring = link()->ReadMeters(m);
    return std::nullopt;
  });
  CVelmoMsg msg(dev, 80, 0);
  SendNameRequest(dev, msg);
  EXPECT_EQ(msg.GetStatus(), 'R');
  EXPECT_EQ(during, 0u);
  EXPECT_FALSE(metersDuring);
  EXPECT_TRUE(unit->RawCommands().empty());
  EXPECT_EQ(link()->Poll(nullptr), 0x02u);
}

// ---- Unit commands ----

TEST_F(TransportTest, TwoByteCommands) {
  link()->SendStartCommand(20);
  link()->SetUSBTaskPriority(7);
  link()->SetDeviceID(5);
  EXPECT_EQ(unit->RawCommands(), (std::vector<Bytes>{{0x03, 20}, {0x04, 7}, {0x09, 5}}));
  usb->mFailWrites = true;
  link()->SetDeviceID(6);
  EXPECT_TRUE(link()->IsFailed());
  ASSERT_EQ(host.boxes.size(), 1u);
  EXPECT_EQ(host.boxes[0].text, "USB error 17 on K34 - it may have been unplugged ?");
  EXPECT_FALSE(link()->IsTransferRunning());
}

// ---- Display image ----

struct Picture {
  static constexpr uint32_t kW = 320, kH = 240, kStride = 40;
  std::vector<uint8_t> block = std::vector<uint8_t>(sizeof(uint8_t*) + 40 + 8 + kStride * kH, 0);
  uint8_t* Rows() { return block.data() + sizeof(uint8_t*) + 48; }
  Picture() {
    uint8_t* rows = Rows();
    std::memcpy(block.data(), &rows, sizeof rows);
    const uint32_t header[3] = {40, kW, kH};
    std::memcpy(block.data() + sizeof rows, header, sizeof header);
  }
};

uint8_t Reversed(uint8_t b) {
  uint8_t r = 0;
  for (int i = 0; i < 8; ++i)
    if (b & (1 << i)) r |= static_cast<uint8_t>(0x80 >> i);
  return r;
}

TEST_F(TransportTest, DisplayImageIsFlippedAndBitReversed) {
  unit->mDisplay = Pattern(9600, 7);
  Picture pic;
  CVelmoMsg msg(dev, 80, 0);
  msg.SetKind(3);
  msg.GetData()[0] = 1;
  msg.SetDataLen(1);
  msg.SetReply(pic.block.data());
  dev->SendIOMessage(&msg, 0);
  EXPECT_EQ(msg.GetStatus(), 'D');
  EXPECT_EQ(unit->RawCommands(), (std::vector<Bytes>{{0x01}}));
  for (uint32_t r : {0u, 1u, 100u, 239u})
    for (uint32_t c : {0u, 17u, 39u})
      EXPECT_EQ(pic.Rows()[r * 40 + c], Reversed(unit->mDisplay[(239 - r) * 40 + c])) << r << "," << c;
  EXPECT_EQ(usb->PendingReads(), 0u);
  // 9600 bytes in blocks of 4096, 4096, 1408, then the panel byte: no read of nothing.
  for (size_t n : usb->readSizes) EXPECT_GT(n, 0u);
}

TEST_F(TransportTest, ShortDisplayImageIsNotShown) {
  unit->mDisplay = Pattern(5000, 3);
  Picture pic;
  const std::vector<uint8_t> before = pic.block;
  CVelmoMsg msg(dev, 80, 0);
  msg.SetKind(3);
  msg.GetData()[0] = 1;
  msg.SetDataLen(1);
  msg.SetReply(pic.block.data());
  msg.SetStatus('D');  // left from an earlier grab
  dev->SendIOMessage(&msg, 0);
  EXPECT_NE(msg.GetStatus(), 'D');
  EXPECT_EQ(pic.block, before);
  EXPECT_FALSE(link()->IsFailed());
}

TEST_F(TransportTest, DisplayCopyStaysInsideASmallerPicture) {
  // A 64 x 10 picture takes the last 10 rows of an 8-byte-wide reading of the image.
  Bytes source = Pattern(9600, 5);
  std::vector<uint8_t> block(sizeof(uint8_t*) + 48 + 8 * 10 + 64, 0xEE);
  uint8_t* rows = block.data() + sizeof(uint8_t*) + 48;
  std::memcpy(block.data(), &rows, sizeof rows);
  const uint32_t header[3] = {40, 64, 10};
  std::memcpy(block.data() + sizeof rows, header, sizeof header);
  k34::USBManager::CopyScreenToDib(block.data(), source.data());
  EXPECT_EQ(rows[0], Reversed(source[9 * 8]));
  EXPECT_EQ(rows[9 * 8 + 7], Reversed(source[7]));
  EXPECT_EQ(rows[80], 0xEE);  // past the picture: untouched
  // A block without rows or with a bad header is left alone.
  std::vector<uint8_t> bad(64, 0);
  k34::USBManager::CopyScreenToDib(bad.data(), source.data());
  EXPECT_EQ(bad, std::vector<uint8_t>(64, 0));
}

TEST_F(TransportTest, DemoUnitsAnswerRequestsButNoSideChannels) {
  dev->SetDemoMode(1);
  unit->mPollWords = {0x02};
  EXPECT_EQ(link()->Poll(nullptr), 0u);
  uint8_t m[32];
  EXPECT_FALSE(link()->ReadMeters(m));
  CVelmoMsg msg(dev, 80, 0);
  msg.SetKind(0);
  msg.SetDataLen(static_cast<uint32_t>(k34::CK34Device::mSysExBuilder.MakeGetProgramCountMsg(msg.GetData(), 80)));
  dev->SendIOMessage(&msg, 0);
  EXPECT_EQ(msg.GetStatus(), 'R');
  EXPECT_TRUE(usb->mWrites.empty());
}

}  // namespace
