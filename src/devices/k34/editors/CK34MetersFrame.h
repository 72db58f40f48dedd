#pragma once
// The level meters of one older-family unit: eighteen bars with peak lines and peak LEDs,
// read from the unit every 50 ms while the window is visible. The window draws everything
// itself; it has no surfaces.
#include <array>
#include <cstdint>
#include <limits>

#include <QImage>

#include "controls/CContainerFrame.h"
#include "devices/common/protocol/CStopwatch.h"

namespace VELMO_NS {

class CK34Device;
class CMetersCreator;

// What the meters show: 32 levels (0 at the top of the scale, 96 at the bottom: a smaller
// value draws a taller bar), a held peak and a peak LED per meter.
class CK34MeterState {
 public:
  static constexpr size_t kMeters = 32;
  static constexpr float kMaxLevel = 96.0f;
  static constexpr uint32_t kHoldMs = 1000;
  static constexpr uint32_t kFlagMs = 2000;

  struct Peak {
    float peak = -100.0f;
    CStopwatch holdWatch;
    uint32_t holdTime = kHoldMs;
    CStopwatch flagWatch;
    uint32_t flagTime = kFlagMs;
    bool peakFlag = false;
  };

  CK34MeterState();
  // Applies a 32-byte reading taken `elapsedMs` after the previous one. Bit 7 of a byte is
  // the unit's over flag; it is cleared in `bytes` itself.
  void Apply(uint8_t* bytes, float elapsedMs);
  // Every peak LED goes dark.
  void ClearPeakFlags();

  std::array<float, kMeters> levels{};
  std::array<Peak, kMeters> meters{};
};

class CK34MetersFrame : public CContainerFrame {
 public:
  static constexpr UINT kTimerId = 1000;
  static constexpr UINT kPeriodMs = 50;
  // The meters drawn, left to right.
  static constexpr std::array<uint8_t, 18> kShown = {16, 17, 18, 19, 20, 21, 22, 23, 24,
                                                     25, 26, 27, 28, 29, 30, 31, 12, 13};
  static constexpr COLORREF kBackground = 0xE2F1F9;

  explicit CK34MetersFrame(CMetersCreator* creator);
  ~CK34MetersFrame() override;

  // Makes and shows the window for the device, asks for one reading and starts the timer.
  virtual bool Open(CK34Device* device);
  void OnWindowClose() override;
  void DoTimer() override;

  // Applies a reading (nothing while the window does not exist) and repaints the meters whose
  // bar, peak line or peak LED moved; a reading that changes nothing drawn repaints nothing.
  void Update(uint8_t* bytes);
  // Paints the window into `dc` (client coordinates).
  void Draw(CDC* dc);
  // The left edge of the i-th meter drawn.
  static int MeterLeft(size_t i) { return 14 + 20 * static_cast<int>(i) + (i >= 16 ? 10 : 0); }
  // The part of the window the i-th meter drawn covers: its LED, bar and peak line.
  static CRect MeterRect(size_t i) { return CRect(MeterLeft(i), 16, MeterLeft(i) + 11, 124); }

  const CK34MeterState& GetState() const { return mState; }
  CK34MeterState& GetState() { return mState; }
  // This window's own reading buffer.
  uint8_t* GetBuffer() { return mBuffer.data(); }
  CK34Device* GetDevice() const { return mpDevice; }
  CMetersCreator* GetCreator() const { return mpCreator; }
  float GetScale() const { return mScale; }

 protected:
  void paintEvent(QPaintEvent* e) override;
  void mouseDoubleClickEvent(QMouseEvent* e) override;

 private:
  // What one meter drawn shows, in pixels: what decides whether it needs painting again.
  struct Drawn {
    static constexpr int kNoLine = std::numeric_limits<int>::min();
    int bar = -1;
    int peakY = kNoLine;
    bool led = false;
    bool operator==(const Drawn&) const = default;
  };
  Drawn DrawnOf(size_t i) const;
  // The window's three pictures, taken from the shared bitmap cache once (decoded at most once
  // per process) and given back when the window goes.
  void TakePictures();
  void ReleasePictures();

  CDIB* mpBackground = nullptr;
  CDIB* mpBar = nullptr;
  CDIB* mpLed = nullptr;
  std::array<Drawn, kShown.size()> mDrawn{};
  QImage mCanvas;
  CMetersCreator* mpCreator = nullptr;
  CK34Device* mpDevice = nullptr;
  CK34MeterState mState;
  float mScale = 100.0f / 96.0f;
  CStopwatch mTickWatch;
  // Each window reads into a buffer of its own, so that a unit never shows another's levels.
  std::array<uint8_t, CK34MeterState::kMeters> mBuffer{};
};

}  // namespace VELMO_NS
