// Velocity crossfade editors: the zone and velocity under a point, the zone rules, dragging and
// wheeling a zone's ends, the texts and the bars they draw.
#include <cstring>
#include <string>

#include "controls/CW26XFadeCtrl.h"
#include "controls/CXFadeSmallCtrl.h"
#include "ControlsSupport.h"

namespace {

using namespace ctltest;

// Pairs come back as high first, then low, so the expected values in the tests below are written
// in that order. The data pointer is not checked: k must be 0 to 3, because GetZoneData returns
// null from 4 on.
std::pair<int, int> Zone(CXFadeSmallCtrl* c, int k) {
  const zoneXFade* z = c->GetZoneData(static_cast<unsigned char>(k));
  return {z->high, z->low};
}

using XFadeTest = ViewFixture;

// The older control puts its zones side by side with velocity rising from the bottom; the newer
// one stacks them with velocity running along x, at x * 1.65 cut to a whole number (10 gives 16,
// 76 gives 125). Points beyond the last zone still count as zone 3. The older value is not limited
// to 127: y 10 in a control 40 high gives 134.
TEST_F(XFadeTest, ZoneAndValueUnderAPoint) {
  CXFadeSmallCtrl small(CRect(0, 0, 32, 40));
  CW26XFadeCtrl newer(CRect(0, 0, 76, 48));
  struct Case {
    CXFadeSmallCtrl* c;
    CPoint local;
    int zone, value;
  } cases[] = {
      {&small, {9, 10}, 0, 134}, {&small, {10, 10}, 1, 134}, {&small, {0, 38}, 0, 0},    {&small, {200, 0}, 3, 182},
      {&newer, {10, 0}, 0, 16},  {&newer, {0, 13}, 1, 0},    {&newer, {76, 35}, 3, 125}, {&newer, {5, 400}, 3, 8},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.c->PointToZone(c.local), c.zone) << c.local.x << "," << c.local.y;
    EXPECT_EQ(c.c->PointToValue(c.local), c.value) << c.local.x << "," << c.local.y;
  }
}

// Both ends are limited to 0 to 127, and a low end above the high end comes down to it; the high
// end never rises to meet the low one. So (50, 60) becomes (50, 50), and (200, 150) ends as (127,
// 127).
TEST_F(XFadeTest, ZoneRulesKeepLowNotAboveHighAndBothInRange) {
  struct Case {
    short high, low, wantHigh, wantLow;
  } cases[] = {{50, 60, 50, 50}, {130, 10, 127, 10}, {-5, -10, 0, 0}, {200, 150, 127, 127}, {64, 0, 64, 0}};
  CXFadeSmallCtrl c(CRect(0, 0, 32, 40));
  for (const Case& k : cases) {
    zoneXFade* z = c.GetZoneData(2);
    // Writing through the pointer changes the control's own zone and bypasses its setters, so the
    // pair stays out of order until ValidateZone runs.
    z->high = k.high, z->low = k.low;
    c.ValidateZone(2);
    EXPECT_EQ(Zone(&c, 2), std::make_pair(int(k.wantHigh), int(k.wantLow))) << k.high << " " << k.low;
  }
}

TEST_F(XFadeTest, ZoneIndexesAndNamesAreChecked) {
  CXFadeSmallCtrl c(CRect(0, 0, 32, 40));
  EXPECT_EQ(c.GetZoneData(4), nullptr);
  c.SetValue(4, 1, 1);  // ignored
  c.SetValue(3, 90, 30);
  EXPECT_EQ(Zone(&c, 3), std::make_pair(90, 30));
  const std::string longName(40, 'x');
  // A name keeps at most 31 characters. Comparing the whole string also shows that the cut name is
  // still terminated.
  c.SetSampleName(1, longName.c_str());
  EXPECT_EQ(std::string(c.GetZoneData(1)->sampleName), std::string(31, 'x'));
  c.SetSampleName(200, "far");  // ignored
  c.SetSampleName(1, nullptr);
  EXPECT_STREQ(c.GetZoneData(1)->sampleName, "");
  c.ValidateZone(9);  // no effect, no fault
}

