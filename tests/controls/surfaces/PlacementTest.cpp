// The window-placement text kept in the profile, byte for byte.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QScreen>
#include <algorithm>
#include <vector>

#include "controls/CComCtrls.h"
#include "controls/CContainerFrame.h"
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

// The profile is a text anyone may edit, and a placement may have been saved on a larger
// screen: a placement from it never makes a window, frame included, larger than the screen, and
// never puts it (its title bar above all) where no screen is.
TEST(PlacementOnScreen, RectanglesFromTheProfileAreKeptOnTheScreenWithTheirFrame) {
  const CRect s = CRect::From(QGuiApplication::primaryScreen()->availableGeometry());
  const QMargins f(5, 30, 6, 7);
  // The screen less the frame: where the window's inside may lie.
  const CRect in(s.left + 5, s.top + 30, s.right - 6, s.bottom - 7);
  struct Case {
    const char* what;
    CRect in, want;
  } cases[] = {
      {"on the screen stays", CRect(s.left + 10, s.top + 40, s.left + 310, s.top + 240),
       CRect(s.left + 10, s.top + 40, s.left + 310, s.top + 240)},
      {"huge shrinks to the screen with its frame", CRect(0, 0, 99999999, 99999999), in},
      {"saved on a larger screen, above and left of this one", CRect(-500, -400, 2500, 1600), in},
      {"far right comes back with its size", CRect(s.right + 5000, s.top + 40, s.right + 5300, s.top + 140),
       CRect(in.right - 300, s.top + 40, in.right, s.top + 140)},
      {"above and left comes back", CRect(-9999999, -9999999, -9999999 + 200, -9999999 + 100),
       CRect(in.left, in.top, in.left + 200, in.top + 100)},
      {"its title bar above the top moves down", CRect(s.left + 10, s.top + 5, s.left + 110, s.top + 105),
       CRect(s.left + 10, in.top, s.left + 110, in.top + 100)},
      {"half off the bottom moves up", CRect(s.left + 10, s.bottom - 50, s.left + 110, s.bottom + 50),
       CRect(s.left + 10, in.bottom - 100, s.left + 110, in.bottom)},
      {"too tall keeps its column", CRect(s.left + 40, s.top + 35, s.left + 140, s.top + 35 + 3 * s.Height()),
       CRect(s.left + 40, in.top, s.left + 140, in.bottom)},
      {"turned around is put right", CRect(s.left + 300, s.top + 200, s.left + 100, s.top + 100),
       CRect(s.left + 100, s.top + 100, s.left + 300, s.top + 200)},
  };
  for (const Case& c : cases) EXPECT_EQ(CComCtrls::KeepOnScreen(c.in, f), c.want) << c.what;
  // Without a frame (none drawn around the window) the inside may take the whole screen.
  EXPECT_EQ(CComCtrls::KeepOnScreen(CRect(-500, -400, 99999, 99999), QMargins()), s);
  // A window not framed yet is placed for a frame with a title bar.
  EXPECT_GT(CComCtrls::FrameMargins(nullptr).top(), 0);
}

TEST(PlacementOnScreen, TheEditorListOpensOnTheScreenWhateverTheProfileSays) {
  const QRect s = QGuiApplication::primaryScreen()->availableGeometry();
  const int least = CComCtrls::kMinPlacedSize;
  struct Case {
    const char* what;
    CRect stored;
    bool placed;  // false: the list opens as it does with nothing stored
  } cases[] = {
      {"huge and off the screen", CRect(-9999999, -50, 99999999, 99999999), true},
      {"a speck", CRect(100, 100, 101, 101), false},
      {"a line", CRect(100, 100, 400, 101), false},
      {"turned around", CRect(400, 300, 100, 100), true},
  };
  for (const Case& c : cases) {
    WINDOWPLACEMENT wp = Fixture();
    wp.rcNormalPosition = c.stored;
    CComCtrls::WritePlacementToPrefs("velmo", "edlistWP", wp);
    CEditorList list;
    list.Create("Editors", nullptr);
    const QRect g = list.geometry();
    EXPECT_TRUE(s.contains(g.marginsAdded(CComCtrls::FrameMargins(nullptr))))
        << c.what << ": " << g.x() << "," << g.y() << " " << g.width() << "x" << g.height()
        << ": its frame and title bar on the screen";
    EXPECT_GE(g.width(), least) << c.what;
    EXPECT_GE(g.height(), least) << c.what;
    if (!c.placed) EXPECT_EQ(g.size(), QSize(180, 280)) << c.what << ": the size it has with nothing stored";
  }
  velmo::Profile::App().Remove("velmo", "edlistWP");
}

