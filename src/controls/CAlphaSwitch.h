#pragma once
// A switch of several positions stacked from the top (0) downward, set by dragging the pointer
// up and down over it; the position is reported when the button is released.
#include "controls/CButtonBase.h"

class CAlphaSwitch : public CPushButton {
 public:
  CAlphaSwitch(CRect bounds, UINT bitmapId, UINT positionCount);

  void OnPaint(CDC* dc) override;
  void OnLeftClick(UINT flags, CPoint point) override;
  void OnLeftButtonUp(CPoint point) override;
  void OnMouseMove(UINT flags, CPoint point) override;
  using CButtonBase::SetValue;
  void SetValue(int value) override;

  // The position under a control-local height.
  int PositionFromY(int localY) const;
  int GetPosition() const { return mPosition; }
  UINT GetPositionCount() const { return mPositionCount; }
  bool IsDragging() const { return mDragging; }

 private:
  unsigned char mPosition = 0;
  UINT mPositionCount = 0;
  bool mDragging = false;
};
