// Replies of the newer protocol: status, typed values, truncated and hostile replies, and the
// message's life (send through the sender, error report, callback at destruction).
#include <gtest/gtest.h>

#include <cstring>

#include "W26TestUtil.h"
#include "protocol/CW26Msg.h"
#include "protocol/CW26SysEx.h"
#include "framework/CIntParameter.h"
#include "framework/CNode.h"

using namespace w26test;
using w26::CW26Msg;
using w26::CW26ValueReader;
using w26::SW26Value;

namespace {

// Puts a reply into the message as the link would (data length = bytes read) and takes it apart.
void Reply(CW26Msg& msg, const Bytes& reply, uint32_t dataLen = 0) {
  std::memcpy(msg.GetData(), reply.data(), std::min<size_t>(reply.size(), msg.GetBufferSize()));
  msg.SetReply(msg.GetData());
  msg.SetDataLen(dataLen ? dataLen : static_cast<uint32_t>(reply.size()));
  msg.TakeReply();
}

Bytes R(const std::string& values) { return Frame("52 14 01 " + values); }

TEST(W26Msg, DecodesTheValuesOfAReplyInOrder) {
  CW26Msg msg(nullptr, nullptr, 80);
  Reply(msg, R("00 05 02 0A 01 01 01 05 08 41 42 00"));
  EXPECT_EQ(msg.GetReplyStatus(), 'R');
  EXPECT_EQ(msg.GetReplySection(), 0x14);
  EXPECT_EQ(msg.GetReplyItem(), 0x01);
  const SW26Value* v = msg.GetNextValue();
  ASSERT_TRUE(v);
  EXPECT_EQ(v->mType, 0u);
  EXPECT_EQ(v->Get32(), 5u);
  ASSERT_TRUE(v = msg.GetNextValue());
  EXPECT_EQ(v->mType, 2u);
  EXPECT_EQ(v->Get32(), 138u);
  ASSERT_TRUE(v = msg.GetNextValue());
  EXPECT_EQ(v->mType, 1u);
  EXPECT_EQ(static_cast<int32_t>(v->Get32()), -5);
  ASSERT_TRUE(v = msg.GetNextValue());
  EXPECT_EQ(v->mType, 8u);
  EXPECT_EQ(v->mText, "AB");
  EXPECT_EQ(msg.GetNextValue(), nullptr);
}

TEST(W26Msg, EveryValueType) {
  struct {
    const char* bytes;
    uint32_t type;
    uint32_t raw;  // the four value bytes as a word
  } table[] = {
      {"00 7F", 0, 0x7F},
      {"01 00 40", 1, 0x40},
      {"01 01 40", 1, 0xC0},  // -64
      {"02 2C 02", 2, 300},
      {"03 01 2C 02", 3, 0xFED4},  // -300
      {"03 00 7F 7F", 3, 0x3FFF},
      {"04 6F 1B 2F 05", 4, 0xABCDEF},
      {"05 01 40 04 3D 00", 5, static_cast<uint32_t>(-1000000)},
      {"05 00 40 04 3D 00", 5, 1000000},
      {"06 7F 7F 7F 7F 0F 00 00 00", 6, 0xFFFFFFFF},
      {"06 70 3D 73 55 09 00 00 00", 6, 0x9ABCDEF0},
      {"09 01 0F", 9, 0x0F01},
      {"0A 01 02 03", 10, 0x030201},
      {"0B 01 02 03 04", 11, 0x04030201},
  };
  for (auto& t : table) {
    CW26Msg msg(nullptr, nullptr, 80);
    Reply(msg, R(std::string(t.bytes) + " 00 2A"));
    const SW26Value* v = msg.GetNextValue();
    ASSERT_TRUE(v) << t.bytes;
    EXPECT_EQ(v->mType, t.type) << t.bytes;
    EXPECT_EQ(v->Raw(), t.raw) << t.bytes;
    // The cursor moved exactly past the payload: the next value is the byte 0x2A.
    ASSERT_TRUE(v = msg.GetNextValue()) << t.bytes;
    EXPECT_EQ(v->mType, 0u);
    EXPECT_EQ(v->Byte(), 0x2A) << t.bytes;
  }
}

TEST(W26Msg, AValueFailingItsCheckKeepsThePreviousBytesAndTheWalkGoesOn) {
  CW26Msg msg(nullptr, nullptr, 80);
  // 14-bit with a group >= 0x80, then a sign byte of 2, then a good byte.
  Reply(msg, R("00 05 02 0A 81 01 02 09 00 07"));
  EXPECT_EQ(msg.GetNextValue()->Get32(), 5u);
  const SW26Value* v = msg.GetNextValue();
  ASSERT_TRUE(v);
  EXPECT_EQ(v->mType, 2u);
  EXPECT_EQ(v->Get32(), 5u);
  ASSERT_TRUE(v = msg.GetNextValue());
  EXPECT_EQ(v->mType, 1u);
  EXPECT_EQ(v->Byte(), 5u);
  ASSERT_TRUE(v = msg.GetNextValue());
  EXPECT_EQ(v->Get32(), 7u);
}

TEST(W26Msg, UnknownTypeEndsTheWalk) {
  for (const char* type : {"07", "0C", "1F", "21", "7F"}) {
    CW26Msg msg(nullptr, nullptr, 80);
    Reply(msg, R(std::string("00 01 ") + type + " 00 02"));
    ASSERT_TRUE(msg.GetNextValue());
    EXPECT_EQ(msg.GetNextValue(), nullptr) << type;
    EXPECT_EQ(msg.GetNextValue(), nullptr) << type;
  }
}

// Values that do not fit inside the reply are refused, never read past it.
TEST(W26Msg, TruncatedValuesAreRefused) {
  for (const char* values : {"00", "01 00", "02 01", "03 00 01", "04 01 02 03", "05 00 01 02 03",
                             "06 01 02 03 04 05 06 07", "08 41 42", "09 01", "0A 01 02", "0B 01 02 03"}) {
    CW26Msg msg(nullptr, nullptr, 80);
    Reply(msg, R(values));
    EXPECT_EQ(msg.GetNextValue(), nullptr) << values;
  }
}

TEST(W26Msg, DataLengthBoundsTheDecoder) {
  // The buffer holds a longer text than the link said it read: the text is cut off by the
  // data length and refused rather than read from bytes that were not received.
  CW26Msg msg(nullptr, nullptr, 80);
  const Bytes reply = R("08 41 42 43 00");
  Reply(msg, reply, 9);  // up to "41"
  EXPECT_EQ(msg.GetNextValue(), nullptr);
  // A data length beyond the buffer is held to the buffer.
  CW26Msg big(nullptr, nullptr, 80);
  Bytes filler(80, 0x41);
  std::memcpy(filler.data(), R("08").data(), 8);  // header, 'R', 14 01, type 8, then 'A's
  std::memcpy(big.GetData(), filler.data(), 80);
  big.SetReply(big.GetData());
  big.SetDataLen(1u << 20);
  big.TakeReply();
  EXPECT_EQ(big.GetReplyLength(), 80u);
  EXPECT_EQ(big.GetNextValue(), nullptr);
}

TEST(W26Msg, TextIsCopiedOutOfTheBuffer) {
  CW26Msg msg(nullptr, nullptr, 80);
  Reply(msg, R("08 50 69 61 6E 6F 00"));
  const SW26Value* v = msg.GetNextValue();
  ASSERT_TRUE(v);
  std::memset(msg.GetData(), 0, msg.GetBufferSize());
  EXPECT_EQ(v->mText, "Piano");
}

TEST(W26Msg, EmptyReplyAndShortFrames) {
  CW26Msg msg(nullptr, nullptr, 80);
  Reply(msg, Frame("52 14 01"));
  EXPECT_EQ(msg.GetNextValue(), nullptr);
  // A lone F0 F7 (busy marker taken as a reply): status 0, nothing to read.
  CW26Msg busy(nullptr, nullptr, 80);
  Reply(busy, H("F0 F7"));
  EXPECT_EQ(busy.GetReplyStatus(), 0);
  EXPECT_EQ(busy.GetNextValue(), nullptr);
  // 'R' with the frame cut before the values.
  CW26Msg cut(nullptr, nullptr, 80);
  Reply(cut, H("F0 47 5F 00 52"));
  EXPECT_EQ(cut.GetReplyStatus(), 'R');
  EXPECT_EQ(cut.GetNextValue(), nullptr);
}

TEST(W26Msg, RestOfReplyValueRepeatsAndGivesAReaderOverTheList) {
  CW26Msg msg(nullptr, nullptr, 128);
  Reply(msg, Frame("52 14 02 20 04 01 02 00 00 08 41 00 04 7F 7F 7F 7F 08 2A 42 00"));
  const SW26Value* v = msg.GetNextValue();
  ASSERT_TRUE(v);
  EXPECT_EQ(v->mType, 32u);
  ASSERT_TRUE(v = msg.GetNextValue());
  EXPECT_EQ(v->mType, 32u);  // the cursor stayed
  CW26ValueReader rest = msg.GetRestReader();
  SW26Value item;
  std::vector<std::pair<uint32_t, std::string>> list;
  while (true) {
    if (!rest.Next(item) || item.mType != 4) break;
    const uint32_t handle = item.Get32();
    if (!rest.Next(item) || item.mType != 8) break;
    list.emplace_back(handle, item.mText);
  }
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list[0].first, 0x101u);
  EXPECT_EQ(list[0].second, "A");
  EXPECT_EQ(list[1].first, 0x0FFFFFFFu);
  EXPECT_EQ(list[1].second, "*B");
}

