#include "CK34MetersFrame.h"

#include <QMouseEvent>
#include <QPainter>
#include <algorithm>

#include "CK34Device.h"
#include "CMetersCreator.h"
#include "CUSBConnect.h"
#include "K34Module.h"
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

CK34MetersFrame::~CK34MetersFrame() { KillTimer(kTimerId); }

bool CK34MetersFrame::Open(CK34Device* device) {
  mState.levels.fill(100.0f);
  mScale = 100.0f / 96.0f;
  mpDevice = device;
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
  update();
}

void CK34MetersFrame::Draw(CDC* dc) {
  if (!dc) return;
  velmo::ResourceModule* pictures = Pictures();
  const QImage background = pictures ? pictures->Image(kBackgroundBitmap) : QImage();
  const QImage bar = pictures ? pictures->Image(kBarBitmap) : QImage();
  const QImage led = pictures ? pictures->Image(kLedBitmap) : QImage();
  const CRect client(0, 0, width(), height());
  dc->FillSolidRect(client, kBackground);
  if (!background.isNull()) dc->CopyImage(0, 0, background, CRect(0, 0, background.width(), background.height()));
  if (bar.isNull()) return;
  for (size_t i = 0; i < kShown.size(); ++i) {
    const size_t m = kShown[i];
    const int left = MeterLeft(i);
    const int h = static_cast<int>(mState.levels[m] * mScale);
    // The bar: its picture's rows from h + 1 down, so the lit part grows as the level falls.
    const int rows = std::min(100, bar.height()) - (h + 1);
    if (rows > 0) dc->CopyImage(left, 23 + h, bar, CRect(0, h + 1, std::min(10, bar.width()), h + 1 + rows));
    const float peak = mState.meters[m].peak;
    if (peak < CK34MeterState::kMaxLevel) {
      const int y = 23 + static_cast<int>(peak * mScale);
      dc->Line(CPoint(left, y), CPoint(left + 10, y), kBackground);
    }
    if (!led.isNull()) {
      const int sx = mState.meters[m].peakFlag ? 0 : 10;
      dc->CopyImage(left, 16, led, CRect(sx, 0, sx + 10, std::min(5, led.height())));
    }
  }
}

void CK34MetersFrame::paintEvent(QPaintEvent*) {
  QImage buffer(size(), QImage::Format_ARGB32_Premultiplied);
  {
    velmo::DrawContext dc(&buffer);
    Draw(&dc);
  }
  QPainter p(this);
  p.drawImage(0, 0, buffer);
}

void CK34MetersFrame::mouseDoubleClickEvent(QMouseEvent* e) {
  mState.ClearPeakFlags();
  update();
  CContainerFrame::mouseDoubleClickEvent(e);
}

}  // namespace VELMO_NS
