// Keygroup tab strips: hit testing of both families, selection and its report, scrolling by
// button, timer and Shift page, the drag start, drag-over marking, bounds of the tab indexes,
// and the strip drawing.
#include "controls/CBitmapManager.h"
#include "controls/CDIB.h"
#include "controls/CTabControl.h"
#include "controls/CW26TabControl.h"
#include "ControlsSupport.h"

namespace {

using namespace ctltest;

// Surface (0,0)-(770,20): view (10,20)-(780,40). A point on the strip at local x.
CPoint At(int localX) { return CPoint(10 + localX, 25); }
// The older strip's picture: normal slot, selected slot, right, left, right held, left held.
QImage OlderStrip() { return Bands({0, 29, 58, 67, 75, 85, 94}, 20); }

struct Tabs : ViewFixture {
  void SetUp() override {
    ViewFixture::SetUp();
    module.images[CTabControl::kStripBitmap] = OlderStrip();
    // Wide enough for a whole strip.
    view->resize(800, 200);
    surface->SetBounds(CRect(10, 20, 800, 200));
  }
  void TearDown() override {
    SetKeys(view, false);
    ViewFixture::TearDown();
  }
  CTabControl* AddTabs() { return Add(new CTabControl(CRect(0, 0, 770, 20))); }
};

TEST_F(Tabs, PointsMapToTabsAndScrollButtons) {
  auto* older = AddTabs();
  auto* newer = Add(new CW26TabControl(CRect(0, 0, 770, 20)));
  struct Case {
    CTabControl* tabs;
    int x;
    short first, tab;
  } cases[] = {
      {older, 0, 0, -1},   {older, 9, 0, -1},   {older, 10, 0, 0},   {older, 37, 0, 0},   {older, 38, 0, 1},
      {older, 738, 0, 26}, {older, 739, 0, -2}, {older, 38, 20, 21}, {newer, 5, 0, -1},   {newer, 6, 0, 0},
      {newer, 30, 0, 0},   {newer, 31, 0, 1},   {newer, 756, 0, 30}, {newer, 757, 0, -2}, {newer, 31, 20, 21},
  };
  older->SetNumTabs(128);
  newer->SetNumTabs(128);
  for (const Case& c : cases) {
    c.tabs->SelectTab(0, true, false);
    if (c.first) c.tabs->SelectTab(static_cast<short>(c.first + (c.tabs == older ? 25 : 29)), true, false);
    ASSERT_EQ(c.tabs->GetFirstVisible(), c.first);
    EXPECT_EQ(c.tabs->PointToTab(At(c.x)), c.tab) << (c.tabs == older ? "older " : "newer ") << c.x;
  }
}

TEST_F(Tabs, SelectingScrollsTheTabIntoSightAndOutsideTabsAreIgnored) {
  auto* tabs = AddTabs();
  struct Case {
    short pos;
    bool clear;
    short firstAfter;
    bool reported;
  } cases[] = {
      {30, true, 5, true},  {2, true, 2, true},        {-1, true, 2, false},  {48, true, 2, false},
      {47, true, 22, true}, {-32768, true, 22, false}, {10, false, 10, true},
  };
  for (const Case& c : cases) {
    surface->changes.clear();
    tabs->SelectTab(c.pos, c.clear, true);
    EXPECT_EQ(tabs->GetFirstVisible(), c.firstAfter) << c.pos;
    EXPECT_EQ(surface->Values(), c.reported ? std::vector<int>{c.pos} : std::vector<int>{}) << c.pos;
  }
  // 47 was selected alone, then 10 added beside it.
  EXPECT_TRUE(tabs->IsSelected(47));
  EXPECT_TRUE(tabs->IsSelected(10));
  EXPECT_FALSE(tabs->IsSelected(30));
  EXPECT_FALSE(tabs->IsSelected(-1));
}

TEST_F(Tabs, TabCountsOutsideOneTo128AreIgnored) {
  auto* tabs = AddTabs();
  for (unsigned short n : {0, 129, 65535}) {
    tabs->SetNumTabs(n);
    EXPECT_EQ(tabs->GetNumTabs(), 48) << n;
  }
  tabs->SetNumTabs(128);
  tabs->SelectTab(127, true, false);
  EXPECT_TRUE(tabs->IsSelected(127));
  EXPECT_EQ(tabs->GetFirstVisible(), 102);
  view->Compose();  // the last slots lie beyond the table: drawn without numbers, no crash
  tabs->SetNumTabs(3);
  surface->changes.clear();
  Click(At(10 + 5 * 28 + 4));  // tab 5 of 3
  EXPECT_TRUE(surface->changes.empty());
  EXPECT_FALSE(tabs->IsDragArmed());
}

TEST_F(Tabs, AClickSelectsOneTabAndLeavingItsSquareStartsOneDrag) {
  auto* tabs = AddTabs();
  tabs->SelectTab(7, false, false);
  const CPoint p = At(10 + 3 * 28 + 14);
  Down(p);
  EXPECT_EQ(surface->Values(), std::vector<int>{3});
  EXPECT_FALSE(tabs->IsSelected(0));
  EXPECT_FALSE(tabs->IsSelected(7));
  EXPECT_EQ(tabs->GetDragIndex(), 3);
  for (CPoint d : {CPoint(3, 0), CPoint(-3, 3), CPoint(0, -3)}) Move(p + d);
  EXPECT_EQ(surface->Values(), std::vector<int>{3});
  Move(p + CPoint(4, 0));
  Move(p + CPoint(20, 0));
  EXPECT_EQ(surface->Values(), (std::vector<int>{3, -1}));
  Up(p + CPoint(20, 0));
  // A release inside the square ends the armed drag without a report.
  Down(p);
  Up(p);
  Move(p + CPoint(30, 0), 0);
  EXPECT_EQ(surface->Values(), (std::vector<int>{3, -1, 3}));
}

TEST_F(Tabs, ScrollButtonsRepeatEvery100MsAndShiftPages) {
  auto* tabs = AddTabs();
  tabs->SelectTab(40, true, false);  // first 15
  Down(At(5));
  EXPECT_EQ(tabs->GetFirstVisible(), 14);
  EXPECT_EQ(view->TimerInterval(CTabControl::kScrollTimer), 100);
  view->FireTimer(CTabControl::kScrollTimer);
  view->FireTimer(CTabControl::kScrollTimer);
  EXPECT_EQ(tabs->GetFirstVisible(), 12);
  view->FireTimer(4001);  // other timers leave the strip alone
  EXPECT_EQ(tabs->GetFirstVisible(), 12);
  SetKeys(view, true);
  view->FireTimer(CTabControl::kScrollTimer);
  EXPECT_EQ(tabs->GetFirstVisible(), 0);
  Up(At(5));
  EXPECT_FALSE(view->HasTimer(CTabControl::kScrollTimer));
  view->FireTimer(CTabControl::kScrollTimer);
  EXPECT_EQ(tabs->GetFirstVisible(), 0);
  // Right, paging by 27 up to the largest first tab (74).
  for (int expected : {27, 54, 74, 74}) {
    Down(At(745));
    Up(At(745));
    EXPECT_EQ(tabs->GetFirstVisible(), expected);
  }
  EXPECT_TRUE(surface->changes.empty());
  // The newer strip pages by 24 up to 98.
  auto* newer = Add(new CW26TabControl(CRect(0, 30, 770, 50)));
  for (int expected : {24, 48, 72, 96, 98}) {
    newer->Scroll(CTabControl::kRightButton);
    EXPECT_EQ(newer->GetFirstVisible(), expected);
  }
  SetKeys(view, false);
  newer->Scroll(CTabControl::kLeftButton);
  EXPECT_EQ(newer->GetFirstVisible(), 97);
}

TEST_F(Tabs, AStripGoneWhileScrollingStopsItsTimer) {
  AddTabs();
  Down(At(745));
  EXPECT_TRUE(view->HasTimer(CTabControl::kScrollTimer));
  Fresh();
  EXPECT_FALSE(view->HasTimer(CTabControl::kScrollTimer));
  view->FireTimer(CTabControl::kScrollTimer);
  Up(At(745));
}

TEST_F(Tabs, DragOverMarksATabAndTheSameTabTwiceClearsIt) {
  auto* tabs = AddTabs();
  tabs->OnDragOver(At(10 + 2 * 28));
  EXPECT_EQ(tabs->GetDragOverTab(), 2);
  tabs->OnDragOver(At(10 + 2 * 28 + 5));
  EXPECT_EQ(tabs->GetDragOverTab(), -1);
  tabs->OnDragOver(At(10 + 4 * 28));
  tabs->OnDragOver(At(10 + 5 * 28));
  EXPECT_EQ(tabs->GetDragOverTab(), 5);
}

TEST_F(Tabs, TheStripShowsSelectedSlotsAndHeldButtons) {
  auto* tabs = AddTabs();
  tabs->SelectTab(1, false, false);
  // Slots start at view x 20; rows 1 and 2 stay clear of the numbers.
  EXPECT_EQ(Pixel(21, 21), Opaque(StripColour(1)));                // tab 0, selected
  EXPECT_EQ(Pixel(49, 21), Opaque(StripColour(1)));                // tab 1, selected
  EXPECT_EQ(Pixel(77, 21), Opaque(StripColour(0)));                // tab 2
  EXPECT_EQ(Pixel(11, 30), Opaque(StripColour(3)));                // left button from x 67
  EXPECT_EQ(Pixel(20 + 26 * 28 + 1, 30), Opaque(StripColour(2)));  // right button from x 58
  Down(At(3));
  EXPECT_EQ(Pixel(11, 30), Opaque(StripColour(5)));  // held: from x 85
  Up(At(3));
  EXPECT_EQ(Pixel(11, 30), Opaque(StripColour(3)));
  // A theme without the strip draws nothing and takes no slot.
  MemoryModule bare;
  view->SetResourceHandle(&bare);
  EXPECT_TRUE(!tabs->GetStrip() || tabs->GetStrip()->IsEmpty());
  EXPECT_EQ(Pixel(21, 21), qRgb(0, 0, 0));
  view->SetResourceHandle(&module);
  EXPECT_EQ(CComCtrls::GetBitmapManager()->UseCount(CTabControl::kStripBitmap, &module), 1);
}

TEST_F(Tabs, TheNewerStripDrawsTheSelectedTabOnePixelLower) {
  module.images[CTabControl::kStripBitmap] = Bands({0, 26, 53, 62, 71, 80, 89}, 20);
  auto* tabs = Add(new CW26TabControl(CRect(0, 0, 770, 20)));
  tabs->SetZeroBased(true);
  // Tab 0 (selected) at view x 16: its picture row 0 lands on view row 21.
  EXPECT_EQ(Pixel(17, 21), Opaque(StripColour(1)));
  EXPECT_EQ(Pixel(17 + 25, 20), Opaque(StripColour(0)));
  EXPECT_EQ(Pixel(12, 30), Opaque(StripColour(3)));  // left button from x 62
}

}  // namespace
