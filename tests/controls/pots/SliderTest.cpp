// Faders: value mapping with steps, relative drags (live and not), the wheel, parameters,
// empty ranges, the thumb drawing and the thumb pictures of the editor faders.
#include "controls/CBitmapManager.h"
#include "controls/CMultiChanSlider.h"
#include "controls/CSlider.h"
#include "ControlsSupport.h"

namespace {

using namespace ctltest;

// A vertical fader at surface (0,0)-(20,120), view (10,20)-(30,140).
constexpr CRect kFader(0, 0, 20, 120);
// The grip is the middle of the fader in view coordinates. Drags are relative to the press, so it
// need not lie on the thumb.
const CPoint kGrip(20, 80);

struct Sliders : ViewFixture {
  CSlider* AddSlider(int lo, int hi, int step, bool live) {
    auto* s = Add(new CSlider(kFader, lo, hi, step, live));
    s->SetDoPopup(false);
    return s;
  }
};

// The position is rounded to a whole value, raised to the next multiple of the step and then
// limited to the maximum: 60.6 becomes 61 and then 64, while 126 would become 128 and ends at 127.
// A step of 0 means no raising, and an empty or reversed range gives the minimum.
TEST_F(Sliders, OutputsAreRoundedAndRaisedToTheStep) {
  struct Case {
    int lo, hi, step;
    float position;
    int output;
  } cases[] = {
      {0, 127, 1, 0.5f, 64},   {0, 127, 4, 60.6f / 127, 64}, {0, 127, 4, 126.0f / 127, 127}, {0, 127, 4, 0.0f, 0},
      {-12, 12, 1, 0.25f, -6}, {-12, 12, 1, 0.23f, -6},      {0, 127, 0, 0.5f, 64},          {5, 5, 1, 0.7f, 5},
      {5, 5, 0, 0.1f, 5},      {10, 0, 3, 0.5f, 10},
  };
  for (const Case& c : cases) {
    CSlider s(kFader, c.lo, c.hi, c.step, true);
    EXPECT_EQ(s.ValToOutput(c.position), c.output) << c.lo << ".." << c.hi << " step " << c.step;
  }
  CSlider fresh(kFader, 0, 127, 1, true);
  char text[CControl::kValueTextSize] = {};
  fresh.GetValueString(text);
  // A new fader stands in the middle of its range: 63.5 rounds to 64.
  EXPECT_STREQ(text, "64");
}

TEST_F(Sliders, ANonLiveFaderReportsOnlyTheValueAtTheRelease) {
  CSlider* s = AddSlider(0, 127, 1, false);
  s->SetValue(10);
  Down(kGrip);
  EXPECT_TRUE(s->IsDragging());
  Move(kGrip + CPoint(0, -10));
  // With step 1 a pixel is one unit, so ten pixels up turn 10 into 20, and coming back to the grip
  // restores 10. The press itself does not pull the value to the pointer.
  EXPECT_EQ(s->GetOutput(), 20);
  Move(kGrip);
  EXPECT_EQ(s->GetOutput(), 10);
  EXPECT_TRUE(surface->changes.empty());
  Up(kGrip);
  EXPECT_FALSE(s->IsDragging());
  // The release reports even though the value ended where it began.
  EXPECT_EQ(surface->Values(), std::vector<int>{10});
  // A click without a move reports what the fader shows.
  s->SetValue(90);
  Click(kGrip);
  EXPECT_EQ(surface->Values(), (std::vector<int>{10, 90}));
}

TEST_F(Sliders, ALiveFaderReportsEachNewStepDuringTheDrag) {
  CSlider* s = AddSlider(0, 127, 4, true);
  s->SetValue(64);
  Down(kGrip);
  // A pixel is worth one step, here 4: one pixel up gives 68 and five give 84. Forty would give
  // 224 and stop at 127. The release adds no further value, because the last move has already sent
  // it.
  for (int dy : {-1, -2, -3, -4, -5, -40}) Move(kGrip + CPoint(20, dy));  // sideways movement is ignored
  Up(kGrip + CPoint(20, -40));
  EXPECT_EQ(surface->Values(), (std::vector<int>{68, 72, 76, 80, 84, 127}));
  EXPECT_EQ(s->GetOutput(), 127);
}

// A positive notch raises a fader, while it lowers a pot.
TEST_F(Sliders, TheWheelStepsByOneAndStillSendsAtTheEnds) {
  CSlider* s = AddSlider(0, 127, 1, true);
  struct Case {
    int start, notches, expected;
  } cases[] = {{127, 1, 127}, {127, -1, 126}, {0, -3, 0}, {50, 2, 52}};
  for (const Case& c : cases) {
    s->SetValue(c.start);
    surface->changes.clear();
    Move(kGrip, 0);
    Wheel(kGrip, c.notches);
    EXPECT_EQ(surface->Values(), std::vector<int>{c.expected}) << c.start << " " << c.notches;
    EXPECT_EQ(s->GetOutput(), c.expected);
  }
}

TEST_F(Sliders, EmptyRangesAndZeroStepsNeitherCrashNorLeaveTheRange) {
  CSlider* s = AddSlider(5, 5, 0, true);
  Down(kGrip);
  Move(kGrip + CPoint(0, -50));
  Up(kGrip + CPoint(0, -50));
  Move(kGrip, 0);
  Wheel(kGrip, -2);
  EXPECT_EQ(s->GetOutput(), 5);
  // The loop accepts no message at all as well as several, as long as none carries a value other
  // than 5.
  for (int v : surface->Values()) EXPECT_EQ(v, 5);
}

TEST_F(Sliders, BoundFadersWriteTheParameterAndTakeItsDefault) {
  Param p(CParamVal(static_cast<unsigned char>(30)));
  p.param.InitDefault(100);
  CSlider* s = AddSlider(0, 127, 1, true);
  s->SetParameter(&p.param);
  EXPECT_EQ(s->GetOutput(), 30);
  Down(kGrip);
  Move(kGrip + CPoint(0, -3));
  Up(kGrip + CPoint(0, -3));
  // Three pixels up at step 1 turn 30 into 33 in the parameter itself.
  EXPECT_EQ(p.Value(), 33);
  view->OnRButtonDown(MK_RBUTTON, kGrip);
  view->OnRButtonUp(0, kGrip);
  EXPECT_EQ(p.Value(), 100);
  EXPECT_EQ(s->GetOutput(), 100);
  Down(kGrip, MK_LBUTTON | MK_CONTROL);
  EXPECT_TRUE(view->IsEditOpen());
  EXPECT_FALSE(s->IsDragging());
}

TEST_F(Sliders, ThePlainThumbTravelsTheFader) {
  CSlider* s = AddSlider(0, 127, 1, true);
  s->SetValue(0);  // thumb rows 131..140
  EXPECT_EQ(Pixel(20, 135), qRgb(192, 192, 192));
  EXPECT_EQ(Pixel(11, 131), qRgb(255, 255, 255));
  s->SetValue(127);  // thumb rows 19..28, cut by the view's top
  EXPECT_EQ(Pixel(20, 24), qRgb(192, 192, 192));
  // The row of the first thumb position has to be repainted once the thumb has gone to the top.
  EXPECT_NE(Pixel(20, 135), qRgb(192, 192, 192));
  EXPECT_EQ(s->GetThumbRect(), CRect(10, 16, 32, 44));
}

TEST_F(Sliders, EditorFadersDrawTheirThumbPictureAndKeepTheirOwnUseOfIt) {
  module.images[13001] = Strip(1, 22, 34);
  CBitmapManager* bm = CComCtrls::GetBitmapManager();
  auto* plain = Add(new CMultiChanSlider(kFader, 0, 255, 13001, 1, true));
  auto* alpha = Add(new CAlphaMultiChanSlider(CRect(40, 0, 60, 120), 0, 255, 13001, 1, true));
  // The two faders stand at opposite ends, so one picture is expected at the bottom and the other
  // at the top.
  plain->SetValue(0);
  alpha->SetValue(255);
  EXPECT_EQ(Pixel(15, 135), StripColour(0) | 0xFF000000u);  // (11,129) onwards
  EXPECT_EQ(Pixel(55, 30), StripColour(0) | 0xFF000000u);   // (50,20) onwards, 22 x 34
  EXPECT_EQ(bm->UseCount(13001, &module), 2);
  // A theme change moves both faders to the new theme's picture; the old one is let go.
  MemoryModule other;
  // The second frame of a two-frame strip is cut out, so the new theme's picture has the same size
  // but another colour, and the pixel test below can tell them apart.
  other.images[13001] = Strip(2, 22, 34).copy(22, 0, 22, 34);
  view->SetResourceHandle(&other);
  EXPECT_EQ(bm->UseCount(13001, &module), 0);
  EXPECT_EQ(bm->UseCount(13001, &other), 2);
  EXPECT_EQ(Pixel(15, 135), StripColour(1) | 0xFF000000u);
  Fresh();
  EXPECT_EQ(bm->UseCount(13001, &other), 0);
  // The module of the second theme is a local of this test, so the view is pointed back at the
  // fixture's module before the local is destroyed.
  view->SetResourceHandle(&module);
}

}  // namespace
