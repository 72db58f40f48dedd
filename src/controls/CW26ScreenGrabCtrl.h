#pragma once
// The newer family's display mirror: asks the unit for its display picture on every tick of
// view timer 0 (faster on busy pages, half as often while the window is inactive), paints it
// doubled with the dot grid of a liquid-crystal display, and reports clicks on it in display
// pixels. A read repaints only the part of the display that changed: its dots are drawn into
// the kept picture of the mirror, and only that part of the window is painted again.
#include "controls/CControl.h"
#include "controls/CDisplayPicture.h"
#include "framework/CVelmoMsg.h"

#include <vector>

class CW26ScreenGrabCtrl : public CControl {
 public:
  static constexpr uint32_t kGrabKind = 3;
  static constexpr UINT kHandCursor = 2000;

  explicit CW26ScreenGrabCtrl(CRect bounds);

  void OnPaint(CDC* dc) override;
  void OnTimer(UINT id) override;
  void PostInit() override;
  void OnLeftClick(UINT flags, CPoint point) override;
  void OnMouseEnter() override;
  void OnActive(bool active) override;
  bool WantsMouseWheel() override { return false; }

  void RequestScreenGrab();
  void SetGrabSpeed(unsigned ms);
  void SetPage(unsigned char page);
  CPoint GetMouseCoords() const { return mClick; }
  // The request message's data buffer: the panel state the link read after the picture.
  unsigned char* GetFrontPanelData() { return mMsg.GetData(); }

  unsigned char GetGrabInterval() const { return mInterval; }
  CDisplayPicture& GetPicture() { return mPicture; }
  CVelmoMsg& GetMessage() { return mMsg; }
  COLORREF GetForeground() const { return mForeground; }
  COLORREF GetBackground() const { return mBackground; }

  // Whether a request has been sent by any newer mirror of the process; tests start afresh.
  static bool FirstRequestSent() { return sFirstRequestSent; }
  static void ResetFirstRequest() { sFirstRequestSent = false; }

 private:
  void SetColours(COLORREF fg, COLORREF bg);
  // Draws the dots of `area` (display pixels) into mPainted from the picture.
  void PaintDots(const CRect& area);
  // The dots of the 256 bytes a row may hold, 16 a byte, in the colours of mPainted: the
  // upper row of dots and the lower (with the grid's dot) of each byte's 8 pixels.
  void MakeByteDots();
  COLORREF mForeground = RGB(255, 255, 255);
  COLORREF mBackground = RGB(0, 0, 0);
  CDisplayPicture mPicture;
  // The picture as painted (doubled, with the dot grid), kept from one read to the next: a
  // read draws into it what changed, a change of colours draws it whole.
  QImage mPainted;
  COLORREF mPaintedForeground = 0;
  COLORREF mPaintedBackground = 0;
  std::vector<QRgb> mUpperDots, mLowerDots;
  CVelmoMsg mMsg;
  bool mGrabbing = true;
  CPoint mClick;
  unsigned char mInterval = 100;
  static bool sFirstRequestSent;
};
