#pragma once
// The older family's display mirror: asks the unit for its display picture on every tick of
// view timer 0 while its window is active, and paints the picture 1:1 in two colours.
#include <QElapsedTimer>

#include "controls/CControl.h"
#include "controls/CDisplayPicture.h"
#include "framework/CVelmoMsg.h"

class CScreenGrabCtrl : public CControl {
 public:
  static constexpr uint32_t kGrabKind = 3;

  explicit CScreenGrabCtrl(CRect bounds);

  void OnPaint(CDC* dc) override;
  void OnTimer(UINT id) override;
  void PostInit() override;
  bool WantsMouse() override { return false; }
  void OnActive(bool active) override;

  // Sends one display-image request through the edited node; nothing without a node. The
  // control is painted again (on the event loop's next pass) only when the picture changed.
  void RequestScreenGrab();
  void SetGrabSpeed(unsigned) {}
  // The period of the control's own timer.
  static constexpr unsigned kGrabPeriodMs = 100;
  // Whether a request was sent less than `ms` milliseconds ago.
  bool GrabbedWithin(unsigned ms) const { return mLastGrab.isValid() && mLastGrab.elapsed() < qint64(ms); }

  CDisplayPicture& GetPicture() { return mPicture; }
  CVelmoMsg& GetMessage() { return mMsg; }
  bool IsGrabbing() const { return mGrabbing; }
  COLORREF GetForeground() const { return mForeground; }
  COLORREF GetBackground() const { return mBackground; }

 private:
  void SetColours(COLORREF fg, COLORREF bg);
  COLORREF mForeground = RGB(255, 255, 255);
  COLORREF mBackground = RGB(0, 0, 0);
  CDisplayPicture mPicture;
  CVelmoMsg mMsg;
  bool mGrabbing = true;
  QElapsedTimer mLastGrab;
};
