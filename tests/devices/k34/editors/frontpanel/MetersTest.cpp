// The meters: readings applied with an injected clock (rise at once, fall with the time since
// the last reading, peak hold and peak LED), and the window on the fake unit: the 'P' reading
// every tick, the menu's check mark, and a buffer of its own per window.
#include <QApplication>
#include <QPaintEvent>

#include "editors/CK34MetersFrame.h"
#include "editors/CMetersCreator.h"
#include "PanelFixture.h"

namespace k34panel {
namespace {

using k34::CK34MeterState;
using k34::CStopwatch;

uint32_t gNow = 0;
uint32_t Clock() { return gNow; }

class K34Meters : public ::testing::Test {
 protected:
  void SetUp() override {
    gNow = 5000;
    CStopwatch::SetClock(&Clock);
    state = std::make_unique<CK34MeterState>();
  }
  void TearDown() override { CStopwatch::SetClock(nullptr); }
  // Applies one reading where every meter has `value` and meter `m` has `mValue`.
  void Read(size_t m, uint8_t mValue, float elapsed, uint8_t value = 0) {
    uint8_t bytes[32];
    std::fill(std::begin(bytes), std::end(bytes), value);
    bytes[m] = mValue;
    state->Apply(bytes, elapsed);
    EXPECT_EQ(bytes[m], mValue & 0x7F);  // the over flag is cleared in the reading itself
  }
  std::unique_ptr<CK34MeterState> state;
};

TEST_F(K34Meters, OverFlagLightsThePeakLedForTwoSeconds) {
  Read(20, 0x85, 50);
  EXPECT_TRUE(state->meters[20].peakFlag);
  EXPECT_FLOAT_EQ(state->levels[20], 5.0f);
  gNow += 2000;
  Read(20, 0x05, 50);
  EXPECT_TRUE(state->meters[20].peakFlag);
  gNow += 1;
  Read(20, 0x05, 50);
  EXPECT_FALSE(state->meters[20].peakFlag);
}

TEST_F(K34Meters, OutputMetersFallWithTheTimeSinceTheLastReadingInputsJump) {
  struct Case {
    size_t meter;
    float elapsed;
    float expected;
  } cases[] = {{20, 40, 50.0f}, {20, 20, 30.0f}, {20, 10, 20.0f}, {3, 20, 50.0f}, {12, 1, 50.0f}};
  for (const Case& c : cases) {
    state = std::make_unique<CK34MeterState>();
    Read(c.meter, 10, 50);
    Read(c.meter, 50, c.elapsed);
    EXPECT_FLOAT_EQ(state->levels[c.meter], c.expected) << c.meter << " after " << c.elapsed;
  }
  // Values past the scale show as its end.
  Read(25, 120, 50);
  EXPECT_FLOAT_EQ(state->levels[25], 96.0f);
}

TEST_F(K34Meters, PeakHoldsTheTallestBarForASecond) {
  Read(16, 10, 50);
  EXPECT_FLOAT_EQ(state->meters[16].peak, -100.0f);  // held from the start for a second
  gNow += 1001;
  Read(16, 50, 40);  // past the hold the peak follows the level
  EXPECT_FLOAT_EQ(state->meters[16].peak, 50.0f);
  Read(16, 10, 50);  // a taller bar is a new peak, held from now on
  EXPECT_FLOAT_EQ(state->meters[16].peak, 10.0f);
  gNow += 500;
  Read(16, 60, 40);  // the bar falls; the peak stays
  EXPECT_FLOAT_EQ(state->meters[16].peak, 10.0f);
  gNow += 501;
  Read(16, 60, 40);
  EXPECT_FLOAT_EQ(state->meters[16].peak, 60.0f);
  Read(16, 4, 40);  // a taller bar is taken at once
  EXPECT_FLOAT_EQ(state->meters[16].peak, 4.0f);
  state->ClearPeakFlags();
  EXPECT_FALSE(state->meters[16].peakFlag);
}

class K34MetersWindow : public PanelFixture {
 protected:
  k34::CK34MetersFrame* Open() {
    dev->OnMenuCommand(2);  // "Show Meters ..."
    return dev->GetMeters() ? dev->GetMeters()->GetFrame() : nullptr;
  }
  size_t MeterReads() const {
    size_t n = 0;
    for (const Bytes& c : unit.RawCommands()) n += c == Bytes{0x50};
    return n;
  }
};

TEST_F(K34MetersWindow, ReadsTheUnitEveryTickAndShowsItsLevels) {
  for (size_t i = 0; i < 32; ++i) unit.mMeters[i] = static_cast<uint8_t>(i);
  unit.mMeters[30] |= 0x80;
  k34::CK34MetersFrame* frame = Open();
  ASSERT_NE(frame, nullptr);
  EXPECT_EQ(frame->GetTitle(), "Studio   Meters");
  EXPECT_EQ(MeterReads(), 1u);  // the first reading on opening
  EXPECT_EQ(dev->GetMenuItemFlags(2, 0), 3);
  frame->DoTimer();
  EXPECT_EQ(MeterReads(), 2u);
  EXPECT_FLOAT_EQ(frame->GetState().levels[7], 7.0f);
  EXPECT_TRUE(frame->GetState().meters[30].peakFlag);
  EXPECT_EQ(frame->GetBuffer()[30], 30);

  // Hidden, the window reads nothing and re-applies what it has; closing unticks the menu.
  frame->OnClose();
  EXPECT_EQ(dev->GetMenuItemFlags(2, 0), 2);
  frame->DoTimer();
  EXPECT_EQ(MeterReads(), 2u);
  dev->OnMenuCommand(2);
  EXPECT_EQ(dev->GetMeters()->GetFrame(), frame);
  EXPECT_EQ(dev->GetMenuItemFlags(2, 0), 3);

  // The drawing: a full bar for a level of 0 and none past the scale.
  QImage img(frame->size(), QImage::Format_ARGB32_Premultiplied);
  velmo::DrawContext dc(&img);
  frame->Draw(&dc);
  const QRgb background = img.pixel(5, 130);
  EXPECT_NE(img.pixel(k34::CK34MetersFrame::MeterLeft(0) + 5, 120), background);
}

// The paints a window receives and the area they were asked for.
class PaintWatch : public QObject {
 public:
  explicit PaintWatch(QWidget* w) : mWidget(w) { w->installEventFilter(this); }
  ~PaintWatch() override { mWidget->removeEventFilter(this); }
  bool eventFilter(QObject* o, QEvent* e) override {
    if (o == mWidget && e->type() == QEvent::Paint) {
      ++paints;
      area += static_cast<QPaintEvent*>(e)->region();
    }
    return false;
  }
  void Reset() { paints = 0, area = QRegion(); }
  int paints = 0;
  QRegion area;

