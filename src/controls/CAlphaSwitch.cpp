#include "controls/CAlphaSwitch.h"

#include <algorithm>

CAlphaSwitch::CAlphaSwitch(CRect bounds, UINT bitmapId, UINT positionCount)
    : CPushButton(bounds, bitmapId, true), mPositionCount(positionCount) {}

int CAlphaSwitch::PositionFromY(int localY) const {
  const int count = static_cast<int>(std::min<UINT>(mPositionCount, 256));
  const int height = mBounds.Height();
  if (localY <= 0 || count <= 0 || height <= 0) return 0;
  // Whole-number arithmetic: y / height * count without rounding errors at the borders.
  const long long p = static_cast<long long>(localY) * count / height;
  return static_cast<int>(std::min<long long>(p, count - 1));
}

void CAlphaSwitch::OnPaint(CDC* dc) { DrawPicture(dc, mPosition * mBounds.Width()); }

void CAlphaSwitch::OnLeftClick(UINT, CPoint point) {
  mDragging = true;
  mPosition = static_cast<unsigned char>(PositionFromY(ParentToLocal(point).y));
  Redraw();
}

void CAlphaSwitch::OnMouseMove(UINT, CPoint point) {
  if (!mDragging) return;
  mPosition = static_cast<unsigned char>(PositionFromY(ParentToLocal(point).y));
  Redraw();
}

void CAlphaSwitch::OnLeftButtonUp(CPoint) {
  mDragging = false;
  SendValueToParent(mPosition);
}

void CAlphaSwitch::SetValue(int value) {
  // A value from a parameter may lie outside the switch: it never picks a picture past the last.
  const int last = mPositionCount > 0 ? static_cast<int>(std::min<UINT>(mPositionCount, 256)) - 1 : 0;
  mPosition = static_cast<unsigned char>(std::clamp(value, 0, last));
  Redraw();
}
