#include "editors/CK34MetersFrame.h"

#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <algorithm>

#include "controls/CBitmapManager.h"
#include "controls/CComCtrls.h"
#include "model/CK34Device.h"
#include "editors/CMetersCreator.h"
#include "protocol/CUSBConnect.h"
#include "model/K34Module.h"
#include "devices/common/editors/EditorWindowFactory.h"
#include "platform/DrawContext.h"
#include "platform/ResourceModule.h"

namespace VELMO_NS {

VELMO_EDITOR_WINDOW_WITH(CK34MetersFrame, CMetersCreator);

namespace {
constexpr int kBackgroundBitmap = 10089;
constexpr int kBarBitmap = 10090;
constexpr int kLedBitmap = 10086;
// The client size of the window (the background picture with a small border).
constexpr CRect kClientRect{0, 0, 386, 140};

velmo::ResourceModule* Pictures() {
  if (velmo::ResourceModule* m = PluginResourceModule()) return m;
  return velmo::BuiltinModule("K34Device");
}
}  // namespace

CK34MeterState::CK34MeterState() { levels.fill(100.0f); }

void CK34MeterState::Apply(uint8_t* bytes, float elapsed) {
  for (size_t i = 0; i < kMeters; ++i) {
    Peak& m = meters[i];
    if (bytes[i] & 0x80) {
      m.peakFlag = true;
      m.flagWatch.Start();
    }
    bytes[i] &= 0x7F;
    const auto v = static_cast<float>(bytes[i]);
    float& level = levels[i];
    // The output meters fall gradually: a larger value (a lower level) is followed at a
    // speed that depends on the time since the last reading.
    if (i >= 16 && v >= level) level = level + (v - level) * elapsed * 0.025f;
    else level = v;
    if (level < m.peak) {
      m.peak = level;
      m.holdWatch.Start();
    } else if (m.holdWatch.GetElapsed() > m.holdTime) {
      m.peak = level;
    }
    if (m.flagWatch.GetElapsed() > m.flagTime) m.peakFlag = false;
    level = std::clamp(level, 0.0f, kMaxLevel);
  }
}

void CK34MeterState::ClearPeakFlags() {
  for (Peak& m : meters) {
    m.peakFlag = false;
    m.flagWatch.Start();
  }
}

CK34MetersFrame::CK34MetersFrame(CMetersCreator* creator) : mpCreator(creator) {
  setAttribute(Qt::WA_OpaquePaintEvent);
}

CK34MetersFrame::~CK34MetersFrame() {
  KillTimer(kTimerId);
  ReleasePictures();
}

void CK34MetersFrame::TakePictures() {
  CBitmapManager* bm = CComCtrls::GetBitmapManager();
  velmo::ResourceModule* pictures = Pictures();
  if (!bm || !pictures) return;
  if (!mpBackground) mpBackground = bm->CreateBitmap(kBackgroundBitmap, pictures, false);
  if (!mpBar) mpBar = bm->CreateBitmap(kBarBitmap, pictures, false);
  if (!mpLed) mpLed = bm->CreateBitmap(kLedBitmap, pictures, false);
}

void CK34MetersFrame::ReleasePictures() {
  CBitmapManager* bm = CComCtrls::GetBitmapManager();
  for (CDIB** dib : {&mpBackground, &mpBar, &mpLed}) {
    if (*dib && bm) bm->DeleteBitmap(*dib);
    *dib = nullptr;
  }
}

bool CK34MetersFrame::Open(CK34Device* device) {
  mState.levels.fill(100.0f);
  mScale = 100.0f / 96.0f;
  mpDevice = device;
  TakePictures();
  mDrawn.fill(Drawn{});
  const std::string title = (device ? device->GetName() : std::string()) + "   Meters";
  // The front panel edits the device node too: the meters keep their own placement.
  if (device) SetPlacementEntry(device->GetName() + " Meters WP");
  CreateWnd2(kClientRect, kClientRect, title, nullptr, device, 0, true, true);
  setFixedSize(kClientRect.Width(), kClientRect.Height());
  if (device && device->GetUSBConnect()) {
    uint8_t scratch[CK34MeterState::kMeters];
    device->GetUSBConnect()->ReadMeters(scratch);
  }
  mTickWatch.Start();
  SetTimer(kTimerId, kPeriodMs);
  return true;
}

void CK34MetersFrame::OnWindowClose() {
  if (mpCreator) mpCreator->OnWindowClosed();
}

void CK34MetersFrame::DoTimer() {
  // Hidden, the window re-applies its last reading without asking the unit.
  if (mpDevice && mpDevice->GetUSBConnect() && IsWindowVisible()) mpDevice->GetUSBConnect()->ReadMeters(mBuffer.data());
  Update(mBuffer.data());
}

void CK34MetersFrame::Update(uint8_t* bytes) {
  if (!IsCreated() || !bytes) return;
  const auto elapsed = static_cast<float>(mTickWatch.GetElapsed());
  mTickWatch.Start();
  mState.Apply(bytes, elapsed);
  for (size_t i = 0; i < kShown.size(); ++i) {
    const Drawn now = DrawnOf(i);
    if (now == mDrawn[i]) continue;
    mDrawn[i] = now;
    const CRect r = MeterRect(i);
    update(r.left, r.top, r.Width(), r.Height());
  }
}

CK34MetersFrame::Drawn CK34MetersFrame::DrawnOf(size_t i) const {
  const size_t m = kShown[i];
  Drawn d;
  d.bar = static_cast<int>(mState.levels[m] * mScale);
  const float peak = mState.meters[m].peak;
  d.peakY = peak < CK34MeterState::kMaxLevel ? 23 + static_cast<int>(peak * mScale) : Drawn::kNoLine;
  d.led = mState.meters[m].peakFlag;
  return d;
}

void CK34MetersFrame::Draw(CDC* dc) {
  if (!dc) return;
  TakePictures();  // a window drawn before it was opened (the pictures stay for its life)
  static const QImage kNone;
  const QImage& background = mpBackground ? mpBackground->GetBits() : kNone;
  const QImage& bar = mpBar ? mpBar->GetBits() : kNone;
  const QImage& led = mpLed ? mpLed->GetBits() : kNone;
  const CRect client(0, 0, width(), height());
  dc->FillSolidRect(client, kBackground);
  if (!background.isNull()) dc->CopyImage(0, 0, background, CRect(0, 0, background.width(), background.height()));
  if (bar.isNull()) return;
  for (size_t i = 0; i < kShown.size(); ++i) {
    const size_t m = kShown[i];
    const int left = MeterLeft(i);
    const Drawn d = DrawnOf(i);
    const int h = d.bar;
    // The bar: its picture's rows from h + 1 down, so the lit part grows as the level falls.
    const int rows = std::min(100, bar.height()) - (h + 1);
    if (rows > 0) dc->CopyImage(left, 23 + h, bar, CRect(0, h + 1, std::min(10, bar.width()), h + 1 + rows));
    if (d.peakY != Drawn::kNoLine) dc->Line(CPoint(left, d.peakY), CPoint(left + 10, d.peakY), kBackground);
    if (!led.isNull()) {
      const int sx = mState.meters[m].peakFlag ? 0 : 10;
      dc->CopyImage(left, 16, led, CRect(sx, 0, sx + 10, std::min(5, led.height())));
    }
  }
}

void CK34MetersFrame::paintEvent(QPaintEvent* e) {
  // The whole window is drawn into one kept canvas (a few copies of pictures already decoded);
  // only the part asked for goes to the screen.
  if (mCanvas.size() != size()) mCanvas = QImage(size(), QImage::Format_ARGB32_Premultiplied);
  {
    velmo::DrawContext dc(&mCanvas);
    Draw(&dc);
  }
  QPainter p(this);
  const QRect r = e ? e->rect() : rect();
  p.drawImage(r.topLeft(), mCanvas, r);
}

void CK34MetersFrame::mouseDoubleClickEvent(QMouseEvent* e) {
  mState.ClearPeakFlags();
  update();
  CContainerFrame::mouseDoubleClickEvent(e);
}

}  // namespace VELMO_NS
