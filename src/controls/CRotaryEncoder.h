#pragma once
// A dial that holds no value: turning it (by drag or wheel) sends signed steps to the surface,
// as the data wheel of a front panel does. Its picture is a strip of six frames, each as wide
// as the control, that turns as the dial moves. It claims the view's mouse wheel.
#include "controls/CControl.h"

class CDIB;

class CRotaryEncoder : public CControl {
 public:
  static constexpr int kFrames = 6;
  static constexpr int kPositions = 60;  // round-mode positions around the dial

  CRotaryEncoder(CRect bounds, UINT bitmapId);
  ~CRotaryEncoder() override;

  void OnPaint(CDC* dc) override;
  void PostInit() override;
  void OnLeftClick(UINT flags, CPoint point) override;
  void OnLeftButtonUp(CPoint point) override;
  void OnMouseMove(UINT flags, CPoint point) override;
  void OnMouseEnter() override;
  void SendValueToParent(int step) override;
  void OnMouseWheel(UINT flags, short delta, CPoint point) override;
  bool HitTest(CPoint point) override;
  void OnResourceHandleChange() override;

  // The round-mode position (0 .. 59, clockwise from the left) of a view point; -1 within 20
  // pixels of the centre.
  int PointToClick(CPoint point);
  // The angle of `to` around `from`, 0 .. 2 pi, clockwise from the left.
  static double PointsToAngle(CPoint from, CPoint to);
  bool IsClickOnDial(CPoint point);

  int GetFrame() const { return mFrame; }
  int GetPosition() const { return mPosition; }
  bool IsDragging() const { return mDragging; }

 private:
  void Release();
  UINT mBitmapId = 0;
  int mFrame = 0;
  int mPosition = 0;
  CDIB* mpDib = nullptr;
  CPoint mDragStart;
  CPoint mSavedCursor;
  bool mResync = false;
  bool mDragging = false;
};
