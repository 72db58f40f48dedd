// The shared older-protocol requests as the newer family's plug-in builds them: numbers low
// 7 bits first, a saved item named by its 28-bit handle, the newer family's names.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "HexBytes.h"
#include "devices/common/protocol/OlderProtocolSysEx.h"

using namespace w26;

namespace {

// Builds requests with one SysEx class into a shared buffer and compares them, as hex text, with
// the frames expected on the wire; nothing is sent to a unit. The length a builder returns says
// how many bytes count, and 0 stands for a refusal. A second test goes the other way and takes an
// error code out of a reply.
std::string Hex(const uint8_t* p, int n) { return velmo::test::HexText(p, static_cast<size_t>(n)); }

TEST(OlderProtocolNewerFamily, RequestsByteForByte) {
  COlderProtocolSysEx sx;
  uint8_t b[128];
  // A refused message reads "none", so bytes left in b by an earlier call are not compared.
  auto hex = [&](int n) { return n > 0 ? Hex(b, n) : std::string("none"); };
  // The byte before F7 is a checksum: the sum from index 6 on, cut to 7 bits, here 10 + 10 = 20
  // hex.
  EXPECT_EQ(hex(sx.MakeGetFolderCountMsg(b, sizeof b)), "F0 47 5E 20 00 00 10 10 20 F7");
  EXPECT_EQ(hex(sx.MakeOpenFolderMsg(b, sizeof b, "")), "F0 47 5E 20 00 00 10 13 00 23 F7");
  EXPECT_EQ(hex(sx.MakeSaveItemMsg(b, sizeof b, 5, 2, 0, 0)), "F0 47 5E 20 00 00 10 2C 05 00 00 00 02 00 00 43 F7");
  // The handle goes out as 6F, 1B, 2F, 05. The sum reaches FF hex, so the checksum is 7F.
  EXPECT_EQ(hex(sx.MakeSaveItemMsg(b, sizeof b, 0x0ABCDEF, 3, 1, 1)),
            "F0 47 5E 20 00 00 10 2C 6F 1B 2F 05 03 01 01 7F F7");
  EXPECT_EQ(hex(sx.MakeSelectDriveMsg(b, sizeof b, 200)), "F0 47 5E 20 00 00 10 02 48 01 5B F7");
  EXPECT_EQ(hex(sx.MakeTestDriveMsg(b, sizeof b, 200)), "F0 47 5E 20 00 00 10 03 48 01 5C F7");
  EXPECT_EQ(hex(sx.MakeEjectDriveMsg(b, sizeof b, 200, 1)), "F0 47 5E 20 00 00 10 0D 48 01 01 67 F7");
  // The last argument is not sent: it picks command 30 or 31 hex.
  EXPECT_EQ(hex(sx.MakeAuditionFileMsg(b, sizeof b, 300, 1)), "F0 47 5E 20 00 00 10 30 2C 02 6E F7");
  EXPECT_EQ(hex(sx.MakeAuditionFileMsg(b, sizeof b, 300, 0)), "F0 47 5E 20 00 00 10 31 2C 02 6F F7");
  EXPECT_EQ(hex(sx.MakeRescanDisksMsg(b, sizeof b)), "F0 47 5E 20 00 00 10 01 11 F7");
  EXPECT_EQ(hex(sx.MakeGetDriveCountMsg(b, sizeof b)), "F0 47 5E 20 00 00 10 04 14 F7");
  EXPECT_EQ(hex(sx.MakeGetDriveListMsg(b, sizeof b)), "F0 47 5E 20 00 00 10 05 15 F7");
  EXPECT_EQ(hex(sx.MakeGetCurrentSampleIndexMsg(b, sizeof b)), "F0 47 5E 20 00 00 0E 13 21 F7");
  EXPECT_EQ(hex(sx.MakeSaveItemsMsg(b, sizeof b, 2, 1, 0)), "F0 47 5E 20 00 00 10 2D 02 01 00 40 F7");
  EXPECT_EQ(hex(sx.MakeLoadFileMsg(b, sizeof b, "A", 1)), "F0 47 5E 20 00 00 10 2B 41 00 7C F7");
  EXPECT_EQ(hex(sx.MakeFindFileMsg(b, sizeof b, "A")), "F0 47 5E 20 00 00 10 24 41 00 75 F7");
  EXPECT_EQ(hex(sx.MakeDeleteMsg(b, sizeof b, "A")), "F0 47 5E 20 00 00 10 29 41 00 7A F7");
  EXPECT_EQ(hex(sx.MakeRenameFolderMsg(b, sizeof b, "A", "B")), "F0 47 5E 20 00 00 10 18 41 00 42 00 2B F7");
  EXPECT_EQ(hex(sx.MakeGetFolderListMsg(b, sizeof b)), "F0 47 5E 20 00 00 10 12 22 F7");
  EXPECT_EQ(hex(sx.MakeGetFileListMsg(b, sizeof b)), "F0 47 5E 20 00 00 10 22 32 F7");
  // A 59-character folder name is cut to 58; a file name too long for the buffer is refused.
  EXPECT_EQ(sx.MakeCreateFolderMsg(b, sizeof b, std::string(59, 'x')), 11 + 58);
  // 200 characters alone exceed the 128 bytes of b.
  EXPECT_EQ(sx.MakeFindFileMsg(b, sizeof b, std::string(200, 'x')), 0);
  // 2 to the power 28 is the first handle that four 7-bit groups cannot hold.
  EXPECT_EQ(sx.MakeSaveItemMsg(b, sizeof b, 0x10000000, 1, 0, 0), 0);
}

TEST(OlderProtocolNewerFamily, RepliesLowBitsFirst) {
  // The code is 4 + 4 * 128 = 516, or 0x204.
  const uint8_t err[] = {0xF0, 0x47, 0x5E, 0x20, 0x00, 0x00, 'E', 0x10, 0x2C, 0x04, 0x04, 0xF7};
  EXPECT_EQ(*COlderReply(err, sizeof err).ErrorCode(), 0x204);  // the file exists
}

}  // namespace