TEST(Placement, FitIntoKeepsTheFrameOnTheArea) {
  const QRect area(0, 0, 1000, 800);
  const QMargins frame(4, 24, 4, 4);
  struct Case {
    QRect client, expected;
  } cases[] = {
      {QRect(100, 100, 300, 200), QRect(100, 100, 300, 200)},  // already whole: kept
      {QRect(0, 0, 300, 200), QRect(4, 24, 300, 200)},         // title bar above the screen
      {QRect(900, 700, 300, 200), QRect(696, 596, 300, 200)},  // over the bottom right
      {QRect(-5000, 50, 300, 200), QRect(4, 50, 300, 200)},    // far off to the left
      {QRect(10, 10, 5000, 5000), QRect(4, 24, 992, 772)},     // larger than the screen
  };
  for (const Case& c : cases) EXPECT_EQ(CContainerFrame::FitInto(c.client, frame, area), c.expected) << c.client.x();
}

// A desktop that draws the program larger (at 1.25, 1.5, ...) puts a window's inside at the
// device pixel nearest its place and makes it the nearest whole number of device pixels long,
// each rounded by itself, halves up; the sizes it reports (the screen's, the frame's) are device
// sizes rounded the same way, so several device sizes stand behind each. A window fitted onto
// the screen lies wholly on its device pixels, frame included, whichever of them the screen and
// the frame have, at every scale; it is not moved or made smaller when it lay there already, nor
// brought in from an edge further than the scale's steps need.
TEST(Placement, FitIntoKeepsTheFrameOnTheDevicePixelsAtAnyScale) {
  const auto device = [](int v, double f) { return qRound(v * f); };
  const auto reported = [](int n, double f) { return qRound(n / f); };
  // Of the device sizes reported as `n`, the least and the most.
  const auto least = [&](int n, double f) {
    int d = std::max(0, static_cast<int>(n * f) - 4);
    while (reported(d, f) < n) ++d;
    return d;
  };
  const auto most = [&](int n, double f) {
    int d = least(n, f);
    while (reported(d + 1, f) == n) ++d;
    return d;
  };
  const auto outer = [&](const QRect& r, const QMargins& m, double f) {
    return QRect(device(r.x(), f) - m.left(), device(r.y(), f) - m.top(), device(r.width(), f) + m.left() + m.right(),
                 device(r.height(), f) + m.top() + m.bottom());
  };
  struct Screen {
    QSize pixels;
    QMargins frame;  // the window manager's, in device pixels
  } screens[] = {{{1600, 1000}, {1, 20, 1, 5}}, {{1152, 864}, {4, 28, 4, 4}}, {{1366, 768}, {0, 0, 0, 0}}};
  for (const double f : {1.0, 1.25, 1.5, 1.75, 2.0, 2.25, 3.0})
    for (const Screen& s : screens) {
      const QRect area(0, 0, reported(s.pixels.width(), f), reported(s.pixels.height(), f));
      const QMargins frame(reported(s.frame.left(), f), reported(s.frame.top(), f), reported(s.frame.right(), f),
                           reported(s.frame.bottom(), f));
      // The smallest screen and the largest frame the desktop may have reported so.
      const QRect screen(0, 0, least(area.width(), f), least(area.height(), f));
      const QMargins widest(most(frame.left(), f), most(frame.top(), f), most(frame.right(), f),
                            most(frame.bottom(), f));
      // Against the right and bottom edges at every place a half pixel may fall, far off them,
      // larger than the screen, and well inside it.
      std::vector<QRect> asked{QRect(QPoint(-900, -900), area.size() * 3), QRect(area.width() + 300, 40, 300, 200),
                               QRect(100, 100, 300, 200)};
      for (int w = 300; w < 306; ++w)
        for (int at = 0; at < 3; ++at) {
          asked.push_back(QRect(area.width() - w - at, area.height() - 200 - at, w, 200));
          asked.push_back(QRect(area.width() - w + at, area.height() - 200 + at, w, 200));
        }
      for (const QRect& a : asked) {
        SCOPED_TRACE(::testing::Message()
                     << "at " << f << " on " << s.pixels.width() << "x" << s.pixels.height() << ", asked " << a.x()
                     << "," << a.y() << " " << a.width() << "x" << a.height());
        const QRect got = CContainerFrame::FitInto(a, frame, area, {f, QPoint()});
        const QRect o = outer(got, widest, f);
        EXPECT_TRUE(screen.contains(o)) << "frame at " << o.x() << "," << o.y() << " " << o.width() << "x"
                                        << o.height();
        const QRect asIs = outer(a, widest, f);
        if (screen.contains(asIs)) {
          EXPECT_EQ(got, a);
        }
        if (asIs.right() > screen.right()) {
          EXPECT_LE(screen.right() - o.right(), 2 * f + 1);
        }
        if (asIs.bottom() > screen.bottom()) {
          EXPECT_LE(screen.bottom() - o.bottom(), 2 * f + 1);
        }
      }
    }
}