// The press is at velocity 0, nearer to the low end at 20 than to the high end at 60. Dragging up
// 100 pixels would take the low end past 60, where it is held. Unlike the newer control, this one
// reports once, when the button is released.
TEST_F(XFadeTest, OlderDragPullsLowBackToHighAndReportsAtRelease) {
  auto* c = Add(new CXFadeSmallCtrl(CRect(0, 0, 32, 140)));
  c->SetValue(0, 60, 20);
  const CPoint at = c->LocalToParent(CPoint(5, 138));  // velocity 0: the low end
  Move(at, 0);
  Down(at);
  EXPECT_FALSE(c->IsDraggingHigh());
  Move(CPoint(at.x, at.y - 50));
  Move(CPoint(at.x, at.y - 100));
  EXPECT_TRUE(surface->changes.empty());
  Up(CPoint(at.x, at.y - 100));
  EXPECT_EQ(Zone(c, 0), std::make_pair(60, 60));
  EXPECT_EQ(surface->changes, (std::vector<Change>{{c->GetID(), 0}}));
}

// The end nearer to the clicked velocity is the one taken: x 10 is velocity 16, close to low 20,
// and x 50 is 82, close to high 80. The drag itself then moves one velocity step per pixel, so 30
// pixels take 20 to 50. With Shift each end is limited by itself, so the gap can shrink: (80, 20)
// moved by 100 gives (127, 120).
TEST_F(XFadeTest, NewerDragMovesTheNearerEndOrBothWithShift) {
  struct Case {
    int x;  // local x of the click (velocity x * 1.65)
    UINT flags;
    int dx;
    std::pair<int, int> want;  // zone 1 (high, low), from (80, 20)
  } cases[] = {
      {10, 0, 30, {80, 50}},          // low end
      {10, MK_SHIFT, 30, {110, 50}},  // both
      {50, 0, -20, {60, 20}},         // high end
      {50, 0, -70, {10, 10}},         // high end below low: low follows it
      {50, MK_SHIFT, 100, {127, 120}},
  };
  for (const Case& k : cases) {
    Fresh();
    auto* c = Add(new CW26XFadeCtrl(CRect(0, 0, 76, 48)));
    const CPoint at = c->LocalToParent(CPoint(k.x, 16));
    Move(at, 0);
    Down(at, MK_LBUTTON | k.flags);
    Move(CPoint(at.x + k.dx / 2, at.y), MK_LBUTTON | k.flags);
    Move(CPoint(at.x + k.dx, at.y), MK_LBUTTON | k.flags);
    Up(CPoint(at.x + k.dx, at.y));
    EXPECT_EQ(Zone(c, 1), k.want) << k.x << " " << k.dx;
    EXPECT_EQ(Zone(c, 0), std::make_pair(100, 10));  // other zones untouched
    EXPECT_EQ(surface->changes.size(), 3u);          // each move and the release
  }
}

TEST_F(XFadeTest, WheelNeedsAZoneUnderThePointer) {
  auto* c = Add(new CW26XFadeCtrl(CRect(0, 0, 76, 48)));
  // No mouse move has come before this call, so the control has no hover zone. The wheel's own
  // position does not set one.
  c->OnMouseWheel(0, 120, c->LocalToParent(CPoint(10, 16)));
  EXPECT_EQ(Zone(c, 1), std::make_pair(80, 20));
  EXPECT_TRUE(surface->changes.empty());
  const CPoint at = c->LocalToParent(CPoint(10, 16));
  Move(at, 0);
  c->OnMouseWheel(0, 240, at);  // two notches away: the low end down by 2
  EXPECT_EQ(Zone(c, 1), std::make_pair(80, 18));
  // The end to change is chosen anew from the wheel's position, here velocity 82 and so the high
  // end.
  c->OnMouseWheel(0, -120, c->LocalToParent(CPoint(50, 16)));  // toward: the high end up
  EXPECT_EQ(Zone(c, 1), std::make_pair(81, 18));
  // One report for each wheel message, however many notches it carries.
  EXPECT_EQ(surface->Values(), (std::vector<int>{0, 0}));
}

