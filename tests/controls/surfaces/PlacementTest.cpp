// The window-placement text kept in the profile, byte for byte.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QScreen>

#include "controls/CComCtrls.h"
#include "controls/CEditorList.h"
#include "platform/Profile.h"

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

TEST(PlacementText, FixtureIsWrittenByteForByte) {
  const std::string text = CComCtrls::PlacementToText(Fixture());
  EXPECT_EQ(text, "swp 00000001-0000001-0000001-0000001-00000010000000000000010000000200000030000000400");
  EXPECT_EQ(text.size(), 4u + 80u);
}

TEST(PlacementText, ReadsBackEveryFieldButTheLength) {
  WINDOWPLACEMENT wp = Fixture();
  wp.showCmd = 3;
  wp.flags = 0x12345;
  wp.ptMinPosition = CPoint(-32000, 5);
  wp.rcNormalPosition = CRect(-5, 0, 1920, 1080);
  WINDOWPLACEMENT back;
  back.length = 77;
  ASSERT_TRUE(CComCtrls::PlacementFromText(CComCtrls::PlacementToText(wp), back));
  EXPECT_EQ(back.length, 77u);
  EXPECT_EQ(back.showCmd, 3u);
  EXPECT_EQ(back.flags, 0x12345u);
  EXPECT_EQ(back.ptMinPosition, CPoint(-32000, 5));
  EXPECT_EQ(back.ptMaxPosition, CPoint(-1, -1));
  EXPECT_EQ(back.rcNormalPosition, CRect(-5, 0, 1920, 1080));
}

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
      {"swp 00000002", true, 2, untouched},  // only the first number
      {"swp 00000003-0000001-0000001-0000001-00000010000000000000007xxxxxxxx", true, 3, CRect(7, 2, 3, 4)},
  };
  for (const Case& c : cases) {
    WINDOWPLACEMENT wp;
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
  EXPECT_EQ(CComCtrls::ReadPlacementFromPrefs("MY UNIT", "Nothing WP", wp), 0);
  velmo::Profile::App().WriteString("MY UNIT", "Bad WP", "garbage 123");
  EXPECT_EQ(CComCtrls::ReadPlacementFromPrefs("MY UNIT", "Bad WP", wp), 0);
}

// The profile is a text anyone may edit: a placement from it never makes a window larger
// than the screen or puts it where no screen is.
TEST(PlacementOnScreen, RectanglesFromTheProfileAreKeptOnTheScreen) {
  const CRect s = CRect::From(QGuiApplication::primaryScreen()->availableGeometry());
  struct Case {
    const char* what;
    CRect in, want;
  };
  const Case cases[] = {
      {"on the screen stays", CRect(s.left + 10, s.top + 20, s.left + 310, s.top + 220),
       CRect(s.left + 10, s.top + 20, s.left + 310, s.top + 220)},
      {"huge shrinks to the screen", CRect(0, 0, 99999999, 99999999), s},
      {"far right comes back with its size", CRect(s.right + 5000, s.top + 10, s.right + 5300, s.top + 110),
       CRect(s.right - 300, s.top + 10, s.right, s.top + 110)},
      {"above and left comes back", CRect(-9999999, -9999999, -9999999 + 200, -9999999 + 100),
       CRect(s.left, s.top, s.left + 200, s.top + 100)},
      {"half off the bottom moves up", CRect(s.left + 10, s.bottom - 50, s.left + 110, s.bottom + 50),
       CRect(s.left + 10, s.bottom - 100, s.left + 110, s.bottom)},
      {"too tall keeps its column", CRect(s.left + 40, s.top + 5, s.left + 140, s.top + 5 + 3 * s.Height()),
       CRect(s.left + 40, s.top, s.left + 140, s.bottom)},
      {"turned around is put right", CRect(s.left + 300, s.top + 200, s.left + 100, s.top + 100),
       CRect(s.left + 100, s.top + 100, s.left + 300, s.top + 200)},
  };
  for (const Case& c : cases) EXPECT_EQ(CComCtrls::KeepOnScreen(c.in), c.want) << c.what;
}

TEST(PlacementOnScreen, TheEditorListOpensOnTheScreenWhateverTheProfileSays) {
  const QRect s = QGuiApplication::primaryScreen()->availableGeometry();
  WINDOWPLACEMENT wp;
  wp.rcNormalPosition = CRect(-9999999, 50, 99999999, 99999999);
  CComCtrls::WritePlacementToPrefs("velmo", "edlistWP", wp);
  CEditorList list;
  list.Create("Editors", nullptr);
  // Window systems may keep a frame on the screen, moving the window by its width.
  const QRect g = list.geometry();
  EXPECT_TRUE(s.adjusted(-4, -4, 4, 4).contains(g)) << g.x() << "," << g.y() << " " << g.width() << "x" << g.height();
  velmo::Profile::App().Remove("velmo", "edlistWP");
}

}  // namespace