TEST(W26Msg, BufferSizesFromUnitCountsAreCapped) {
  EXPECT_EQ(CW26Msg::ListBufferSize(9), 9u * CW26Msg::kListEntryRoom + 32);
  EXPECT_EQ(CW26Msg::ListBufferSize(0x0FFFFFFF), CW26Msg::kMaxListItems * CW26Msg::kListEntryRoom + 32);
  CW26Msg huge(nullptr, nullptr, 0xFFFFFFFFu);
  EXPECT_EQ(huge.GetBufferSize(), CW26Msg::kMaxBufferSize);
  CW26Msg small(nullptr, nullptr, 10);
  EXPECT_GE(small.GetBufferSize(), 80u);
  EXPECT_EQ(small.GetProtocol(), 2);
}

// ---- Parameters ----

struct Params : ::testing::Test {
  std::string n = "p";
  CIntParameter a{CParamVal(static_cast<unsigned char>(1)), &n, 0, 127, 0x62, 1, nullptr, nullptr, nullptr};
  CIntParameter b{CParamVal(static_cast<short>(2)), &n, -100, 100, 0x62, 2, nullptr, nullptr, &a};
  char text[64] = "old";
  CIntParameter c{CParamVal(text), &n, 0, 0, 0x62, 3, nullptr, nullptr, &a};
  void TearDown() override {
    a.SetNextParameter(nullptr);
    b.SetNextParameter(nullptr);
  }
};

