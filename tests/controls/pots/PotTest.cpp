// Pots: value mapping, round and linear drags, the wheel, clicks, value texts, parameter
// binding, tuning parts, theme colours, strip pictures and the level pot.
#include <cmath>
#include <functional>
#include <memory>

#include "controls/CBitmapManager.h"
#include "controls/CPotControl.h"
#include "controls/CStripPotControl.h"
#include "framework/CTuningParameter.h"
#include "ControlsSupport.h"

namespace {

using namespace ctltest;

// Pots sit at surface (20,20)-(48,48), which is view (30,40)-(58,68); the dial centre used by
// round drags is local (14,14), view (44,54).
constexpr CRect kPotRect(20, 20, 48, 48);
// The offset is the view corner of kPotRect, so this conversion holds only for a control placed at
// that rectangle.
CPoint AtLocal(int x, int y) { return CPoint(30 + x, 40 + y); }
const CPoint kCentre = AtLocal(14, 14);

struct Pots : ViewFixture {
  CPotControl* AddPot(int lo, int hi) {
    auto* pot = Add(new CPotControl(kPotRect, lo, hi, 0));
    // Hovering a control that allows popups creates its value popup, and these tests move the
    // pointer over the pot all the time, so the popup is switched off to keep it out of the way.
    pot->SetDoPopup(false);
    return pot;
  }
};

TEST_F(Pots, ValuesMapOntoPositionsAndBackForEveryKindOfRange) {
  struct Case {
    int lo, hi, set, expected;
  } cases[] = {
      {0, 127, 64, 64},
      {0, 127, 200, 127},
      {0, 127, -5, 0},
      {-36, 36, 0, 0},
      {-36, 36, -36, -36},
      // An empty or reversed range never divides by zero: every value is the minimum.
      {5, 5, 5, 5},
      {5, 5, 9, 5},
      {10, 0, 3, 10},
  };
  // The table checks clamping first: 200 in 0..127 becomes 127 and -5 becomes 0. For the reversed
  // range 10..0 the value 3 gives 10, because the first bound counts as the minimum whatever the
  // second one is.
  for (const Case& c : cases) {
    CPotControl* pot = AddPot(c.lo, c.hi);
    pot->SetValue(c.set);
    EXPECT_EQ(pot->GetOutput(), c.expected) << c.lo << ".." << c.hi << " set " << c.set;
    // Drags and the wheel keep the value finite and inside the range.
    CComCtrls::doRoundControl = true;
    // The press lies at the lower left, where the dial begins, and the move to the left edge is a
    // sixth of a turn range further on, so a range with a width has a real drag to follow.
    Down(kCentre + CPoint(-5, 5));
    Move(AtLocal(0, 14));
    Up(AtLocal(0, 14));
    Move(kCentre);
    Wheel(kCentre, -3);
    EXPECT_TRUE(std::isfinite(pot->GetInternalVal()));
    // The bounds are sorted here because the reversed case has lo above hi; without min and max
    // its check could never pass.
    EXPECT_GE(pot->GetOutput(), std::min(c.lo, c.hi));
    EXPECT_LE(pot->GetOutput(), std::max(c.lo, c.hi));
    // The next case puts its pot on the same rectangle, and hit testing picks the control that was
    // added first, so the old pot has to go before the loop continues.
    Fresh();
  }
}

// The dial sweeps 270 degrees clockwise from lower left to lower right, with the gap at the
// bottom. A position is that fraction of the range, lowered to a whole unit: left is 1/6 of 127 =
// 21.2, so 21; up is 63.5, so 63; right is 5/6 = 105.8, so 105.
TEST_F(Pots, RoundDragFollowsTheAngleAndIgnoresJumpsAcrossTheGap) {
  CComCtrls::doRoundControl = true;
  CPotControl* pot = AddPot(0, 127);
  pot->SetValue(0);
  // The press is at the angle that belongs to the current value 0, so it changes nothing by itself
  // and the first value sent is the 21 of the first move.
  Down(kCentre + CPoint(-3, 3));
  ASSERT_TRUE(pot->IsDragging());
  struct Step {
    CPoint local;
    int expected;
  } steps[] = {
      {{0, 14}, 21},    // left: a sixth of the way
      {{14, 0}, 63},    // straight up: the middle (lowered to a whole unit)
      {{28, 28}, 127},  // lower right: the maximum
      {{0, 28}, 127},   // lower left from the maximum: a jump across the gap, ignored
      {{14, 14}, 127},  // the centre itself: nothing
      {{28, 14}, 105},  // right
  };
  for (const Step& s : steps) {
    Move(AtLocal(s.local.x, s.local.y));
    EXPECT_EQ(pot->GetOutput(), s.expected) << s.local.x << "," << s.local.y;
  }
  Up(AtLocal(28, 14));
  EXPECT_FALSE(pot->IsDragging());
  // Six moves produce four sends: the jump across the gap and the move onto the centre leave the
  // value at 127 and are not reported a second time.
  EXPECT_EQ(surface->Values(), (std::vector<int>{21, 63, 127, 105}));
}

// The expected values show one step per move, whatever its length. Sideways, 12 pixels do nothing
// and 13 give one unit. Up or down gives about 1/32 of the range in whole units, but at least one:
// 3 for 127, 31 for 1000 and 1 for 20. When both directions move, as in (13,13), the vertical one
// decides: 64 - 3 = 61.
TEST_F(Pots, LinearDragStepsByUnitsSidewaysAndByARangeFractionUpAndDown) {
  CComCtrls::doRoundControl = false;
  struct Case {
    int lo, hi;
    CPoint move;
    int expected;
  } cases[] = {
      {0, 127, {12, 0}, 64}, {0, 127, {13, 0}, 65}, {0, 127, {-13, 0}, 63},
      {0, 127, {0, -1}, 67}, {0, 127, {0, 5}, 61},  {0, 127, {13, 13}, 61},
      {0, 127, {0, 0}, 64},  {0, 20, {0, -2}, 11},  {0, 1000, {0, -1}, 531},
  };
  for (const Case& c : cases) {
    CPotControl* pot = AddPot(c.lo, c.hi);
    // Each range starts near its middle, so a step in either direction has room and clamping
    // cannot hide a wrong step size.
    pot->SetValue(c.lo == 0 && c.hi == 127 ? 64 : (c.hi == 20 ? 10 : 500));
    surface->changes.clear();
    Down(kCentre);
    Move(kCentre + c.move);
    EXPECT_EQ(pot->GetOutput(), c.expected) << c.hi << " move " << c.move.x << "," << c.move.y;
    Up(kCentre + c.move);
    EXPECT_FALSE(pot->IsDragging());
    Fresh();
  }
}

TEST_F(Pots, APotOfRangeOneTogglesOnEveryClickAndNeverDrags) {
  CPotControl* pot = AddPot(0, 1);
  // Three clicks are needed to see both directions: 0 goes to 1, back to 0 and to 1 again, with
  // one value sent for each click.
  for (int expected : {1, 0, 1}) {
    Down(kCentre);
    EXPECT_FALSE(pot->IsDragging());
    Up(kCentre);
    EXPECT_EQ(pot->GetOutput(), expected);
  }
  EXPECT_EQ(surface->Values(), (std::vector<int>{1, 0, 1}));
}

// A positive notch lowers a pot, the opposite of a fader. Plain pots move one unit per notch and
// stop at the ends, so 70 notches from 64 give 0. On a parameter pot of range 200 a single notch
// is still one unit, but two notches move 16: 64 becomes 48 or 80. With range 50 the two notches
// remain two units, 50 to 48.
TEST_F(Pots, WheelNotchesStepTheValueAndWideParameterPotsAccelerate) {
  struct Case {
    bool paramPot;
    int hi, notches, expected;
  } cases[] = {
      {false, 127, 1, 63}, {false, 127, -2, 66}, {false, 127, 0, 64},
      {false, 127, 70, 0}, {true, 50, 2, 48},  // 64 lies beyond 50: the pot starts at 50
      {true, 200, 1, 63},  {true, 200, 2, 48},   {true, 200, -2, 80},
  };
  for (const Case& c : cases) {
    CPotControl* pot = c.paramPot ? Add(new CParamPotControl(kPotRect, 0, c.hi, 0)) : AddPot(0, c.hi);
    pot->SetValue(64);
    surface->changes.clear();
    // The wheel is routed to the control under the pointer, so a move without a button has to make
    // the pot the hover control first.
    Move(kCentre, 0);
    Wheel(kCentre, c.notches);
    EXPECT_EQ(pot->GetOutput(), c.expected) << c.paramPot << " " << c.hi << " " << c.notches;
    // Sent once, even when nothing changed.
    EXPECT_EQ(surface->Values(), std::vector<int>{c.expected});
    Fresh();
  }
}

TEST_F(Pots, ControlClickOnABoundPotOpensTheValueBoxAndEndsTheClick) {
  Param p;
  CPotControl* pot = AddPot(0, 127);
  pot->SetParameter(&p.param);
  Down(kCentre, MK_LBUTTON | MK_CONTROL);
  EXPECT_TRUE(view->IsEditOpen());
  EXPECT_FALSE(pot->IsDragging());
  // No button-up is sent in this test, so the pressed control is empty only because opening the
  // box has already ended the press. A pot that stayed pressed would go on receiving the mouse
  // moves.
  EXPECT_EQ(view->GetPressedControl(), nullptr);
}

// Unbound, a right click goes to the centre built into the variant and tells the surface. Bound,
// the default of the parameter replaces that centre for all variants, and only the plain and the
// attenuation pot still tell the surface.
TEST_F(Pots, RightClickResetsEachVariantToItsOwnCentre) {
  using Make = std::function<CPotControl*()>;
  struct Case {
    const char* name;
    Make make;
    int reset;  // without a parameter
    bool sendsWithParam;
  } cases[] = {
      {"pot", [&] { return new CPotControl(kPotRect, 0, 127, 0); }, 0, true},
      {"atten", [&] { return new CAttenControl(kPotRect, 0, 127, 0); }, 0, true},
      {"pan", [&] { return new CPanControl(kPotRect, 0, 127, 0); }, 64, false},
      {"fine", [&] { return new CFineTuneControl(kPotRect, 0, 127, 0); }, 50, false},
      {"transpose", [&] { return new CTransposeControl(kPotRect, 0, 127, 0); }, 36, false},
      {"keygroup level", [&] { return new CKeygroupLevControl(kPotRect, 0, 127, 0); }, 5, false},
  };
  for (const Case& c : cases) {
    CPotControl* pot = Add(c.make());
    // 100 is none of the reset values in the table, so the result can only come from the right
    // click.
    pot->SetValue(100);
    surface->changes.clear();
    view->OnRButtonDown(MK_RBUTTON, kCentre);
    view->OnRButtonUp(0, kCentre);
    EXPECT_EQ(pot->GetOutput(), c.reset) << c.name;
    EXPECT_EQ(surface->Values(), std::vector<int>{c.reset}) << c.name;

    Param p(CParamVal(static_cast<unsigned char>(100)));
    // The default 10 also differs from each built-in centre, which proves that the bound pot took
    // it from the parameter.
    p.param.InitDefault(10);
    pot->SetParameter(&p.param);
    surface->changes.clear();
    view->OnRButtonDown(MK_RBUTTON, kCentre);
    view->OnRButtonUp(0, kCentre);
    EXPECT_EQ(p.Value(), 10) << c.name;
    EXPECT_EQ(pot->GetOutput(), 10) << c.name;
    EXPECT_EQ(surface->changes.size(), c.sendsWithParam ? 1u : 0u) << c.name;
    Fresh();
  }
}

// The texts are computed from the variant's own centre. Pan counts from 64, so 0 is L64 and 127 is
// R63. Fine tune counts from 50, so 30 is -20, and transpose from 36. Attenuation shows 6 dB per
// unit, 3 giving 18dB; the keygroup level shows 6 dB per unit away from 5, 0 giving (0 - 5) * 6 =
// -30dB.
TEST_F(Pots, ValueTextsOfTheVariants) {
  using Make = std::function<CPotControl*(int, int)>;
  struct Case {
    Make make;
    int lo, hi, value;
    const char* text;
  } cases[] = {
      {[](int a, int b) { return new CPanControl(kPotRect, a, b, 0); }, 0, 127, 64, "MID"},
      {[](int a, int b) { return new CPanControl(kPotRect, a, b, 0); }, 0, 127, 0, "L64"},
      {[](int a, int b) { return new CPanControl(kPotRect, a, b, 0); }, 0, 127, 127, "R63"},
      {[](int a, int b) { return new CFineTuneControl(kPotRect, a, b, 0); }, 0, 100, 30, "-20"},
      {[](int a, int b) { return new CTransposeControl(kPotRect, a, b, 0); }, 0, 72, 0, "-36"},
      {[](int a, int b) { return new CAttenControl(kPotRect, a, b, 0); }, 0, 5, 3, "18dB"},
      {[](int a, int b) { return new CKeygroupLevControl(kPotRect, a, b, 0); }, 0, 10, 0, "-30dB"},
      {[](int a, int b) { return new CKeygroupLevControl(kPotRect, a, b, 0); }, 0, 10, 10, "30dB"},
      {[](int a, int b) { return new CPotControl(kPotRect, a, b, 0); }, -50, 50, -7, "-7"},
  };
  for (const Case& c : cases) {
    // These pots are never added to a surface, so the test owns them, and their text has to work
    // without a view.
    std::unique_ptr<CPotControl> pot(c.make(c.lo, c.hi));
    pot->SetValue(c.value);
    char text[CControl::kValueTextSize] = {};
    pot->GetValueString(text);
    EXPECT_STREQ(text, c.text);
  }
  // Outside their tables the decibel pots keep the text they showed last.
  CKeygroupLevControl level(kPotRect, 0, 20, 0);
  CAttenControl atten(kPotRect, 0, 20, 0);
  char text[CControl::kValueTextSize] = {};
  for (CPotControl* pot : std::initializer_list<CPotControl*>{&level, &atten}) {
    pot->SetValue(4);
    pot->GetValueString(text);
    // A copy is taken because the second call gets the same buffer. 4 lies inside both tables and
    // 11 outside them, although the range 0..20 allows both.
    const std::string before = text;
    pot->SetValue(11);
    pot->GetValueString(text);
    EXPECT_EQ(before, text);
  }
}

TEST_F(Pots, MovesTravelToTheBoundParameterAndParameterChangesComeBack) {
  Param p(CParamVal(static_cast<unsigned char>(100)));
  CPotControl* pot = AddPot(0, 127);
  pot->SetParameter(&p.param);
  EXPECT_EQ(pot->GetOutput(), 100);
  Move(kCentre, 0);
  Wheel(kCentre, 1);
  EXPECT_EQ(p.Value(), 99);
  EXPECT_EQ(p.calls, 1);
  // One notch gives one parameter call and one surface message, so binding a plain pot adds a
  // receiver and does not replace the surface.
  EXPECT_EQ(surface->changes, (std::vector<Change>{{pot->GetID(), 99}}));
  char text[CControl::kValueTextSize] = {};
  pot->GetValueString(text);
  EXPECT_STREQ(text, "99");
  p.param.SetIntValue(20, 0, 0);
  // The pot takes over a value set on the parameter when it is asked to read it again.
  pot->UpdateFromParameter();
  EXPECT_EQ(pot->GetOutput(), 20);
}

TEST_F(Pots, TuningPotsWriteTheirPartOfATuningParameter) {
  std::string name = "Tune";
  // The value is in hundredths of a semitone: 230 splits into 2 semitones and 30 fine units. Each
  // pot must change its own part and keep the other, so fine 29 gives 229 and then semitone 3
  // gives 329.
  CTuningParameter tuning(CParamVal(static_cast<short>(230)), &name, -3600, 3600, 0x62, 48, nullptr, nullptr, nullptr);
  auto* fine = Add(new CFineTuneControl(kPotRect, -49, 50, 0));
  auto* semi = Add(new CTransposeControl(CRect(60, 20, 88, 48), -36, 36, 0));
  fine->SetParameter(&tuning);
  semi->SetParameter(&tuning);
  EXPECT_EQ(fine->GetOutput(), 30);
  EXPECT_EQ(semi->GetOutput(), 2);
  Move(kCentre, 0);
  Wheel(kCentre, 1);  // fine 30 -> 29
  EXPECT_EQ(static_cast<short>(tuning), 229);
  EXPECT_EQ(surface->changes, (std::vector<Change>{{fine->GetID(), 29}}));
  // This is the centre of the second pot: its surface corner (60,20), plus the surface offset
  // (10,20), plus half its size (14,14).
  Move(CPoint(84, 54), 0);
  Wheel(CPoint(84, 54), -1);  // semitones 2 -> 3, the surface is not told
  EXPECT_EQ(static_cast<short>(tuning), 329);
  EXPECT_EQ(surface->changes.size(), 1u);
}

TEST_F(Pots, PointerIsDrawnInTheThemeColourAndMalformedColoursKeepTheLastOne) {
  module.strings[13200] = "IDC(255000000)";
  CPotControl* pot = Add(new CPotControl(kPotRect, 0, 100, 13200));
  pot->SetValue(50);  // straight up from (45,54) to (45,43)
  // This pixel lies on the pointer, between its ends at rows 54 and 43. Wide limits are used
  // because the blending at the edges of the line is not what is tested.
  QRgb px = Pixel(45, 48);
  EXPECT_GT(qRed(px), 150);
  EXPECT_LT(qGreen(px), 60);
  EXPECT_EQ(Pixel(45, 60) & 0xFFFFFF, 0u);  // below the centre: nothing
  // These texts carry the IDC mark but are cut short, contain a letter among the digits or lack
  // the number, and the red read before stays in force.
  for (const char* bad : {"IDC(25500", "IDC(2x5000000)", "IDC"}) {
    module.strings[13200] = bad;
    pot->OnResourceHandleChange();
    EXPECT_EQ(pot->GetIndicatorColour(), RGB(255, 0, 0)) << bad;
  }
  // Without the IDC mark the text counts as no colour at all, and the indicator falls to 0 instead
  // of keeping the last one.
  module.strings[13200] = "no colour here";
  pot->OnResourceHandleChange();
  EXPECT_EQ(pot->GetIndicatorColour(), 0u);
  pot->Enable(false);
  px = Pixel(45, 48);
  // The indicator colour is 0 at this point, yet the pixel is a visible grey, so a disabled
  // pointer does not use the theme colour.
  EXPECT_NEAR(qRed(px), qGreen(px), 8);
  EXPECT_GT(qGreen(px), 60);
  EXPECT_EQ(pot->GetOutput(), 50);  // disabling puts the pointer in the middle
}

TEST_F(Pots, HoverShowsTheCursorOfTheDragMode) {
  AddPot(0, 127);
  auto cursorImage = [&] { return view->viewport()->cursor().pixmap().toImage(); };
  auto library = [](int id) { return velmo::BuiltinModule("NVComCtrls")->FindCursor(id)->pixmap().toImage(); };
  for (auto [round, id] : {std::pair{true, 2001}, {false, 2002}}) {
    CComCtrls::doRoundControl = round;
    // The pointer leaves the pot first, so that the next move enters it anew and the cursor is
    // chosen again for the changed drag mode.
    Move(CPoint(5, 5), 0);
    Move(kCentre, 0);
    EXPECT_EQ(cursorImage(), library(id)) << id;
  }
}

// ---- Strip pots ----

struct StripPots : ViewFixture {
  static constexpr UINT kStrip = 13830;
  void SetUp() override {
    ViewFixture::SetUp();
    // The strip has five frames side by side, each 28 x 28 like kPotRect, so one frame fills the
    // pot.
    module.images[kStrip] = Strip(5, 28, 28);
  }
  CStripPotControl* AddStrip(CRect text = CRect(20, 50, 48, 62), bool show = true) {
    return Add(new CStripPotControl(kPotRect, 0, 100, kStrip, 5, text, show, 0));
  }
};

TEST_F(StripPots, TheFrameFollowsTheValueAndIsDrawn) {
  CStripPotControl* pot = AddStrip();
  struct Case {
    int value, frame;
  } cases[] = {{0, 0}, {19, 0}, {20, 0}, {21, 1}, {50, 2}, {99, 4}, {100, 4}};
  // Each of the five frames covers 20 units, and the boundary belongs to the lower frame: 20 is
  // still frame 0 and 21 is frame 1. The maximum 100 must stay on frame 4, the last index.
  for (const Case& c : cases) {
    pot->SetValue(c.value);
    EXPECT_EQ(pot->CurrentFrame(), c.frame) << c.value;
    EXPECT_EQ(Pixel(40, 45), StripColour(c.frame) | 0xFF000000u) << c.value;
  }
  EXPECT_EQ(Pixel(31, 71), qRgb(6, 12, 32));  // the value box
  EXPECT_EQ(Pixel(30, 70), qRgb(0, 0, 0));    // its dark top-left edge
  // The bounds join the pot, which ends at row 68, with the value box at rows 70 to 82, so that a
  // redraw covers both.
  EXPECT_EQ(pot->GetBounds(), CRect(30, 40, 58, 82));
  pot->Enable(false);
  EXPECT_EQ(Pixel(40, 45) & 0xFFFFFF, 0u);  // a disabled strip pot is not drawn
}

TEST_F(StripPots, ThemeChangesKeepTheValueBoxInPlaceAndThePictureUseCountsBalanced) {
  CBitmapManager* bm = CComCtrls::GetBitmapManager();
  CStripPotControl* a = AddStrip();
  CStripPotControl* b = AddStrip(CRect(), false);
  EXPECT_EQ(bm->UseCount(kStrip, &module), 2);
  // Setting the same module again runs the reload each time. A reload that took the picture
  // without giving back the old use would raise the count, and one that added the surface offset
  // again would move the value box away from (30,70).
  for (int i = 0; i < 3; ++i) view->SetResourceHandle(&module);
  a->OnResourceHandleChange();
  EXPECT_EQ(bm->UseCount(kStrip, &module), 2);
  EXPECT_EQ(a->GetTextRect(), CRect(30, 70, 58, 82));
  (void)b;
  Fresh();
  EXPECT_EQ(bm->UseCount(kStrip, &module), 0);
}

TEST_F(StripPots, TheLevelPotWritesOnlyItsParameter) {
  Param p(CParamVal(static_cast<unsigned char>(40)), 0, 255);
  auto* pot = Add(new CLevelPotControl(kPotRect, 0, 255, kStrip, 5, CRect(), false, 0));
  pot->SetParameter(&p.param);
  Move(kCentre, 0);
  Wheel(kCentre, -2);
  // Two notches move two units here although the range is 255, so the level pot does not
  // accelerate as the wide parameter pot does.
  EXPECT_EQ(p.Value(), 42);
  EXPECT_EQ(p.calls, 1);
  EXPECT_TRUE(surface->changes.empty());
}

TEST_F(StripPots, TheSemitoneStripFollowsATuning) {
  std::string name = "Tune";
  CTuningParameter tuning(CParamVal(static_cast<short>(120)), &name, -3600, 3600, 0x62, 48, nullptr, nullptr, nullptr);
  auto* pot = Add(new CStripTransposeControl(kPotRect, -36, 36, kStrip, 5, CRect(), false, 0));
  pot->SetParameter(&tuning);
  EXPECT_EQ(pot->GetOutput(), 1);
  Move(kCentre, 0);
  Wheel(kCentre, 1);
  // 120 is 1 semitone and 20 fine units; one notch lowers the semitone to 0 and the 20 must
  // survive.
  EXPECT_EQ(static_cast<short>(tuning), 20);
  EXPECT_TRUE(surface->changes.empty());
}

}  // namespace
