// Messages, listeners and the exception type.
#include <gtest/gtest.h>

#include <cstring>
#include <limits>

#include "framework/CBroadcaster.h"
#include "framework/CFixedString.h"
#include "framework/CInternalMsg.h"
#include "framework/CListener.h"
#include "framework/CNode.h"
#include "framework/CVelmoException.h"
#include "framework/CVelmoMsg.h"

// Checks the small types that travel through the framework: device messages with a byte buffer,
// internal messages that carry a type and a pointer, listeners, exceptions with their text table,
// bounded strings and file name helpers. The tests build their objects on the stack and share no
// state, so they can run in any order. Several of them probe a boundary, such as the smallest
// buffer, the first code past the table or the longest text that is kept.
TEST(VelmoMsg, BuffersAreAtLeastEightyBytesAndStartZeroed) {
  struct Case {
    uint32_t asked, size;
  };
  for (Case c : {Case{0, 80}, Case{10, 80}, Case{80, 80}, Case{81, 81}, Case{70000, 70000}}) {
    CNode target;
    CVelmoMsg msg(&target, c.asked, 1);
    EXPECT_EQ(msg.GetBufferSize(), c.size);
    for (uint32_t i = 0; i < msg.GetBufferSize(); ++i) ASSERT_EQ(msg.GetData()[i], 0) << i;
    EXPECT_EQ(msg.GetTarget(), &target);
    EXPECT_EQ(msg.GetFlag(), 1);
  }
  CVelmoMsg plain;
  EXPECT_EQ(plain.GetBufferSize(), 80u);
  for (uint32_t i = 0; i < 80; ++i) ASSERT_EQ(plain.GetData()[i], 0);
  EXPECT_EQ(plain.GetProtocol(), 1);
  EXPECT_EQ(plain.GetTarget(), nullptr);
  EXPECT_EQ(plain.GetKind(), 0u);
  EXPECT_EQ(plain.GetStatus(), 0);
  EXPECT_EQ(plain.GetReply(), nullptr);
  EXPECT_EQ(plain.GetItemHandle(), 0u);
  EXPECT_EQ(plain.GetExtra(), 0);
  EXPECT_EQ(plain.mByte1 | plain.mByte2 | plain.GetBusyWait() | plain.GetFlag(), 0);
}

TEST(VelmoMsg, AMessageAfterAnotherOfItsSizeStartsZeroedInABufferOfItsOwn) {
  for (uint32_t size : {80u, 256u, 1024u, 4096u}) {
    {
      CVelmoMsg used(nullptr, size, 0);
      // This buffer is released at the end of the block, before a and b are made. If its memory is
      // handed out again, the 0xA5 bytes would show up in the loop below unless construction
      // clears them.
      std::memset(used.GetData(), 0xA5, size);
    }
    CVelmoMsg a(nullptr, size, 0), b(nullptr, size, 0);
    EXPECT_NE(a.GetData(), b.GetData()) << size;
    for (uint32_t i = 0; i < size; ++i) ASSERT_EQ(a.GetData()[i] | b.GetData()[i], 0) << size << " at " << i;
    std::memset(a.GetData(), 0x5A, size);
    EXPECT_EQ(b.GetData()[size - 1], 0) << size;
  }
}

TEST(VelmoMsg, DataLengthHoldsTransferSizesBeyondSixteenBits) {
  CVelmoMsg msg;
  // 5,000,000 is 0x4C4B40; a 16-bit field would keep only 0x4B40 and read back 19,264.
  msg.SetDataLen(5'000'000);
  EXPECT_EQ(msg.GetDataLen(), 5'000'000u);
  // An unsigned 32-bit type has 32 value digits and a signed one 31, so this rules out a signed
  // length too.
  static_assert(std::numeric_limits<decltype(msg.mDataLen)>::digits == 32);
}

TEST(InternalMsg, CarriesTypeAndDataAndCopies) {
  int payload = 0;
  CInternalMsg m(eIntMsgProgramRenamed, &payload);
  CInternalMsg copy = m;
  EXPECT_EQ(copy.GetType(), eIntMsgProgramRenamed);
  // The copy points at the same payload: the message carries the address and does not duplicate
  // what is behind it, so the sender must keep the data alive while a copy is in use.
  EXPECT_EQ(copy.GetData(), &payload);
  CMsg plain;
  EXPECT_EQ(plain.mpFirst, nullptr);
  EXPECT_EQ(plain.mpSecond, nullptr);
}

