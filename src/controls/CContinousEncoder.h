#pragma once
// An endless encoder bound to a parameter: each step it is turned by (drag or wheel) steps
// the parameter up or down. Drawn from a strip of frames with an optional value box.
#include "controls/CControl.h"

class CDIB;

class CContinousEncoder : public CControl {
 public:
  static constexpr int kPositions = 100;  // round-mode positions around the dial

  CContinousEncoder(CRect bounds, UINT bitmapId, UINT frameCount, CRect textRect, bool showText);
  ~CContinousEncoder() override;

  void OnPaint(CDC* dc) override;
  void PostInit() override;
  void OnLeftClick(UINT flags, CPoint point) override;
  void OnRightClick(UINT flags, CPoint point) override;
  void OnLeftButtonUp(CPoint point) override;
  void OnMouseMove(UINT flags, CPoint point) override;
  void OnMouseEnter() override;
  CRect GetBounds() override;
  void SendValueToParent(int step) override;
  void OnMouseWheel(UINT flags, short delta, CPoint point) override;
  bool HitTest(CPoint point) override;
  void OnResourceHandleChange() override;
  void GetValueString(char* out) override;

  // The round-mode position (0 .. 99, clockwise from the left) of a view point.
  int PointToClick(CPoint point);
  static double PointsToAngle(CPoint from, CPoint to);
  bool IsClickOnDial(CPoint point);

  int GetFrame() const { return mFrame; }
  int GetPosition() const { return mPosition; }
  UINT GetFrameCount() const { return mFrameCount; }
  CRect GetTextRect() const { return mTextRect; }
  bool IsDragging() const { return mDragging; }

 private:
  void Release();
  // The frame count used for positions and frames (at least 1).
  int Frames() const { return mFrameCount > 0 ? static_cast<int>(mFrameCount) : 1; }
  void MoveBy(int step);

  UINT mBitmapId = 0;
  UINT mFrameCount = 0;
  int mFrame = 0;
  int mPosition = 0;
  CDIB* mpDib = nullptr;
  CPoint mDragStart;
  CPoint mSavedCursor;
  bool mDragging = false;
  bool mShowText = false;
  CRect mTextRect;
  bool mTextRectPlaced = false;
};
