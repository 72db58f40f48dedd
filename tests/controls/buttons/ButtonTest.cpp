// Bitmap buttons and switches: what each reports on press and release, which picture each
// state shows, disabled buttons, parameters, the hover frame, the drag switch and the two
// animated buttons.
#include <QApplication>
#include <QMouseEvent>
#include <functional>

#include "controls/CAlphaSwitch.h"
#include "controls/CAniButton.h"
#include "controls/CAniPushButton.h"
#include "controls/CButtonBase.h"
#include "ControlsSupport.h"

namespace {

using namespace ctltest;

// Buttons cover surface (0,0)-(24,24), view (10,20)-(34,44).
constexpr CRect kButton(0, 0, 24, 24);
// Mouse points and Pixel use view coordinates, which are surface coordinates plus (10,20). This
// point is surface (10,10), inside kButton.
const CPoint kOn(20, 30);
constexpr UINT kGapPic = 700, kFlatPic = 701, kTriplePic = 702;

struct Buttons : ViewFixture {
  void SetUp() override {
    ViewFixture::SetUp();
    module.images[kGapPic] = Strip(2, 24, 24, 2);
    module.images[kFlatPic] = Strip(2, 24, 24);
    module.images[kTriplePic] = Strip(3, 24, 24);
  }
  // View (15,25) is surface (5,5), a point inside kButton, so its colour tells which frame of the
  // strip is drawn.
  QRgb Shown() { return Pixel(15, 25); }
};

// Runs every kind through one press and release at the same place. The LED keeps its frame
// although it reports 1 and 0, and the press button changes its picture at once but reports a
// single 1, on release.
TEST_F(Buttons, EachKindReportsAndShowsItsStatesOnPressAndRelease) {
  using Make = std::function<CButtonBase*()>;
  struct Case {
    const char* name;
    Make make;
    int frameIdle, frameDown, frameUp;  // picture frame before, while pressed, after
    // sentUp includes what sentDown holds, because the list of changes is not cleared between
    // press and release.
    std::vector<int> sentDown, sentUp;
  } cases[] = {
      {"push", [] { return new CPushButton(kButton, kGapPic, false); }, 0, 1, 0, {1}, {1, 0}},
      {"alpha push", [] { return new CAlphaPushButton(kButton, kFlatPic, true); }, 0, 1, 0, {1}, {1, 0}},
      {"toggle", [] { return new CToggleButton(kButton, kGapPic, false); }, 0, 0, 1, {}, {1}},
      {"alpha toggle", [] { return new CAlphaToggleButton(kButton, kFlatPic, true); }, 0, 0, 1, {}, {1}},
      {"press and hold", [] { return new CAlphaPressHoldButton(kButton, kFlatPic, true); }, 0, 1, 0, {1}, {1, 0}},
      {"LED", [] { return new CLEDButton(kButton, kGapPic, false); }, 0, 0, 0, {1}, {1, 0}},
      {"three-state LED", [] { return new C3SLEDButton(kButton, kTriplePic, false); }, 1, 2, 0, {1}, {1, 0}},
      {"press", [] { return new CPressButton(kButton, kGapPic, false); }, 0, 1, 0, {}, {1}},
  };
  for (const Case& c : cases) {
    CButtonBase* b = Add(c.make());
    // The OR sets the alpha byte, so that the strip colour compares equal to an opaque pixel.
    EXPECT_EQ(Shown(), StripColour(c.frameIdle) | 0xFF000000u) << c.name;
    Down(kOn);
    EXPECT_EQ(Shown(), StripColour(c.frameDown) | 0xFF000000u) << c.name;
    EXPECT_EQ(surface->Values(), c.sentDown) << c.name;
    Up(kOn);
    EXPECT_EQ(Shown(), StripColour(c.frameUp) | 0xFF000000u) << c.name;
    EXPECT_EQ(surface->Values(), c.sentUp) << c.name;
    for (const Change& ch : surface->changes) EXPECT_EQ(ch.id, b->GetID());
    // Without a fresh start the next kind would find this one's values in the list, and its
    // expected values would not match.
    Fresh();
  }
}

TEST_F(Buttons, TogglesFlipOnEveryReleaseAndLampsFollowOnlyTheEditor) {
  auto* toggle = Add(new CToggleButton(kButton, kGapPic, false));
  for (int i = 0; i < 3; ++i) Click(kOn);
  EXPECT_EQ(surface->Values(), (std::vector<int>{1, 0, 1}));
  EXPECT_TRUE(toggle->GetState());
  Fresh();
  auto* led = Add(new CLEDButton(kButton, kGapPic, false));
  // Any such non-zero value lights the lamp. The click that follows leaves both state and picture
  // as they are; only SetValue and SetState change them.
  led->SetValue(5);
  EXPECT_TRUE(led->GetState());
  Click(kOn);
  EXPECT_TRUE(led->GetState());
  EXPECT_EQ(Shown(), StripColour(1) | 0xFF000000u);
  led->SetState(false);
  EXPECT_EQ(Shown(), StripColour(0) | 0xFF000000u);
}

// Two quick clicks as the window system delivers them: the second press comes as a double
// click only, and its release follows.
void TwoQuickClicks(CSurfaceContainer* view, CPoint at) {
  const QPointF p(at.x, at.y);
  for (const QEvent::Type t : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease, QEvent::MouseButtonDblClick,
                               QEvent::MouseButtonRelease}) {
    // Qt reports the buttons still held after the event, so a release carries none.
    const Qt::MouseButtons held = t == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent e(t, p, view->viewport()->mapToGlobal(p), Qt::LeftButton, held, Qt::NoModifier);
    QApplication::sendEvent(view->viewport(), &e);
  }
}