TEST_F(Params, FillParametersCopiesValuesAlongTheChain) {
  CW26Msg msg(nullptr, nullptr, 80);
  Reply(msg, R("00 33 03 01 2C 02 08 4E 65 77 00 00 09"));
  ASSERT_TRUE(msg.FillParameters(&a));
  EXPECT_EQ(a.GetParamVal().Get32bits(), 0x33);
  EXPECT_EQ(b.GetParamVal().GetType(), CParamVal::eShort);
  EXPECT_EQ(b.GetParamVal().Get32bits(), -300);
  EXPECT_STREQ(c.GetText(), "New");
}

TEST_F(Params, FewerValuesThanParametersLeavesTheRest) {
  CW26Msg msg(nullptr, nullptr, 80);
  Reply(msg, R("00 09"));
  ASSERT_TRUE(msg.FillParameters(&a));
  EXPECT_EQ(a.GetParamVal().Get32bits(), 9);
  EXPECT_EQ(b.GetParamVal().Get32bits(), 2);
  EXPECT_STREQ(c.GetText(), "old");
}

TEST_F(Params, NoValueChangesNothing) {
  CW26Msg msg(nullptr, nullptr, 80);
  Reply(msg, R(""));
  EXPECT_FALSE(msg.FillParameters(&a));
  EXPECT_EQ(a.GetParamVal().Get32bits(), 1);
  CW26Msg done(nullptr, nullptr, 80);
  Reply(done, Frame("44 14 01"));
  EXPECT_FALSE(done.FillParameters(&a));
  EXPECT_EQ(a.GetParamVal().Get32bits(), 1);
}