// Where a window without a kept placement opens: beside the main window, not over its menus
// and tree (right of it, else below it), and where neither has room, where it covers least of
// it, of equal places the one towards the main window's list at its right and bottom.
TEST(Placement, FirstPlaceIsBesideTheMainWindowElseWhereItCoversLeast) {
  const QRect screen(0, 0, 1280, 1024), wide(0, 0, 1600, 1000);
  const QMargins frame(4, 24, 4, 4), none;
  const QRect centred(396, 208, 808, 584);  // the main window at its first size, centred
  const QRect second(1280, 0, 1920, 1080);
  struct Case {
    const char* what;
    QRect area, main;
    QSize size;
    QMargins frame;
    QRect expected;
  } cases[] = {
      {"right of it, level with its top", screen, QRect(0, 0, 800, 600), {400, 300}, frame, {804, 24, 400, 300}},
      {"right, moved up to stay whole", screen, QRect(100, 700, 600, 324), {400, 300}, frame, {704, 720, 400, 300}},
      {"below it, no room at the right", screen, QRect(0, 0, 1000, 500), {400, 300}, frame, {4, 524, 400, 300}},
      {"below, whole at the right edge", screen, QRect(880, 0, 400, 600), {400, 300}, frame, {876, 624, 400, 300}},
      {"no room: least of it covered", screen, QRect(0, 0, 1000, 800), {400, 300}, frame, {876, 720, 400, 300}},
      {"left of a main window at the right", screen, QRect(600, 200, 680, 824), {400, 300}, frame, {4, 24, 400, 300}},
      {"over a maximised main window: at its bottom right", screen, screen, {400, 300}, frame, {876, 720, 400, 300}},
      {"a program editor beside a centred main window", wide, centred, {767, 449}, frame, {829, 547, 767, 449}},
      {"the effects editor beside a centred main window", wide, centred, {666, 352}, frame, {930, 644, 666, 352}},
      {"a main window up left", wide, QRect(100, 50, 808, 584), {766, 546}, frame, {830, 450, 766, 546}},
      {"without a frame right against it", screen, QRect(0, 0, 800, 600), {400, 300}, none, {800, 0, 400, 300}},
      {"on its second screen", second, QRect(1280, 0, 900, 700), {400, 300}, frame, {2184, 24, 400, 300}},
      {"without a main window at the top left", screen, QRect(), {400, 300}, frame, {4, 24, 400, 300}},
      {"larger than the screen: made to fit", screen, QRect(0, 0, 800, 600), {3000, 3000}, frame, {4, 24, 1272, 996}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(CContainerFrame::OpeningPlace(c.size, c.frame, c.area, c.main, {}), c.expected) << c.what;
}

// The title bar of a window opened at `client`: above it in its frame, or along its own top.
QRect TitleOf(const QRect& client, const QMargins& frame) {
  if (frame.top() == 0) return QRect(client.topLeft(), QSize(client.width(), 28));
  return QRect(client.left() - frame.left(), client.top() - frame.top(), client.width() + frame.left() + frame.right(),
               frame.top());
}

// Opens `count` windows in turn, each placed while the main window and the ones before are open;
// fails when one hides more than half of the title bar of one of them or is not whole on the
// area.
::testing::AssertionResult OpenInTurn(int count, QSize size, const QMargins& frame, const QRect& area,
                                      const QRect& main, std::vector<QRect>* placed = nullptr) {
  std::vector<QRect> titles{QRect(main.topLeft(), QSize(main.width(), 24))}, windows{main};
  for (int n = 0; n < count; ++n) {
    const QRect g = CContainerFrame::OpeningPlace(size, frame, area, main, titles);
    const QRect outer = g.marginsAdded(frame);
    if (!area.contains(outer)) return ::testing::AssertionFailure() << "window " << n << " is not whole";
    for (size_t i = 0; i < titles.size(); ++i) {
      const QRect hidden = outer.intersected(titles[i]);
      if (2 * hidden.width() * hidden.height() > titles[i].width() * titles[i].height())
        return ::testing::AssertionFailure()
               << "window " << n << " at " << g.x() << "," << g.y() << " hides the title of the window at "
               << windows[i].x() << "," << windows[i].y();
    }
    titles.push_back(TitleOf(g, frame));
    windows.push_back(g);
  }
  if (placed) *placed = std::vector<QRect>(windows.begin() + 1, windows.end());
  return ::testing::AssertionSuccess();
}

TEST(Placement, LaterWindowsKeepTheTitlesOfOpenOnesInSight) {
  const QRect screen(0, 0, 1280, 1024);
  const QMargins frame(4, 24, 4, 4), none;
  // Each steps down and right from the one before, in the room right of the main window.
  std::vector<QRect> placed;
  ASSERT_TRUE(OpenInTurn(3, {400, 300}, frame, screen, QRect(0, 0, 800, 600), &placed));
  EXPECT_EQ(placed[1], QRect(832, 52, 400, 300));
  EXPECT_EQ(placed[2], QRect(860, 80, 400, 300));
  // A window moved away from its place leaves it to the next one.
  EXPECT_EQ(CContainerFrame::OpeningPlace({400, 300}, frame, screen, QRect(0, 0, 800, 600),
                                          {TitleOf(QRect(20, 700, 400, 300), frame)}),
            placed[0]);

  // Front panels below the main window with no room to step down: the second one does not
  // start again over the first, but beside it, keeping the first one's name in sight.
  const QRect main(0, 0, 800, 656);
  ASSERT_TRUE(OpenInTurn(2, {540, 368}, none, screen, main, &placed));
  EXPECT_EQ(placed[0], QRect(0, 656, 540, 368));
  EXPECT_EQ(placed[1], QRect(560, 656, 540, 368));
  // The same where neither room holds them: the second takes the other bottom corner.
  const QRect wide(0, 0, 1600, 1000), centred(396, 208, 808, 584);
  ASSERT_TRUE(OpenInTurn(2, {540, 368}, none, wide, centred, &placed));
  EXPECT_EQ(placed[0], QRect(1060, 632, 540, 368));
  EXPECT_EQ(placed[1], QRect(24, 632, 540, 368));

  // Many windows: once the steps run out of room they start again where no title is hidden.
  EXPECT_TRUE(OpenInTurn(12, {540, 368}, none, screen, QRect(0, 0, 800, 600)));
  EXPECT_TRUE(OpenInTurn(20, {400, 300}, frame, screen, QRect(0, 0, 800, 600)));
  // Large windows where neither room holds them.
  EXPECT_TRUE(OpenInTurn(4, {767, 449}, frame, wide, centred));

  // A screen with one place only: the window still opens whole there.
  const QRect tight(0, 0, 408, 328);
  EXPECT_EQ(CContainerFrame::OpeningPlace({400, 300}, frame, tight, QRect(), {QRect(0, 0, 408, 24)}),
            QRect(4, 24, 400, 300));
}

}  // namespace
