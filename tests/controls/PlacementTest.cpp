// The window-placement text kept in the profile, byte for byte.
#include <gtest/gtest.h>

#include "CComCtrls.h"
#include "Profile.h"

namespace {

WINDOWPLACEMENT Fixture() {
  WINDOWPLACEMENT wp;
  wp.showCmd = 1;
  wp.ptMinPosition = CPoint(-1, -1);
  wp.ptMaxPosition = CPoint(-1, -1);
  wp.flags = 0;
  wp.rcNormalPosition = CRect(10, 20, 300, 400);
  return wp;
}

// After the four characters of "swp " come ten numbers of eight characters each, a minus sign
// taking one of the eight: showCmd 1, the two points at -1, flags 0, then left 10, top 20, right
// 300 and bottom 400. That makes the 80 counted below.
TEST(PlacementText, FixtureIsWrittenByteForByte) {
  const std::string text = CComCtrls::PlacementToText(Fixture());
  EXPECT_EQ(text,
            "swp 00000001-0000001-0000001-0000001-00000010000000000000010000000200000030000000400");
  EXPECT_EQ(text.size(), 4u + 80u);
}

TEST(PlacementText, ReadsBackEveryFieldButTheLength) {
  WINDOWPLACEMENT wp = Fixture();
  wp.showCmd = 3;
  wp.flags = 0x12345;
  wp.ptMinPosition = CPoint(-32000, 5);
  wp.rcNormalPosition = CRect(-5, 0, 1920, 1080);
  WINDOWPLACEMENT back;
  // A marker value: the text carries no length, so reading must leave the caller's 77 alone.
  back.length = 77;
  ASSERT_TRUE(CComCtrls::PlacementFromText(CComCtrls::PlacementToText(wp), back));
  EXPECT_EQ(back.length, 77u);
  EXPECT_EQ(back.showCmd, 3u);
  EXPECT_EQ(back.flags, 0x12345u);
  EXPECT_EQ(back.ptMinPosition, CPoint(-32000, 5));
  EXPECT_EQ(back.ptMaxPosition, CPoint(-1, -1));
  EXPECT_EQ(back.rcNormalPosition, CRect(-5, 0, 1920, 1080));
}

// The prefix alone decides the result, and numbers are taken in order until one cannot be read. In
// the last case left becomes 7, the x characters stop the reading at top, and 2, 3, 4 remain from
// before.
TEST(PlacementText, MalformedTextsLeaveWhatTheyCannotRead) {
  struct Case {
    const char* text;
    bool ok;
    UINT showCmd;
    CRect normal;
  };
  const CRect untouched(1, 2, 3, 4);
  const Case cases[] = {
      {"invalid", false, 9, untouched},
      {"", false, 9, untouched},
      {"swq 00000001", false, 9, untouched},
      {"swp", true, 9, untouched},
      {"swp 00000002", true, 2, untouched},                                    // only the first number
      {"swp 00000003-0000001-0000001-0000001-00000010000000000000007xxxxxxxx", true, 3, CRect(7, 2, 3, 4)},
  };
  for (const Case& c : cases) {
    WINDOWPLACEMENT wp;
    // None of the texts contains these starting values, so a field that was wrongly written shows
    // up.
    wp.showCmd = 9;
    wp.rcNormalPosition = untouched;
    EXPECT_EQ(CComCtrls::PlacementFromText(c.text, wp), c.ok) << c.text;
    EXPECT_EQ(wp.showCmd, c.showCmd) << c.text;
    EXPECT_EQ(wp.rcNormalPosition, c.normal) << c.text;
  }
}

TEST(PlacementText, ProfileRoundTripUnderSectionAndEntry) {
  ASSERT_EQ(CComCtrls::WritePlacementToPrefs("MY UNIT", "Prog 1 WP", Fixture()), 1);
  EXPECT_EQ(velmo::Profile::App().GetString("MY UNIT", "Prog 1 WP", ""),
            "swp 00000001-0000001-0000001-0000001-00000010000000000000010000000200000030000000400");
  WINDOWPLACEMENT wp;
  EXPECT_EQ(CComCtrls::ReadPlacementFromPrefs("MY UNIT", "Prog 1 WP", wp), 1);
  EXPECT_EQ(wp.rcNormalPosition, CRect(10, 20, 300, 400));
  // A missing entry and one without the prefix give the same answer, 0.
  EXPECT_EQ(CComCtrls::ReadPlacementFromPrefs("MY UNIT", "Nothing WP", wp), 0);
  velmo::Profile::App().WriteString("MY UNIT", "Bad WP", "garbage 123");
  EXPECT_EQ(CComCtrls::ReadPlacementFromPrefs("MY UNIT", "Bad WP", wp), 0);
}

}  // namespace