TEST_F(XFadeTest, ValueTexts) {
  auto* c = Add(new CW26XFadeCtrl(CRect(0, 0, 76, 48)));
  const std::string before = Text(c);  // no hover zone: the text stays as it is
  EXPECT_EQ(before, c->GetValueText());
  Move(c->LocalToParent(CPoint(10, 16)), 0);
  EXPECT_EQ(Text(c), "(Zone 2) 20 - 80");
  // High 10 below low 50: SetValue keeps the pair as given, and the text then says so instead of
  // showing a range.
  c->SetValue(1, 10, 50);
  EXPECT_EQ(Text(c), "Invalid Zone");
}

TEST_F(XFadeTest, OlderBarsShowEachZoneAndTheHoverZoneInRed) {
  auto* c = Add(new CXFadeSmallCtrl(CRect(0, 0, 32, 40)));
  // Zone 0 covers the full range so that row 25 lies inside its bar too, which lets the last check
  // see that only the hover zone turns red.
  c->SetValue(0, 127, 0);
  c->SetValue(1, 96, 48);  // rows 40 - 20 = 20 to 40 - 10 = 30
  const QRgb grey = qRgb(160, 160, 160), navy = qRgb(0, 0, 102);
  // Surface at (10, 20); zone k's bar at x 4 + 7k.
  EXPECT_EQ(Pixel(10 + 4 + 7, 20 + 15), grey);
  EXPECT_EQ(Pixel(10 + 4 + 7, 20 + 25), navy);
  EXPECT_EQ(Pixel(10 + 4 + 7 + 4, 20 + 29), navy);
  EXPECT_EQ(Pixel(10 + 4 + 7, 20 + 31), grey);
  // Row 5 is above zone 1's bar, which begins at row 20: the zone's whole column counts for
  // hovering, not just its bar.
  Move(c->LocalToParent(CPoint(11, 5)), 0);  // zone 1
  EXPECT_EQ(Pixel(10 + 4 + 7, 20 + 25), qRgb(255, 0, 0));
  EXPECT_EQ(Pixel(10 + 4, 20 + 25), navy);
}

TEST_F(XFadeTest, NewerBarsAreCutFromTheThemeStrip) {
  QImage strip(76, 19, QImage::Format_RGB32);
  strip.fill(qRgb(10, 10, 10));
  // Three bands of six rows, starting at 0, 7 and 13, hold the empty track, the bar and the hover
  // bar. Row 6 keeps the fill colour, so a band cut one row off would show.
  for (int y = 0; y < 6; ++y)
    for (int x = 0; x < 76; ++x) {
      strip.setPixel(x, y, qRgb(30, 30, 30));
      strip.setPixel(x, 7 + y, qRgb(0, 200, 0));
      strip.setPixel(x, 13 + y, qRgb(200, 0, 200));
    }
  module.images[13874] = strip;
  Fresh();
  auto* c = Add(new CW26XFadeCtrl(CRect(0, 0, 76, 48)));
  ASSERT_TRUE(c->HasPicture());
  // Zone 1 (80, 20) on the row at y 12: from x 12 to x 48.
  EXPECT_EQ(Pixel(10 + 11, 20 + 14), qRgb(30, 30, 30));
  // Velocity 20 / 1.65 gives x 12 and 80 / 1.65 gives x 48. The right end is exclusive, so column
  // 47 is the last one of the bar.
  EXPECT_EQ(Pixel(10 + 12, 20 + 14), qRgb(0, 200, 0));
  EXPECT_EQ(Pixel(10 + 47, 20 + 14), qRgb(0, 200, 0));
  EXPECT_EQ(Pixel(10 + 48, 20 + 14), qRgb(30, 30, 30));
  Move(c->LocalToParent(CPoint(30, 14)), 0);
  EXPECT_EQ(Pixel(10 + 30, 20 + 14), qRgb(200, 0, 200));
  // Low and high equal: a bar 2 pixels wide.
  c->SetValue(3, 50, 50);
  c->Redraw();
  // 50 / 1.65 puts both ends at x 30, which would leave nothing to see without the minimum width.
  EXPECT_EQ(Pixel(10 + 30, 20 + 36 + 2), qRgb(0, 200, 0));
  EXPECT_EQ(Pixel(10 + 31, 20 + 36 + 2), qRgb(0, 200, 0));
  EXPECT_EQ(Pixel(10 + 32, 20 + 36 + 2), qRgb(30, 30, 30));
}

}  // namespace
