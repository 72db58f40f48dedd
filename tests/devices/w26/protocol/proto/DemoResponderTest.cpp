// The demo responder's canned answers to older-protocol requests.
#include <gtest/gtest.h>

#include <cstring>

#include "W26TestUtil.h"
#include "devices/common/protocol/CDemoResponder.h"
#include "framework/CVelmoMsg.h"

using namespace w26test;

namespace {

// A message holding `request`, answered by a fresh responder.
struct Answered {
  CVelmoMsg msg{nullptr, 80, 0};
  uint16_t result;
  explicit Answered(const Bytes& request, uint32_t kind = 0) {
    std::memcpy(msg.GetData(), request.data(), request.size());
    msg.SetKind(kind);
    w26::CDemoResponder responder;
    result = responder.Respond(&msg);
  }
  std::string Bytes6(size_t n) const { return Hex(msg.GetData() + 6, n); }
};

TEST(DemoResponder, CannedAnswers) {
  struct {
    const char* request;
    const char* answer;  // bytes from offset 6
  } table[] = {
      {"F0 47 5E 20 00 00 0A 13 F7", "52 0A 13 44 65 6D 6F 20 50 72 6F 67 72 61 6D 00"},  // "Demo Program"
      {"F0 47 5E 20 00 00 0A 10 F7", "52 0A 10 00 01"},
      {"F0 47 5E 20 00 00 0A 14 F7", "52 0A 14 0A"},
      {"F0 47 5E 20 00 00 0A 01 F7 55", "52 0A 01 55"},  // no data: byte 9 keeps the request's content
      {"F0 47 5E 20 00 00 0C 40 F7", "52 0C 40 00 01"},
      {"F0 47 5E 20 00 00 0C 43 F7", "52 0C 43 44 65 6D 6F 20 4D 75 6C 74 69 00"},
      {"F0 47 5E 20 00 00 0C 44 F7", "52 0C 44 20"},
      {"F0 47 5E 20 00 00 0E 10 F7", "52 0E 10 00 01"},
      {"F0 47 5E 20 00 00 0E 11 F7", "52 0E 11 44 65 6D 6F 20 53 61 6D 70 6C 65 00"},
      {"F0 47 5E 20 00 00 0E 14 F7", "52 0E 14 44 65 6D 6F 20 53 61 6D 70 6C 65 00"},
      // Item sections carry two more bytes before the item.
      {"F0 47 5E 20 00 00 2A 00 00 13 F7", "52 0A 13 44 65 6D 6F 20 50 72 6F 67 72 61 6D 00"},
      {"F0 47 5E 20 00 00 2E 05 06 10 F7", "52 0E 10 00 01"},
      // One index byte (device byte 0x00): the section is at offset 5.
      {"F0 47 5E 00 00 0C 40 F7", "52 0C 40 00 01"},
  };
  for (auto& t : table) {
    Answered a(H(t.request));
    const Bytes want = H(t.answer);
    EXPECT_EQ(a.Bytes6(want.size()), Hex(want)) << t.request;
    EXPECT_EQ(a.msg.GetStatus(), 'R') << t.request;
    EXPECT_EQ(a.result, 0);
  }
}

TEST(DemoResponder, UnknownItemOfAKnownSectionAnswersStatusZero) {
  Answered a(H("F0 47 5E 20 00 00 0C 02 F7"));
  EXPECT_EQ(a.Bytes6(3), "00 0C 02");
  EXPECT_EQ(a.msg.GetStatus(), 0);
}

TEST(DemoResponder, LeavesOtherKindsAndFramesUntouched) {
  const Bytes older = H("F0 47 5E 20 00 00 0A 13 F7");
  for (uint32_t kind : {3u, 13u}) {
    Answered a(older, kind);
    EXPECT_EQ(Hex(a.msg.GetData(), older.size()), Hex(older));
    EXPECT_EQ(a.msg.GetStatus(), 0);
  }
  // A newer-protocol frame: the section read is byte 5 (01), which it does not know.
  const Bytes newer = H("F0 47 5F 00 14 01 F7");
  Answered n(newer);
  EXPECT_EQ(Hex(n.msg.GetData(), 10), Hex(newer) + " 00 00 00");
  EXPECT_EQ(n.msg.GetStatus(), 0);
}

}  // namespace