TEST(Listener, GroupStartsUnsetAndBroadcasterHandsMessagesOn) {
  struct L : CListener {
    int got = 0;
    void OnBroadcast(CMsg*) override { ++got; }
  };
  struct B : CBroadcaster {
    L* target;
    explicit B(L* t) : target(t) {}
    void OnBroadcast(CMsg* m) override { target->OnBroadcast(m); }
  };
  L l;
  EXPECT_EQ(l.GetGroupID(), -1);
  l.SetGroupID(4);
  L copy = l;
  EXPECT_EQ(copy.GetGroupID(), 4);
  B b(&l);
  CMsg m(&l, nullptr);
  b.OnBroadcast(&m);
  EXPECT_EQ(l.got, 1);
}

TEST(VelmoException, EveryCodeHasItsText) {
  const char* expected[] = {"No error",
                            "Invalid message",
                            "Unmapped message",
                            "Unhandled message",
                            "Run out of buffer space in message scheduler",
                            "Can't create message",
                            "Can't create device object",
                            "Can't load resource",
                            "Message to missing node",
                            "Fatal error",
                            "Couldn't create item",
                            "Can't create device",
                            "USB is not available on this machine",
                            "USB version does not match required version",
                            "Velmo cannot find a required USB driver",
                            "A USB command timed out waiting for data",
                            "A USB read command failed",
                            "A USB write command failed",
                            "A File transfer failed",
                            "Unexpected message error",
                            "Op cancelled",
                            "File transfer error",
                            "File not found"};
  // The code is the index into the table, so a text inserted in the middle would shift the codes
  // after it. The 23 texts cover codes 0 to 22.
  for (uint32_t code = 0; code < 23; ++code) EXPECT_STREQ(CVelmoException::GetErrorText(code), expected[code]);
  // The first code past the table and the largest 32-bit value give an empty string and not null.
  EXPECT_STREQ(CVelmoException::GetErrorText(23), "");
  EXPECT_STREQ(CVelmoException::GetErrorText(0xFFFFFFFFu), "");
}

TEST(VelmoException, ThrownByValueWithSourceLineCodeAndLevel) {
  try {
    VELMO_THROW(eNVErrOpCancelled, eNVLevelError);
  } catch (CVelmoException e) {
    EXPECT_NE(e.GetMessage().find("MessagesTest.cpp"), std::string::npos);
    EXPECT_GT(e.GetLine(), 0);
    EXPECT_EQ(e.GetCode(), eNVErrOpCancelled);
    EXPECT_FALSE(e.IsFatal());
    CVelmoException copy(e);
    EXPECT_EQ(copy.GetMessage(), e.GetMessage());
  }
}

TEST(FixedString, KeepsAtMost255CharactersAndComparesExactly) {
  std::string longText(300, 'x');
  CFixedString s(longText.c_str());
  EXPECT_EQ(std::strlen(s.c_str()), 255u);
  CFixedString t("Kick");
  EXPECT_EQ(t == "Kick", 1);
  EXPECT_EQ(t == "kick", 0);
  CFixedString u = t;
  EXPECT_STREQ(static_cast<char*>(u), "Kick");
  CFixedString empty;
  EXPECT_EQ(empty == "", 1);
}

TEST(PlainTypes, PreferenceNameIsCutToFortySevenCharacters) {
  std::string longName(60, 'p');
  SPrefDesc pref(longName.c_str(), 5, 1, nullptr);
  EXPECT_EQ(std::strlen(pref.mName), 47u);
  EXPECT_EQ(pref.mID, 5u);
  // The four characters fill the code from the high byte down: '.' is 0x2E, 'w' 0x77, 'a' 0x61 and
  // 'v' 0x76.
  EXPECT_EQ(FileTypeCode(".wav"), 0x2E776176u);
  EXPECT_EQ(FileTypeExtension(FileTypeCode(".wav")), ".wav");
  EXPECT_EQ(FileTypeExtension(0x00006D69u), "mi");  // zero bytes are left out
  EXPECT_EQ(FileTypeExtension(0), "");
}

// A unit keeps some items under names that already end in their extension: a file name gets
// the extension once.
TEST(PlainTypes, FileNamesGetTheirExtensionOnce) {
  struct Case {
    const char *name, *ext, *want;
  } cases[] = {
      {"Song.mid", ".mid", "Song.mid"},       {"SONG.MID", ".mid", "SONG.MID"}, {"Song", ".mid", "Song.mid"},
      {"Song.mid ", ".mid", "Song.mid .mid"}, {"mid", ".mid", "mid.mid"},       {"Kick", "", "Kick"},
      {"Piano.wav", ".nvp", "Piano.wav.nvp"},
  };
  // The extension is compared without regard to case and only at the very end of the name:
  // SONG.MID stays as it is, while the trailing space in "Song.mid " makes it count as having
  // none. "mid" lacks the dot and is taken as a bare name. A different extension is kept, with the
  // new one behind it.
  for (const Case& c : cases) EXPECT_EQ(WithExtension(c.name, c.ext), c.want) << c.name;
}