TEST_F(Buttons, TwoQuickClicksOnATwoStateButtonFlipItTwice) {
  using Make = std::function<CControl*()>;
  struct Case {
    const char* name;
    Make make;
  } cases[] = {
      {"toggle", [] { return new CToggleButton(kButton, kGapPic, false); }},
      {"alpha toggle", [] { return new CAlphaToggleButton(kButton, kFlatPic, true); }},
      {"animated push", [] { return new CAniPushButton(kButton, kTriplePic, 24, true, true); }},
  };
  for (const Case& c : cases) {
    Param p;
    CControl* b = Add(c.make());
    b->SetParameter(&p.param);
    // If the double click were not taken as a press, the second flip would be lost and the values
    // would stop at 1. Two flips give 1, 0 and two parameter writes.
    TwoQuickClicks(view, kOn);
    EXPECT_EQ(surface->Values(), (std::vector<int>{1, 0})) << c.name << ": each click reports as a single one does";
    EXPECT_EQ(p.Value(), 0) << c.name;
    EXPECT_EQ(p.calls, 2) << c.name;
    EXPECT_EQ(Shown(), StripColour(0) | 0xFF000000u) << c.name << ": the off picture shows again";
    Click(kOn);
    EXPECT_EQ(surface->Values(), (std::vector<int>{1, 0, 1})) << c.name << ": a later click still flips it";
    Fresh();
  }
}

TEST_F(Buttons, DisabledButtonsReportNothingAndBoundOnesWriteTheirParameter) {
  Param p;
  auto* push = Add(new CPushButton(kButton, kGapPic, false));
  auto* toggle = Add(new CToggleButton(CRect(30, 0, 54, 24), kGapPic, false));
  toggle->SetParameter(&p.param);
  // View (50,30) is surface (40,10), inside the second button, which spans 30 to 54.
  Click(CPoint(50, 30));
  EXPECT_EQ(p.Value(), 1);
  EXPECT_EQ(p.calls, 1);
  push->Enable(false);
  toggle->Enable(false);
  // The view no longer routes to disabled controls; called directly they still report nothing.
  EXPECT_EQ(view->CtrlHitTest(kOn), nullptr);
  // Drops the 1 reported by the click above, so the empty list checked at the end speaks for the
  // direct calls alone.
  surface->changes.clear();
  push->OnLeftClick(MK_LBUTTON, kOn);
  EXPECT_FALSE(push->GetState());
  push->OnLeftButtonUp(kOn);
  toggle->OnLeftClick(MK_LBUTTON, CPoint(50, 30));
  toggle->OnLeftButtonUp(CPoint(50, 30));
  EXPECT_FALSE(toggle->GetState());  // the picture flips, the change is not reported
  EXPECT_TRUE(surface->changes.empty());
  EXPECT_EQ(p.Value(), 1);
  EXPECT_EQ(p.calls, 1);
}

TEST_F(Buttons, FunctionKeyFrameShowsWhileThePointerIsOver) {
  const QRgb yellow = qRgb(255, 255, 0);
  // The second rectangle is the frame and is in view coordinates, unlike the button's own. Right
  // and bottom are exclusive, so (79,79) is its last corner pixel, and the middle at (65,70) stays
  // unpainted.
  Add(new CFButton(kButton, CRect(50, 60, 80, 80), 0));
  EXPECT_NE(Pixel(50, 60), yellow);
  // The 0 means that no mouse button is held: hovering is enough to show the frame.
  Move(kOn, 0);
  EXPECT_EQ(Pixel(50, 60), yellow);
  EXPECT_EQ(Pixel(79, 79), yellow);
  EXPECT_NE(Pixel(65, 70), yellow);
  Down(kOn);
  EXPECT_EQ(Pixel(50, 60), yellow);
  Up(kOn);
  EXPECT_EQ(surface->Values(), (std::vector<int>{1, 0}));
  Move(CPoint(200, 150), 0);
  EXPECT_NE(Pixel(50, 60), yellow);
}

