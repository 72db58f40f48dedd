// The unit's error replies: the text in the status bar at once, a warning box at the next
// idle for the codes worth one, one box for all errors that arrived before it, and the
// framework exception caught at idle.
#include "PollFixture.h"

namespace w26test {
namespace {

using ErrorReport = PollFixture;

// Each case fails one request and then idles twice. The table mixes codes that have their own text
// with codes that have none, such as 0x005 between known ones and 0x3FFF far above them; those
// must all give "Undefined error" and no box.
TEST_F(ErrorReport, EachCodeShowsItsTextAndOnlyReportableOnesABox) {
  struct Case {
    uint16_t code;
    const char* text;
    bool box;
  };
  const Case cases[] = {
      {0x000, "Unsupported operation", true},
      {0x001, "Bad Checksum", false},
      {0x002, "Unknown error", false},
      {0x004, "Parameter out of range", true},
      {0x081, "System - No effect", true},
      {0x084, "Wave Memory full", true},
      {0x103, "Invalid Handle", true},
      {0x120, "Keygroup does not exist", true},
      {0x180, "Disk Unknown error", false},
      {0x181, "No Disk", false},
      {0x185, "Disk directory not empty", false},
      {0x18A, "Disk operation aborted", true},
      {0x201, "File format error", true},
      {0x204, "Fie already exists", false},
      {0x005, "Undefined error", false},
      {0x121, "Undefined error", false},
      {0x280, "Undefined error", false},
      {0x3FFF, "Undefined error", false},
  };
  ASSERT_NE(Start(), nullptr);
  w26::CTransferErrorReporter* reporter = device->GetErrorReporter();
  ASSERT_NE(reporter, nullptr);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // A code without a box is still pending when its case ends, so each case starts again from no
    // error and an empty box list; the counts below are then per case.
    reporter->SetPendingError(w26::CTransferErrorReporter::kNone);
    ui.host.boxes.clear();
    FailNextRequest(c.code);
    EXPECT_EQ(LastStatus(), c.text);
    EXPECT_EQ(reporter->GetPendingError(), c.code);
    EXPECT_EQ(Boxes(), 0u);  // nothing until idle
    hub->OnIdle();
    ASSERT_EQ(Boxes(), c.box ? 1u : 0u);
    if (c.box) {
      EXPECT_EQ(ui.host.boxes[0].text, c.text);
    }
    // A box forgets the code; a code without one stays pending.
    EXPECT_EQ(reporter->GetPendingError(), c.box ? w26::CTransferErrorReporter::kNone : c.code);
    // A second idle must add nothing, neither a repeat of the box just shown nor a late one for a
    // code that stays pending.
    hub->OnIdle();
    EXPECT_EQ(Boxes(), c.box ? 1u : 0u);
  }
}

// The reporter holds a single pending code, so 0x081 overwrites 0x201 before the idle. The status
// bar still gets both texts, which is why the first is looked up second from the end.
TEST_F(ErrorReport, ErrorsBeforeAnIdleGiveOneBoxForTheLast) {
  ASSERT_NE(Start(), nullptr);
  FailNextRequest(0x201);
  FailNextRequest(0x081);
  EXPECT_EQ(ui.host.statusTexts.size() >= 2, true);
  EXPECT_EQ(ui.host.statusTexts[ui.host.statusTexts.size() - 2], "File format error");
  hub->OnIdle();
  hub->OnIdle();
  ASSERT_EQ(Boxes(), 1u);
  EXPECT_EQ(ui.host.boxes[0].text, "System - No effect");

  // A code without a box that comes last replaces an earlier reportable one.
  FailNextRequest(0x201);
  // 0x204 has no box of its own, yet it takes the place of 0x201, whose box is then never shown.
  // The list is not cleared here, so the count of 1 is the box from above.
  FailNextRequest(0x204);
  hub->OnIdle();
  EXPECT_EQ(Boxes(), 1u);
  EXPECT_EQ(device->GetErrorReporter()->GetPendingError(), 0x204);
}

TEST_F(ErrorReport, TransferProblemIsOneBoxWithItsOwnText) {
  ASSERT_NE(Start(), nullptr);
  // Set directly, without a failing request: a failed transfer uses the same pending slot as the
  // unit's codes.
  device->GetErrorReporter()->SetPendingError(w26::CTransferErrorReporter::kTransferFailed);
  hub->OnIdle();
  hub->OnIdle();
  ASSERT_EQ(Boxes(), 1u);
  EXPECT_EQ(ui.host.boxes[0].text, "There was a problem transferring one or more files from the sampler ");
  EXPECT_EQ(device->GetErrorReporter()->GetPendingError(), -1);
}

// Zero is a real code with a box, "Unsupported operation", so a reply too short to hold a code
// must not be read as zero.
TEST_F(ErrorReport, ErrorReplyWithoutItsCodeIsNoCodeZero) {
  ASSERT_NE(Start(), nullptr);
  struct Case {
    const char* what;
    Bytes reply;
  };
  const Case cases[] = {
      {"no code bytes", fakew26::ReplyFrame('E', 0x04, 0x11)},
      {"one code byte", fakew26::ReplyFrame('E', 0x04, 0x11, {0x00})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ui.host.boxes.clear();
    fakew26::Behaviour raw;
    raw.kind = fakew26::Behaviour::Custom;
    raw.reply = c.reply;
    // The script must be in place before GetFreeMem sends the request it matches; the failed read
    // returns 0.
    unit.ScriptFor({0x04, 0x11}, raw);
    EXPECT_EQ(device->GetFreeMem(eMemCPU), 0);
    EXPECT_EQ(LastStatus(), "Undefined error");
    hub->OnIdle();
    EXPECT_EQ(Boxes(), 0u);
  }
}

TEST_F(ErrorReport, OlderProtocolErrorIsOnlyLogged) {
  ASSERT_NE(Start(), nullptr);
  CVelmoMsg msg(device, 80, 0);
  EXPECT_EQ(device->OnError(&msg), 0);  // no reply
  // The error type 'E' stands at index 6 of this frame. OnError returns 1 for it, but adds no
  // status text and leaves nothing for the idle to show.
  unsigned char reply[] = {0xF0, 0x47, 0x5E, 0x20, 0x00, 0x00, 'E', 0x10, 0x04, 0x01, 0x02, 0xF7};
  msg.SetReply(reply);
  msg.SetDataLen(sizeof reply);
  const size_t texts = ui.host.statusTexts.size();
  EXPECT_EQ(device->OnError(&msg), 1);
  EXPECT_EQ(ui.host.statusTexts.size(), texts);
  hub->OnIdle();
  EXPECT_EQ(Boxes(), 0u);
}

}  // namespace
}  // namespace w26test
