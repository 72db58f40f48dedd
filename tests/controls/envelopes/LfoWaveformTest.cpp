// The LFO waveform display: where its shift and phase lines stand, the waveform picture it
// takes from the view's module, and the pictures of the default program theme.
#include "controls/CBitmapManager.h"
#include "controls/CComCtrls.h"
#include "controls/CLFOWaveForm.h"
#include "ControlsSupport.h"

namespace {

using namespace ctltest;

const QRgb kLine = qRgb(148, 189, 123);

using LfoTest = ViewFixture;

TEST_F(LfoTest, ShiftAndPhaseLinesStandWhereTheValuesPutThem) {
  // Surface at (10, 20): the control's view rectangle is (10, 20)-(68, 60), middle y 40.
  struct Case {
    int shift, phase;
    int lineY, lineX;
    bool inside;
  } cases[] = {
      {0, 360, 40, 61, true},  // at construction: phase line at left + 51
      {-50, 0, 50, 16, true},  // -50 lowers the line by 10
      {4, 180, 40, 38, true},  // 4 leaves it in the middle
      {50, 90, 30, 27, true},
      {127, 65535, 15, 61, false},  // beyond the usual ranges: nothing drawn outside the control
  };
  for (const Case& c : cases) {
    Fresh();
    auto* lfo = Add(new CLFOWaveForm(CRect(0, 0, 58, 40)));
    if (c.shift != 0 || c.phase != 360) {
      lfo->SetShift(static_cast<unsigned char>(static_cast<signed char>(c.shift)));
      lfo->SetPhase(static_cast<unsigned short>(c.phase));
    }
    EXPECT_EQ(Pixel(10 + 3, c.lineY) == kLine, c.inside) << c.shift;
    EXPECT_EQ(Pixel(10 + 55, c.lineY) == kLine, c.inside) << c.shift;
    EXPECT_NE(Pixel(10 + 3, c.lineY - 1), kLine) << c.shift;
    EXPECT_EQ(Pixel(c.lineX, 20 + 2), kLine) << c.phase;
    EXPECT_EQ(Pixel(c.lineX, 20 + 37), kLine) << c.phase;
    EXPECT_NE(Pixel(c.lineX + 1, 20 + 5), kLine) << c.phase;
    EXPECT_FALSE(lfo->HasPicture());
  }
}

TEST_F(LfoTest, ValueText) {
  auto* lfo = Add(new CLFOWaveForm(CRect(0, 0, 58, 40)));
  char buf[CControl::kValueTextSize] = {};
  lfo->GetValueString(buf);
  EXPECT_STREQ(buf, "shift: 0 phase: 360");
  lfo->SetShift(static_cast<unsigned char>(-50));
  lfo->SetPhase(90);
  lfo->GetValueString(buf);
  EXPECT_STREQ(buf, "shift: -50 phase: 90");
}

TEST_F(LfoTest, WaveformPictureIsTakenFromTheViewAndReleased) {
  QImage wave(58, 40, QImage::Format_ARGB32_Premultiplied);
  wave.fill(Qt::transparent);
  wave.setPixel(0, 0, qRgb(200, 10, 10));
  wave.setPixel(46, 28, qRgb(10, 200, 10));
  wave.setPixel(47, 29, qRgb(10, 10, 200));  // outside the part shown
  module.images[13850] = wave;
  module.images[13851] = wave;

  CLFOWaveForm loose(CRect(0, 0, 58, 40));
  loose.SetWaveform(13850);  // not on a surface yet: nothing
  EXPECT_FALSE(loose.HasPicture());
  EXPECT_EQ(loose.GetWaveform(), 0u);

  CBitmapManager* bm = CComCtrls::GetBitmapManager();
  auto* lfo = Add(new CLFOWaveForm(CRect(0, 0, 58, 40)));
  lfo->SetWaveform(13850);
  ASSERT_TRUE(lfo->HasPicture());
  EXPECT_EQ(bm->UseCount(13850, &module), 1);
  EXPECT_EQ(Pixel(10 + 7, 20 + 6), qRgb(200, 10, 10));
  EXPECT_EQ(Pixel(10 + 7 + 46, 20 + 6 + 28), qRgb(10, 200, 10));
  EXPECT_NE(Pixel(10 + 7 + 47, 20 + 6 + 29), qRgb(10, 10, 200));

  lfo->SetWaveform(13851);
  EXPECT_EQ(bm->UseCount(13850, &module), 0);
  EXPECT_EQ(bm->UseCount(13851, &module), 1);
  Fresh();  // the control goes with its surface
  EXPECT_EQ(bm->UseCount(13851, &module), 0);
}

TEST(LfoPictures, ProgramThemeHasAPictureForEachWaveform) {
  for (int id = 13850; id <= 13855; ++id) {
    const QImage img = velmo::BuiltinModule("W26Program")->Image(id);
    ASSERT_FALSE(img.isNull()) << id;
    EXPECT_EQ(img.size(), QSize(58, 40)) << id;
    // Something is drawn in the part the display shows.
    bool inked = false;
    for (int y = 0; y < 29 && !inked; ++y)
      for (int x = 0; x < 47 && !inked; ++x) inked = qAlpha(img.pixel(x, y)) > 128;
    EXPECT_TRUE(inked) << id;
  }
}

}  // namespace
