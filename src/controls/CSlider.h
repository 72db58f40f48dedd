#pragma once
// A linear fader. A drag anywhere on it moves the value relative to the pointer (step output
// units per pixel; there is no jump to the click point), and every output value is a multiple
// of the step. A live fader reports each change during the drag, another only the value at
// the release.
#include "controls/CControl.h"

class CSlider : public CControl {
 public:
  CSlider(CRect bounds, int minimum, int maximum, int step, bool live);

  void OnPaint(CDC* dc) override;
  void PostInit() override;
  void OnLeftClick(UINT flags, CPoint point) override;
  void OnRightClick(UINT flags, CPoint point) override;
  void OnLeftButtonUp(CPoint point) override;
  void OnMouseMove(UINT flags, CPoint point) override;
  void OnMouseEnter() override;
  using CControl::SetValue;
  void SetValue(int value) override;
  void OnMouseWheel(UINT flags, short delta, CPoint point) override;
  void GetValueString(char* out) override;

  // The position after the pointer moved to `point` since the last one.
  float PointToVal(CPoint point);
  int PointToOutput(CPoint point);
  int ValToOutput(float position) const;
  void SetThumbRect();

  float GetPosition() const { return mPosition; }
  int GetOutput() const { return ValToOutput(mPosition); }
  CRect GetThumbRect() const { return mThumb; }
  bool IsDragging() const { return mDragging; }
  bool IsVertical() const { return mVertical; }

 protected:
  float mPosition = 0.5f;
  float mSensitivity = 0.0f;
  bool mVertical = false;
  bool mLive = false;
  bool mDragging = false;
  CPoint mLastMouse;
  int mMinimum = 0;
  int mMaximum = 0;
  int mRange = 0;
  int mLastOutput = 0;
  int mStep = 1;
  CRect mThumb;
};