// ---- Sending, errors and the target's callback ----

// A device stand-in: answers every message with a canned reply and records errors.
class FakeSender : public CNode, public w26::CW26ErrorReceiver {
 public:
  Bytes reply;
  int sends = 0;
  int errors = 0;
  uint16_t lastCode = 0;
  void SendIOMessage(CVelmoMsg* msg, uint32_t) override {
    ++sends;
    if (reply.empty()) return;  // like a dead link: nothing sent, no reply
    std::memset(msg->GetData(), 0, msg->GetBufferSize());
    std::memcpy(msg->GetData(), reply.data(), reply.size());
    msg->SetReply(msg->GetData());
    msg->SetDataLen(static_cast<uint32_t>(reply.size()));
    msg->SetStatus(reply.size() > 4 ? reply[4] : 0);
  }
  uchar OnError(CW26Msg* msg) override {
    ++errors;
    lastCode = msg->GetErrorCode();
    return 1;
  }
};

int gCallbacks = 0;
uint32_t CountCallback(CVelmoMsg*, void*) { return ++gCallbacks; }

TEST(W26MsgSend, ErrorReplyReachesTheSendersErrorOperation) {
  FakeSender dev;
  dev.reply = Frame("45 14 01 2C 02");
  CW26Msg msg(&dev, &dev, 80);
  msg.SetDataLen(w26::CW26SysEx::MakeGetItemCountMsg(msg.GetData(), 0x14));
  msg.Send();
  EXPECT_EQ(dev.sends, 1);
  EXPECT_EQ(msg.GetReplyStatus(), 'E');
  EXPECT_EQ(dev.errors, 1);
  EXPECT_EQ(dev.lastCode, 300);
  EXPECT_EQ(msg.GetNextValue(), nullptr);
}

TEST(W26MsgSend, DoneReplyTellsTheTargetOnceAtDestruction) {
  FakeSender dev;
  dev.AttachUICallback(CountCallback, nullptr);
  gCallbacks = 0;
  {
    dev.reply = Frame("44 06 01");
    CW26Msg msg(&dev, &dev, 80);
    msg.Send();
    EXPECT_EQ(gCallbacks, 0);
  }
  EXPECT_EQ(gCallbacks, 1);
  {
    CW26Msg msg(&dev, &dev, 80);
    msg.Send();
    msg.NotifyTarget();
    EXPECT_EQ(gCallbacks, 2);
  }
  EXPECT_EQ(gCallbacks, 3);
  {
    dev.reply.clear();  // nothing sent: status 0, no callback
    CW26Msg msg(&dev, &dev, 80);
    msg.Send();
    EXPECT_EQ(msg.GetReplyStatus(), 0);
    EXPECT_EQ(msg.GetNextValue(), nullptr);
  }
  {
    dev.reply = Frame("52 07 01 08 41 00");  // 'R': no callback either
    CW26Msg msg(&dev, &dev, 80);
    msg.Send();
    EXPECT_EQ(msg.GetNextValue()->mText, "A");
  }
  EXPECT_EQ(gCallbacks, 3);
}

}  // namespace
