/*
 * Keeps the fader's state as a position from 0 to 1 and derives the drag's output values from it.
 * A press stores the pointer and starts the drag, each move adds the distance since the last
 * event, and the release ends it. mLastOutput holds back repeats during the drag and is what a
 * fader that is not live sends at the release.
 */
#include "controls/CSlider.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "framework/CIntParameter.h"
#include "controls/CSurfaceContainer.h"
#include "controls/ControlRange.h"

namespace {
constexpr UINT kSliderCursor = 106;
}

CSlider::CSlider(CRect bounds, int minimum, int maximum, int step, bool live)
    : CControl(bounds), mLive(live), mMinimum(minimum), mMaximum(maximum), mRange(maximum - minimum), mStep(step) {
  // An empty range or a step below one would divide by zero: both count as one.
  mSensitivity = static_cast<float>(ctlrange::Sensitivity(step, minimum, maximum));
  mVertical = bounds.Height() > bounds.Width();
  mLastOutput = ValToOutput(mPosition);
  SetDoPopup(true);
}

int CSlider::ValToOutput(float position) const {
  if (ctlrange::IsEmpty(mMinimum, mMaximum)) return mMinimum;
  const double p = std::clamp(static_cast<double>(position), 0.0, 1.0);
  // Rounded to the nearest value; below zero too (a plain cast would move those up by one).
  const int v = static_cast<int>(std::floor(mRange * p + 0.5 + mMinimum));
  // From -10 to 10, position 0.27 stands for -4.6, and the floor of -4.1 gives -5. The clamp comes
  // last, so a step multiple past the maximum still ends in range.
  return std::clamp(ctlrange::QuantiseUp(v, mStep), mMinimum, mMaximum);
}

void CSlider::SetThumbRect() {
  // With a height of 108, position 0.5 puts y 50 pixels above the bottom. OnPaint works out its
  // own rectangle and does not read mThumb.
  const int y = mBounds.bottom - static_cast<int>((mBounds.Height() - 8) * mPosition);
  mThumb = CRect(mBounds.left, y - 12, mBounds.right + 2, y + 16);
}

void CSlider::PostInit() { SetThumbRect(); }

void CSlider::SetValue(int value) {
  mPosition = static_cast<float>(ctlrange::ValueToPosition(value, mMinimum, mMaximum));
  SetThumbRect();
  Redraw();
  ShowValueInPopup();
}

float CSlider::PointToVal(CPoint point) {
  // Screen y grows downwards, so the vertical difference is reversed and an upward move raises the
  // value.
  const int moved = mVertical ? mLastMouse.y - point.y : point.x - mLastMouse.x;
  mPosition = std::clamp(mPosition + mSensitivity * static_cast<float>(moved), 0.0f, 1.0f);
  // Stored even when the position has hit an end, so the first pixel back moves the fader at once.
  mLastMouse = point;
  return mPosition;
}

int CSlider::PointToOutput(CPoint point) {
  mPosition = PointToVal(point);
  SetThumbRect();
  return ValToOutput(mPosition);
}

void CSlider::OnLeftClick(UINT flags, CPoint point) {
  if (mpParameter && (flags & MK_CONTROL)) {
    OpenValueEdit(CRect(mBounds.left - 8, mBounds.bottom, mBounds.right + 8, mBounds.bottom + 18), false);
    // mDragging is still false here, so a release that reaches OnLeftButtonUp returns without
    // sending.
    if (CSurfaceContainer* c = GetContainer()) c->OnPublicLButtonUp(0, point - c->GetDeviceScrollPosition());
    return;
  }
  mLastMouse = point;
  // A release without a move reports the value the fader shows, not one left from before.
  mLastOutput = ValToOutput(mPosition);
  mDragging = true;
  HideCursor();
}

void CSlider::OnMouseMove(UINT, CPoint point) {
  if (!mDragging) return;
  const int out = PointToOutput(point);
  // Smaller moves stay in mPosition and add up until the output changes.
  if (out == mLastOutput) return;
  mLastOutput = out;
  if (mLive) SendValueToParent(out);
  Redraw();
}

void CSlider::OnLeftButtonUp(CPoint) {
  if (!mDragging) return;
  ShowCursorAt(CPoint(10, static_cast<int>(mBounds.Height() * (1.0f - mPosition) + 3)));
  if (!mLive) SendValueToParent(mLastOutput);
  mDragging = false;
  Redraw();
}

void CSlider::OnRightClick(UINT, CPoint) {
  if (!mpParameter) return;
  mpParameter->SetDefaultValue();
  UpdateFromParameter();
}

void CSlider::OnMouseEnter() {
  ChangeCursor(kSliderCursor);
  CControl::OnMouseEnter();
}

void CSlider::OnMouseWheel(UINT, short delta, CPoint) {
  // A delta of 120 changes the output by one. std::clamp needs the lower bound first, hence the
  // min and max.
  const int out =
      std::clamp(ValToOutput(mPosition) + delta / 120, std::min(mMinimum, mMaximum), std::max(mMinimum, mMaximum));
  SetValue(out);
  SendValueToParent(out);
}

void CSlider::GetValueString(char* out) {
  if (!out) return;
  if (mpParameter) {
    char buf[CIntParameter::kDisplaySize + 1] = {};
    mpParameter->GetDisplayCharBuf(buf);
    // The caller's buffer must hold kValueTextSize characters; longer text is cut but still
    // terminated.
    std::snprintf(out, kValueTextSize, "%s", buf);
    return;
  }
  std::snprintf(out, kValueTextSize, "%d", ValToOutput(mPosition));
}

void CSlider::OnPaint(CDC* dc) {
  if (!dc) return;
  CRect thumb;
  if (mVertical) {
    const int y = mBounds.bottom - static_cast<int>((mBounds.Height() - 8) * mPosition + 3);
    thumb = CRect(mBounds.left + 1, y - 6, mBounds.right - 1, y + 4);
  } else {
    const int x = mBounds.left + static_cast<int>((mBounds.Width() - 8) * mPosition + 3);
    thumb = CRect(x - 4, mBounds.top + 1, x + 6, mBounds.bottom - 1);
  }
  dc->FillSolidRect(thumb, RGB(192, 192, 192));
  dc->Draw3dRect(thumb, RGB(255, 255, 255), RGB(0, 0, 0));
}
