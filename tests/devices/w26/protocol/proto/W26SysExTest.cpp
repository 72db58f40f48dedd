// Request frames of the newer protocol, byte for byte.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include "W26TestUtil.h"
#include "protocol/CW26SysEx.h"
#include "TestEnv.h"
#include "framework/CIntParameter.h"
#include "framework/DebugLog.h"
#include "platform/Profile.h"

#include <filesystem>

using namespace w26test;
using w26::CW26SysEx;
using w26::W26Arg;

namespace {

// Where a builder has a short form without a handle, this value selects it: the value 0x10 goes
// out as "16 10 ..." instead of "62 02 <handle> ...". MakeFolderItemMsg and
// MakeGetProgramPadNoteMsg have no such switch and encode it like a handle, as 7F 7F 7F 7F. Handle
// 0 does not mean the current item; the sample folder case pins that.
constexpr uint32_t kCur = CW26SysEx::kCurrentItem;
// The low three groups differ from one another, so a builder that swaps them fails. The top group
// is 0 here, which is why kBig is needed as well.
constexpr uint32_t kH = 0x12345;     // 45 46 04 00
constexpr uint32_t kBig = 0xABCDEF;  // 6F 1B 2F 05: all four groups in use
// Writable arrays rather than literals, because the text builders replace bytes with the top bit
// set in the caller's own text. These names are plain ASCII, so they stay the same however often
// the table is run.
char gBox[] = "Box";
char gPad[] = "Pad";
char gNew[] = "New";
char gM[] = "M";

struct Case {
  const char* name;
  // Returns the number of bytes written, which is 0 when the buffer is null. The arguments are
  // fixed inside the lambda, so one table serves both the layout test and the null test.
  std::function<uint32_t(uint8_t*)> build;
  // Bodies that address an item by handle have a count after the four handle bytes, covering what
  // follows it. In "62 02 45 46 04 00 05 10 01 2C 02 09" the 05 covers 10 01 2C 02 09. The first
  // byte follows the section: 1C gives 60, 14 gives 62, 18 gives 63, 28 gives 65, and a section
  // without a mapping, such as 33, gives 00.
  std::string body;  // bytes after the header, before F7
};

// Builder, arguments, expected bytes. Numbers above 127 show the order of the 7-bit groups.
const std::vector<Case>& Cases() {
  // Optional values are passed as a type code and then the value. Code 33 adds no bytes, 0 one
  // byte, 2 two 7-bit groups, 3 a sign byte and two groups, 4 four groups, 5 a sign byte and four
  // groups, 6 eight bytes, 8 text ending in 00. So 3 with -300 gives 01 2C 02: the sign, then 300
  // = 2 * 128 + 44 with the low group first. Panel positions are clipped before encoding: 300, 70
  // becomes 247, 59 (77 01 3B 00), and control value 5000 becomes 1023 (7F 07).
  static const std::vector<Case> cases = {
      {"button down", [](uint8_t* b) { return CW26SysEx::MakePanelButtonMsg(b, 0x17, 1, 0); }, "2C 01 17"},
      {"button up", [](uint8_t* b) { return CW26SysEx::MakePanelButtonMsg(b, 0x17, 0, 0); }, "2C 02 17"},
      {"key down", [](uint8_t* b) { return CW26SysEx::MakePanelKeyMsg(b, 300, 5, 1, 0); }, "2C 10 2C 02 05 00"},
      {"key up", [](uint8_t* b) { return CW26SysEx::MakePanelKeyMsg(b, 65, 2, 0, 0); }, "2C 11 41 00 02 00"},
      {"wheel back", [](uint8_t* b) { return CW26SysEx::MakePanelWheelMsg(b, -3, 0); }, "2C 03 01 03"},
      {"wheel zero", [](uint8_t* b) { return CW26SysEx::MakePanelWheelMsg(b, 0, 0); }, "2C 03 01 00"},
      {"wheel on", [](uint8_t* b) { return CW26SysEx::MakePanelWheelMsg(b, 5, 0); }, "2C 03 00 05"},
      {"lcd click", [](uint8_t* b) { return CW26SysEx::MakePanelLCDClickMsg(b, 200, 10, 0); }, "2C 20 48 01 0A 00"},
      {"lcd click clipped", [](uint8_t* b) { return CW26SysEx::MakePanelLCDClickMsg(b, 300, 70, 0); },
       "2C 20 77 01 3B 00"},
      {"control", [](uint8_t* b) { return CW26SysEx::MakePanelControlMsg(b, 3, 700, 0); }, "2C 04 03 3C 05"},
      {"control clipped", [](uint8_t* b) { return CW26SysEx::MakePanelControlMsg(b, 3, 5000, 0); }, "2C 04 03 7F 07"},
      {"system command", [](uint8_t* b) { return CW26SysEx::MakeSystemCommandMsg(b, 1, 0, 0u, 33, 0u); }, "00 01 00"},
      {"still alive on", [](uint8_t* b) { return CW26SysEx::MakeSystemCommandMsg(b, 7, 0, 1u, 33, 0u); }, "00 07 01"},
      {"system command two values", [](uint8_t* b) { return CW26SysEx::MakeSystemCommandMsg(b, 3, 2, 200u, 4, kBig); },
       "00 03 48 01 6F 1B 2F 05"},
      {"query", [](uint8_t* b) { return CW26SysEx::MakeSystemQueryMsg(b, 0, 33, 0u); }, "04 00"},
      {"query with byte", [](uint8_t* b) { return CW26SysEx::MakeSystemQueryMsg(b, 25, 0, 1u); }, "04 19 01"},
      {"set name", [](uint8_t* b) { return CW26SysEx::MakeSetSystemMsg(b, 1, 8, gBox, 33, 0u); }, "06 01 42 6F 78 00"},
      {"set pad sensitivity", [](uint8_t* b) { return CW26SysEx::MakeSetSystemMsg(b, 0x52, 0, 5u, 0, 100u); },
       "06 52 05 64"},
      {"get", [](uint8_t* b) { return CW26SysEx::MakeGetSystemMsg(b, 0x10); }, "07 10"},
      {"get with value", [](uint8_t* b) { return CW26SysEx::MakeGetSystemValueMsg(b, 0x53, 0, 7u); }, "07 53 07"},
      {"item count", [](uint8_t* b) { return CW26SysEx::MakeGetItemCountMsg(b, 0x14); }, "14 01"},
      {"item list", [](uint8_t* b) { return CW26SysEx::MakeGetItemListMsg(b, 0x1C, 3); }, "1C 02 03"},
      {"set current", [](uint8_t* b) { return CW26SysEx::MakeSetCurrentItemMsg(b, 0x18, kBig); }, "18 03 6F 1B 2F 05"},
      {"get current", [](uint8_t* b) { return CW26SysEx::MakeGetCurrentItemMsg(b, 0x28); }, "28 05"},
      {"item name", [](uint8_t* b) { return CW26SysEx::MakeGetItemNameMsg(b, 0x14, kH); }, "14 07 45 46 04 00"},
      {"delete all", [](uint8_t* b) { return CW26SysEx::MakeDeleteAllItemsMsg(b, 0x1C); }, "1C 09"},
      {"delete item", [](uint8_t* b) { return CW26SysEx::MakeDeleteItemMsg(b, 0x14, 200); }, "14 0B 48 01 00 00"},
      {"rename", [](uint8_t* b) { return CW26SysEx::MakeRenameItemMsg(b, 0x18, kH, gPad); },
       "18 0D 45 46 04 00 50 61 64 00"},
      {"delete tagged", [](uint8_t* b) { return CW26SysEx::MakeDeleteTaggedItemsMsg(b, 0x14); }, "14 18 01"},
      {"tag all", [](uint8_t* b) { return CW26SysEx::MakeTagMsg(b, 0x1C, kH, 2, 1, 1); }, "1C 0E 02 01 01"},
      {"tag one", [](uint8_t* b) { return CW26SysEx::MakeTagMsg(b, 0x1C, kH, 2, 1, 0); },
       "60 00 45 46 04 00 04 0E 02 01 00"},
      {"tag one of a multi", [](uint8_t* b) { return CW26SysEx::MakeTagMsg(b, 0x18, kBig, 0, 0, 0); },
       "63 00 6F 1B 2F 05 04 0E 00 00 00"},
      {"tag one, unknown section", [](uint8_t* b) { return CW26SysEx::MakeTagMsg(b, 0x33, kH, 2, 1, 0); },
       "00 00 45 46 04 00 04 0E 02 01 00"},
      {"new program", [](uint8_t* b) { return CW26SysEx::MakeNewProgramMsg(b, 300, gNew); }, "14 40 2C 02 4E 65 77 00"},
      {"new multi", [](uint8_t* b) { return CW26SysEx::MakeNewMultiMsg(b, 200, gM); }, "18 40 48 01 4D 00"},
      {"folder item, always by handle",
       [](uint8_t* b) { return CW26SysEx::MakeFolderItemMsg(b, 0x14, 0x41, kCur, 4, kH); },
       "62 00 7F 7F 7F 7F 05 41 45 46 04 00"},
      {"MIDI folder item", [](uint8_t* b) { return CW26SysEx::MakeFolderItemMsg(b, 0x28, 0x41, kH, 33, 0u); },
       "65 00 45 46 04 00 01 41"},
      {"program folder plain",
       [](uint8_t* b) { return CW26SysEx::MakeProgramFolderMsg(b, 0x54, 33, 0u, 33, 0u, kCur); }, "14 54"},
      {"program folder plain 14-bit",
       [](uint8_t* b) { return CW26SysEx::MakeProgramFolderMsg(b, 0x57, 2, 200u, 33, 0u, kCur); }, "14 57 48 01"},
      {"program folder by handle",
       [](uint8_t* b) { return CW26SysEx::MakeProgramFolderMsg(b, 0x57, 2, 200u, 0, 5u, kH); },
       "62 00 45 46 04 00 04 57 48 01 05"},
      {"sample folder, handle 0 is a handle",
       [](uint8_t* b) { return CW26SysEx::MakeSampleFolderMsg(b, 0x40, 0, 1u, 33, 0u, 0); },
       "60 00 00 00 00 00 02 40 01"},
      {"sample folder plain", [](uint8_t* b) { return CW26SysEx::MakeSampleFolderMsg(b, 0x40, 0, 1u, 33, 0u, kCur); },
       "1C 40 01"},
      {"set program value",
       [](uint8_t* b) { return CW26SysEx::MakeSetProgramValueMsg(b, 0x10, 3, int32_t(-300), 0, 9u, kH); },
       "62 02 45 46 04 00 05 10 01 2C 02 09"},
      {"set program value plain",
       [](uint8_t* b) { return CW26SysEx::MakeSetProgramValueMsg(b, 0x10, 3, int32_t(-300), 0, 9u, kCur); },
       "16 10 01 2C 02 09"},
      {"set multi value",
       [](uint8_t* b) { return CW26SysEx::MakeSetMultiValueMsg(b, 0x05, 5, int32_t(-1000000), 33, 0u, kH); },
       "63 02 45 46 04 00 06 05 01 40 04 3D 00"},
      {"set multi value plain",
       [](uint8_t* b) { return CW26SysEx::MakeSetMultiValueMsg(b, 0x05, 5, int32_t(-1000000), 33, 0u, kCur); },
       "1A 05 01 40 04 3D 00"},
      {"get multi value", [](uint8_t* b) { return CW26SysEx::MakeGetMultiValueMsg(b, 0x0F, kH); },
       "63 03 45 46 04 00 01 0F"},
      {"get multi value plain", [](uint8_t* b) { return CW26SysEx::MakeGetMultiValueMsg(b, 0x0F, kCur); }, "1B 0F"},
      {"get part value", [](uint8_t* b) { return CW26SysEx::MakeGetMultiPartValueMsg(b, 0x0A, 3, kH); },
       "63 03 45 46 04 00 02 0A 03"},
      {"get part value plain", [](uint8_t* b) { return CW26SysEx::MakeGetMultiPartValueMsg(b, 0x0A, 3, kCur); },
       "1B 0A 03"},
      {"set part value, 32-bit",
       [](uint8_t* b) { return CW26SysEx::MakeSetMultiPartValueMsg(b, 0x11, 2, 6, 0xFFFFFFFFu, kH); },
       "63 02 45 46 04 00 0A 11 02 7F 7F 7F 7F 0F 00 00 00"},
      {"set part value plain",
       [](uint8_t* b) { return CW26SysEx::MakeSetMultiPartValueMsg(b, 0x11, 2, 2, 1000u, kCur); }, "1A 11 02 68 07"},
      {"get pad note", [](uint8_t* b) { return CW26SysEx::MakeGetProgramPadNoteMsg(b, 5, kH); },
       "62 03 45 46 04 00 02 18 05"},
      {"get pad note, current handle is a handle",
       [](uint8_t* b) { return CW26SysEx::MakeGetProgramPadNoteMsg(b, 5, kCur); }, "62 03 7F 7F 7F 7F 02 18 05"},
      {"set pad note", [](uint8_t* b) { return CW26SysEx::MakeSetProgramPadNoteMsg(b, 5, 60, kH); },
       "62 02 45 46 04 00 03 18 05 3C"},
      {"mod row", [](uint8_t* b) { return CW26SysEx::MakeGetModRowMsg(b, 300, 2, kH); },
       "62 03 45 46 04 00 04 20 02 2C 02"},
      {"mod row plain", [](uint8_t* b) { return CW26SysEx::MakeGetModRowMsg(b, 300, 2, kCur); }, "17 20 02 2C 02"},
      {"mod source", [](uint8_t* b) { return CW26SysEx::MakeSetModRoutingMsg(b, 1, 200, 1, kH); },
       "62 02 45 46 04 00 04 21 01 48 01"},
      {"mod destination plain", [](uint8_t* b) { return CW26SysEx::MakeSetModRoutingMsg(b, 1, 200, 0, kCur); },
       "16 22 01 48 01"},
      {"mod amount", [](uint8_t* b) { return CW26SysEx::MakeSetModAmountMsg(b, 300, 3, -50, kH); },
       "62 02 45 46 04 00 06 23 03 2C 02 01 32"},
      {"mod amount plain", [](uint8_t* b) { return CW26SysEx::MakeSetModAmountMsg(b, 300, 3, -50, kCur); },
       "16 23 03 2C 02 01 32"},
      {"mod controller", [](uint8_t* b) { return CW26SysEx::MakeGetModControllerMsg(b, 4, kH); },
       "62 03 45 46 04 00 02 24 04"},
      {"mod controller plain", [](uint8_t* b) { return CW26SysEx::MakeGetModControllerMsg(b, 4, kCur); }, "17 24 04"},
      {"set mod controller", [](uint8_t* b) { return CW26SysEx::MakeSetModControllerMsg(b, 4, 74, kH); },
       "62 02 45 46 04 00 03 24 04 4A"},
      {"set mod controller plain", [](uint8_t* b) { return CW26SysEx::MakeSetModControllerMsg(b, 4, 74, kCur); },
       "16 24 04 4A"},
  };
  return cases;
}

TEST(W26SysEx, BuildersWriteTheLayoutsByteForByte) {
  for (const Case& c : Cases()) {
    uint8_t buf[128] = {};
    // The count can be 0 if a builder refuses to write. It is unsigned, so the loop below tests i
    // + 1 < n; with n - 1 a count of 0 would wrap and the loop would run far past the buffer.
    const uint32_t n = c.build(buf);
    const Bytes expected = Frame(c.body);
    // Comparing hex text checks length and content together, and a failure prints both frames in
    // readable form.
    EXPECT_EQ(Hex(buf, n), Hex(expected)) << c.name;
    // Nothing between F0 and F7 has its top bit set.
    for (uint32_t i = 1; i + 1 < n; ++i) EXPECT_LT(buf[i], 0x80) << c.name << " byte " << i;
  }
}

// Callers can take a count of 0 to mean that nothing was built. The note and parameter builders
// are called separately because the table has no rows for them: a note has no frame around it, and
// the parameter builders need a parameter chain.
TEST(W26SysEx, NullBufferWritesNothing) {
  for (const Case& c : Cases()) EXPECT_EQ(c.build(nullptr), 0u) << c.name;
  EXPECT_EQ(CW26SysEx::MakeNoteMsg(nullptr, 60, 100, 0), 0u);
  EXPECT_EQ(CW26SysEx::MakeGetParamMsg(nullptr, nullptr, kH, 33, 0u), 0u);
}

TEST(W26SysEx, DeviceIdGoesIntoTheHeader) {
  uint8_t buf[16] = {};
  // Seven bytes are F0, 47, 5F, the id, the two body bytes and F7. The whole frame is spelled out
  // below because the id sits inside the header, which the table's bodies leave out.
  ASSERT_EQ(CW26SysEx::MakeGetItemCountMsg(buf, 0x14, 5), 7u);
  EXPECT_EQ(Hex(buf, 7), "F0 47 5F 05 14 01 F7");
}

TEST(W26SysEx, NoteMessageHasNoFrameAndSendsFiveBytes) {
  uint8_t buf[16] = {};
  // Only the low four bits of the channel reach the status byte: 0x12 gives 0x90 + 2 = 0x92. Note
  // 60 is 3C and velocity 100 is 64, and the count of five includes the 00 at each end.
  ASSERT_EQ(CW26SysEx::MakeNoteMsg(buf, 60, 100, 0x12), 5u);
  EXPECT_EQ(Hex(buf, 5), "00 92 3C 64 00");
}

TEST(W26SysEx, FieldEncoders) {
  struct E {
    const char* name;
    // An encoder gets the address of the write cursor, moves the cursor past its bytes and returns
    // how many it wrote, so a builder can chain fields and add up the counts.
    std::function<uint32_t(uint8_t**)> put;
    std::string bytes;
  } table[] = {
      {"14-bit", [](uint8_t** c) { return CW26SysEx::Put14(c, 0x3FFF); }, "7F 7F"},
      {"28-bit", [](uint8_t** c) { return CW26SysEx::Put28(c, kBig); }, "6F 1B 2F 05"},
      {"32-bit max", [](uint8_t** c) { return CW26SysEx::Put32(c, 0xFFFFFFFFu); }, "7F 7F 7F 7F 0F 00 00 00"},
      {"32-bit", [](uint8_t** c) { return CW26SysEx::Put32(c, 0x9ABCDEF0u); }, "70 3D 73 55 09 00 00 00"},
      {"signed 7 zero", [](uint8_t** c) { return CW26SysEx::PutSigned7(c, 0); }, "01 00"},
      {"signed 7 positive", [](uint8_t** c) { return CW26SysEx::PutSigned7(c, 100); }, "00 64"},
      {"signed 7 negative", [](uint8_t** c) { return CW26SysEx::PutSigned7(c, -100); }, "01 64"},
      {"signed 14 zero", [](uint8_t** c) { return CW26SysEx::PutSigned14(c, 0); }, "00 00 00"},
      {"signed 14", [](uint8_t** c) { return CW26SysEx::PutSigned14(c, -8000); }, "01 40 3E"},
      {"signed 28 zero", [](uint8_t** c) { return CW26SysEx::PutSigned28(c, 0); }, "00 00 00 00 00"},
      {"signed 28", [](uint8_t** c) { return CW26SysEx::PutSigned28(c, 1000000); }, "00 40 04 3D 00"},
      {"two bytes", [](uint8_t** c) { return CW26SysEx::PutTwoBytes(c, 1, 15); }, "01 0F"},
      {"handle header", [](uint8_t** c) { return CW26SysEx::PutHandleHeader(c, 0x62, 3, kBig); }, "62 03 6F 1B 2F 05"},
      {"typed none", [](uint8_t** c) { return CW26SysEx::PutTypedValue(c, 33, 5u); }, ""},
      {"typed 7", [](uint8_t** c) { return CW26SysEx::PutTypedValue(c, 7, 5u); }, ""},
      {"typed 9", [](uint8_t** c) { return CW26SysEx::PutTypedValue(c, 9, 5u); }, ""},
      {"typed 12", [](uint8_t** c) { return CW26SysEx::PutTypedValue(c, 12, 5u); }, ""},
      {"typed 6", [](uint8_t** c) { return CW26SysEx::PutTypedValue(c, 6, 0x10000000u); }, "00 00 00 00 01 00 00 00"},
  };
  // Zero is not encoded alike in the signed forms: the 7-bit one sets the sign byte (01 00), while
  // the 14-bit and 28-bit ones leave it 00. The 32-bit form has five groups and three zero bytes,
  // so 0x10000000, which is bit 28, shows up as 01 in the fifth byte. Type codes 7, 9, 12 and 33
  // write nothing and leave the cursor where it was.
  for (const E& e : table) {
    uint8_t buf[16] = {};
    uint8_t* cur = buf;
    const uint32_t n = e.put(&cur);
    EXPECT_EQ(Hex(buf, n), Hex(H(e.bytes))) << e.name;
    // The cursor must move by exactly the returned count. Otherwise the next field would overwrite
    // this one or leave a gap, while the total length still looked right.
    EXPECT_EQ(cur, buf + n) << e.name;
  }
}

TEST(W26SysEx, TextTopBitBytesBecomeUnderscoreInTheCallersText) {
  // A local array, since the builder changes it in place. The hex escape ends at the space, so E9
  // is one byte, which goes out as 5F.
  char name[] = "Caf\xE9 Pad";
  uint8_t buf[64] = {};
  const uint32_t n = CW26SysEx::MakeRenameItemMsg(buf, 0x14, kH, name);
  EXPECT_STREQ(name, "Caf_ Pad");
  EXPECT_EQ(Hex(buf, n), Hex(Frame("14 0D 45 46 04 00 43 61 66 5F 20 50 61 64 00")));
}

// Plain bytes of 0x80 and above would break the frame: they go as 0x7F.
TEST(W26SysEx, OversizedBytesAreClampedInsideTheFrame) {
  // The buffer is reused, and the returned count keeps leftovers of a longer earlier frame out of
  // each comparison.
  uint8_t buf[64] = {};
  uint32_t n = CW26SysEx::MakeSetSystemMsg(buf, 0x52, 0, 5u, 0, 200u);
  EXPECT_EQ(Hex(buf, n), Hex(Frame("06 52 05 7F")));
  // 0x97 must become 7F. Masking off the top bit instead would give 17, a different and valid
  // button.
  n = CW26SysEx::MakePanelButtonMsg(buf, 0x97, 1, 0);
  EXPECT_EQ(Hex(buf, n), Hex(Frame("2C 01 7F")));
  n = CW26SysEx::MakeSetModControllerMsg(buf, 4, 255, kCur);
  EXPECT_EQ(Hex(buf, n), Hex(Frame("16 24 04 7F")));
  // The sign travels in its own byte, so only the magnitude has to fit. 128 is one more than seven
  // bits hold and is held at 7F, with the sign byte still 01.
  n = CW26SysEx::MakePanelWheelMsg(buf, -128, 0);
  EXPECT_EQ(Hex(buf, n), Hex(Frame("2C 03 01 7F")));
  // Clears the previous frame, which left F0 in byte 0 and 2C in byte 4, the two places where the
  // note message has 00.
  std::memset(buf, 0, sizeof buf);
  n = CW26SysEx::MakeNoteMsg(buf, 200, 255, 0);
  EXPECT_EQ(Hex(buf, n), "00 90 7F 7F 00");
}

TEST(W26SysEx, ClampIsLogged) {
  // The log is found as debug.txt in the temporary directory made below, so the working directory
  // is switched for this test. It belongs to the whole process, so the old one is kept to be put
  // back.
  const std::filesystem::path before = std::filesystem::current_path();
  const std::string dir = velmo::test::MakeTempDir("log");
  std::filesystem::current_path(dir);
  velmo::Profile::App().WriteInt("options", "Output Debug", 1);
  {
    // Created only after the directory and the option are set, and destroyed at the end of this
    // block, before the file is read.
    DebugLog log;
    uint8_t buf[32];
    CW26SysEx::MakeSetSystemMsg(buf, 0x52, 0, 5u, 0, 200u);
  }
  // The option, the static output flag and the working directory all outlive this test. Left as
  // they are, they would carry over into later tests in the same process.
  velmo::Profile::App().WriteInt("options", "Output Debug", 0);
  DebugLog::mOutput = 0;
  std::filesystem::current_path(before);
  // Read through the full temporary path, because the working directory has already been switched
  // back.
  EXPECT_NE(velmo::test::ReadFile(dir + "/debug.txt").find("value 200 does not fit a data byte"), std::string::npos);
}

// A chain of three parameters of a program: 14-bit 300, signed -5, and a text.
struct ParamChain : ::testing::Test {
  // The parameters take pointers to these strings. Members are built in order and destroyed in
  // reverse, so the names exist before the parameters and outlast them.
  std::string n1 = "a", n2 = "b", n3 = "c";
  char text[8] = "Ab\xE9";
  // A null last argument starts a chain. p2 and p3 both name p1 there, yet the lists come out as
  // 10, 11, 12, so a new parameter joins at the end of the chain that p1 heads. 0x62 and 0x10 turn
  // up in the frames as the first byte and the item byte.
  CIntParameter p1{CParamVal(static_cast<unsigned short>(300)), &n1, 0, 1000, 0x62, 0x10, nullptr, nullptr, nullptr};
  CIntParameter p2{CParamVal(static_cast<signed char>(-5)), &n2, -64, 63, 0x62, 0x11, nullptr, nullptr, &p1};
  CIntParameter p3{CParamVal(text), &n3, 0, 0, 0x62, 0x12, nullptr, nullptr, &p1};
  // The parameters are members of the fixture and go in reverse order, p3 first. Cutting the links
  // beforehand means that none still points to another while they are destroyed.
  void TearDown() override {
    p1.SetNextParameter(nullptr);
    p2.SetNextParameter(nullptr);
  }
};

TEST_F(ParamChain, ParameterListFrames) {
  const std::string h = "45 46 04 00";
  // Each parameter has its own count, covering the item byte and the value but not itself. 300 is
  // held unsigned and goes as 2C 02 without a sign byte, -5 as sign 01 and magnitude 05, and the
  // text's count of 5 includes its closing 00.
  const std::string set1 = "03 10 2C 02", set2 = "03 11 01 05", set3 = "05 12 41 62 5F 00";
  struct {
    const char* name;
    // A single builder stops after the given parameter even when others follow in the chain, while
    // a list builder walks on from it. An extra argument is repeated for each parameter and
    // counted: 200 turns "01 10" into "03 10 48 01". The sub forms use 07 to get and 06 to set,
    // with the sub number after the handle; the indexed forms keep 03 and 02 and put the index
    // there.
    std::function<uint32_t(uint8_t*)> build;
    std::string body;
  } table[] = {
      {"get one", [&](uint8_t* b) { return CW26SysEx::MakeGetParamMsg(b, &p1, kH, 33, 0u); }, "62 03 " + h + " 01 10"},
      {"get list", [&](uint8_t* b) { return CW26SysEx::MakeGetParamListMsg(b, &p1, kH, 33, 0u); },
       "62 03 " + h + " 01 10 01 11 01 12"},
      {"get list with argument", [&](uint8_t* b) { return CW26SysEx::MakeGetParamListMsg(b, &p1, kH, 2, 200u); },
       "62 03 " + h + " 03 10 48 01 03 11 48 01 03 12 48 01"},
      {"set one", [&](uint8_t* b) { return CW26SysEx::MakeSetParamMsg(b, &p1, kH, 33, 0u); },
       "62 02 " + h + " " + set1},
      {"set list", [&](uint8_t* b) { return CW26SysEx::MakeSetParamListMsg(b, &p1, kH, 33, 0u); },
       "62 02 " + h + " " + set1 + " " + set2 + " " + set3},
      {"get sub list", [&](uint8_t* b) { return CW26SysEx::MakeGetSubParamListMsg(b, &p1, kH, 4, 33, 0u); },
       "62 07 " + h + " 04 01 10 01 11 01 12"},
      {"get sub", [&](uint8_t* b) { return CW26SysEx::MakeGetSubParamMsg(b, &p2, kH, 4, 0, 9u); },
       "62 07 " + h + " 04 02 11 09"},
      {"set sub list", [&](uint8_t* b) { return CW26SysEx::MakeSetSubParamListMsg(b, &p1, kH, 4, 33, 0u); },
       "62 06 " + h + " 04 " + set1 + " " + set2 + " " + set3},
      {"set sub", [&](uint8_t* b) { return CW26SysEx::MakeSetSubParamMsg(b, &p1, kH, 4, 33, 0u); },
       "62 06 " + h + " 04 " + set1},
      {"get indexed list", [&](uint8_t* b) { return CW26SysEx::MakeGetIndexedParamListMsg(b, &p1, kH, 2, 33, 0u); },
       "62 03 " + h + " 02 01 10 01 11 01 12"},
      {"get indexed", [&](uint8_t* b) { return CW26SysEx::MakeGetIndexedParamMsg(b, &p3, kH, 2, 33, 0u); },
       "62 03 " + h + " 02 01 12"},
      {"set indexed list", [&](uint8_t* b) { return CW26SysEx::MakeSetIndexedParamListMsg(b, &p1, kH, 2, 33, 0u); },
       "62 02 " + h + " 02 " + set1 + " " + set2 + " " + set3},
      {"set indexed", [&](uint8_t* b) { return CW26SysEx::MakeSetIndexedParamMsg(b, &p2, kH, 2, 33, 0u); },
       "62 02 " + h + " 02 " + set2},
  };
  for (auto& c : table) {
    uint8_t buf[128] = {};
    const uint32_t n = c.build(buf);
    // The rows share one chain. The first row that sends the text replaces its E9 byte, and later
    // rows find 5F already there, so the expected bytes are the same in any order.
    EXPECT_EQ(Hex(buf, n), Hex(Frame(c.body))) << c.name;
    EXPECT_EQ(c.build(nullptr), 0u) << c.name;
  }
  // The text parameter's own text now carries the replacement.
  EXPECT_STREQ(p3.GetText(), "Ab_");
}

}  // namespace