TEST_F(Buttons, SwitchPositionFollowsTheHeightAndIsSentOnRelease) {
  // Surface (100,0)-(112,30), view (110,20)-(122,50), three positions from the top.
  module.images[703] = Strip(3, 12, 30);
  // Thirty pixels over three positions make ten pixels each, so 9 gives position 0, 10 gives 1 and
  // 29 gives 2.
  auto* sw = Add(new CAlphaSwitch(CRect(100, 0, 112, 30), 703, 3));
  struct Case {
    // The drag end decides, not the press, and is clamped: 80 lies below the switch and gives 2,
    // -40 lies above it and gives 0. The last case starts at position 0 and ends there, yet its
    // release still reports.
    int pressY, dragY, position;
  } cases[] = {{9, 9, 0}, {10, 10, 1}, {29, 29, 2}, {5, 80, 2}, {25, -40, 0}, {0, 0, 0}};
  for (const Case& c : cases) {
    surface->changes.clear();
    Down(CPoint(115, 20 + c.pressY));
    Move(CPoint(115, 20 + c.dragY));
    EXPECT_EQ(Pixel(115, 30), StripColour(c.position) | 0xFF000000u);
    // The picture follows the pointer during the drag, but nothing is sent before the release.
    EXPECT_TRUE(surface->changes.empty());
    Up(CPoint(115, 20 + c.dragY));
    EXPECT_EQ(surface->Values(), std::vector<int>{c.position}) << c.pressY << " " << c.dragY;
  }
  // A parameter value beyond the switch shows the last position, not a picture past the strip.
  sw->SetValue(200);
  EXPECT_EQ(sw->GetPosition(), 2);
  sw->SetValue(-1);
  EXPECT_EQ(sw->GetPosition(), 0);
}

TEST_F(Buttons, AnimatedButtonsStepOnTheSharedTimerAndReverseMidway) {
  module.images[704] = Strip(4, 26, 24);
  auto* a = Add(new CAniButton(kButton, 704, 40, 4));
  // Two frames against the other button's four, with the same interval of 40, so this one finishes
  // first on the shared timer.
  auto* b = Add(new CAniButton(CRect(40, 0, 64, 24), 704, 40, 2));
  Click(kOn);
  EXPECT_TRUE(a->GetState());
  EXPECT_EQ(view->TimerInterval(CAniButton::kTimerID), 40);
  view->FireTimer(CAniButton::kTimerID);
  EXPECT_EQ(a->GetFrame(), 1);
  EXPECT_EQ(Pixel(15, 25), StripColour(1) | 0xFF000000u);
  Click(kOn);  // back before the end: the animation turns where it stands
  view->FireTimer(CAniButton::kTimerID);
  EXPECT_EQ(a->GetFrame(), 0);
  // Back at frame 0 with no other animation running, the timer is stopped.
  EXPECT_FALSE(view->HasTimer(CAniButton::kTimerID));

  Click(kOn);
  Click(CPoint(60, 30));
  view->FireTimer(CAniButton::kTimerID);
  EXPECT_EQ(b->GetFrame(), 1);  // b is done, a still runs on the same timer
  EXPECT_TRUE(view->HasTimer(CAniButton::kTimerID));
  // Two more ticks take the first button from frame 1 to 3, its last, and only then does the timer
  // end.
  view->FireTimer(CAniButton::kTimerID);
  view->FireTimer(CAniButton::kTimerID);
  EXPECT_EQ(a->GetFrame(), 3);
  EXPECT_EQ(b->GetFrame(), 1);
  EXPECT_FALSE(view->HasTimer(CAniButton::kTimerID));
  // These buttons change their state and picture but report nothing to the surface.
  EXPECT_TRUE(surface->changes.empty());
}

TEST_F(Buttons, AnimatedPushButtonShowsPressedThenReportsTheFlippedState) {
  module.images[705] = Strip(3, 14, 14);
  Param p;
  auto* b = Add(new CAniPushButton(CRect(0, 0, 14, 14), 705, 14, true, true));
  b->SetParameter(&p.param);
  // Taken before the press, because the pressed look shows only as a redraw: the state stays 0
  // until the release.
  const int redraws = view->RedrawCount();
  Down(kOn - CPoint(5, 5));
  EXPECT_GT(view->RedrawCount(), redraws);
  EXPECT_EQ(b->GetState(), 0);
  Up(kOn - CPoint(5, 5));
  EXPECT_EQ(b->GetState(), 1);
  EXPECT_EQ(Pixel(15, 25), StripColour(1) | 0xFF000000u);
  EXPECT_EQ(surface->Values(), std::vector<int>{1});
  EXPECT_EQ(p.Value(), 1);
  // Unlike the LED, which takes 5 as lit, this button reads 7 as off. Setting a value is not
  // reported either: the list checked below holds only the 1 from the click and the 0 sent
  // directly.
  b->SetValue(7);
  EXPECT_EQ(b->GetState(), 0);
  b->Enable(false);
  b->SendValueToParent(0);  // disabled: the surface hears it, the parameter is not written
  EXPECT_EQ(surface->Values(), (std::vector<int>{1, 0}));
  EXPECT_EQ(p.Value(), 1);
}

}  // namespace