 private:
  QWidget* mWidget;
};

TEST_F(K34MetersWindow, PaintsDecodeNoPictureAndOnlyMetersThatMovedArePainted) {
  gNow = 5000;
  CStopwatch::SetClock(&Clock);  // time stands still: no peak or LED changes by itself
  struct Restore {
    ~Restore() { CStopwatch::SetClock(nullptr); }
  } restore;
  unit.mMeters = Bytes(32, 40);
  k34::CK34MetersFrame* frame = Open();
  ASSERT_NE(frame, nullptr);
  ASSERT_TRUE(frame->isVisible());
  frame->DoTimer();
  QApplication::processEvents();
  PaintWatch watch(frame);

  const uint64_t decoded = velmo::FileResourceModule::PicturesDecoded();
  frame->repaint();
  frame->repaint();
  EXPECT_EQ(watch.paints, 2);
  EXPECT_EQ(velmo::FileResourceModule::PicturesDecoded(), decoded);

  // The same reading again changes nothing drawn.
  watch.Reset();
  for (int i = 0; i < 3; ++i) {
    frame->DoTimer();
    QApplication::processEvents();
  }
  EXPECT_EQ(watch.paints, 0);

  // One meter moves: only its column is painted (meter 20 is the fifth drawn).
  unit.mMeters[20] = 10;
  frame->DoTimer();
  QApplication::processEvents();
  EXPECT_GE(watch.paints, 1);
  EXPECT_EQ(watch.area.boundingRect(), k34::CK34MetersFrame::MeterRect(4).ToQRect());
}

TEST_F(K34MetersWindow, EachWindowKeepsItsOwnReading) {
  k34::CK34MetersFrame* first = Open();
  ASSERT_NE(first, nullptr);
  velmo::FakeUsbUnit otherUsb;
  velmo::test::FakeK34Unit otherUnit;
  otherUnit.mMeters = Bytes(32, 77);
  otherUnit.Attach(otherUsb);
  auto* other = new k34::CK34Device(1);
  other->SetName("Other");
  hub->AddChild(other);
  other->GetUSBConnect()->SetUnit(&otherUsb);
  other->OnMenuCommand(2);
  ASSERT_NE(other->GetMeters()->GetFrame(), nullptr);
  other->GetMeters()->GetFrame()->DoTimer();
  first->DoTimer();
  EXPECT_EQ(first->GetBuffer()[0], 0);
  EXPECT_EQ(other->GetMeters()->GetFrame()->GetBuffer()[0], 77);
}

}  // namespace
}  // namespace k34panel
