/*
 * Turns drags and wheel movement on a picture dial into signed steps. CPotControl::doRoundControl
 * chooses between following the pointer's angle and measuring its travel from the press point;
 * both ways end in SendValueToParent, which increments the bound parameter and tells the surface.
 * mPosition and mFrame follow the turning, not the parameter's value. PostInit loads the frame
 * strip, and until then only the value box can be painted.
 */
#include "controls/CContinousEncoder.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "controls/CBitmapManager.h"
#include "controls/CComCtrls.h"
#include "controls/CControlSurface.h"
#include "controls/CDIB.h"
#include "controls/CFontManager.h"
#include "framework/CIntParameter.h"
#include "controls/CPotControl.h"
#include "controls/CRotaryEncoder.h"
#include "controls/CSurfaceContainer.h"

CContinousEncoder::CContinousEncoder(CRect bounds, UINT bitmapId, UINT frameCount, CRect textRect, bool showText)
    : CControl(bounds), mBitmapId(bitmapId), mFrameCount(frameCount), mShowText(showText), mTextRect(textRect) {}

CContinousEncoder::~CContinousEncoder() { Release(); }

void CContinousEncoder::Release() {
  if (mpDib) CComCtrls::GetBitmapManager()->DeleteBitmap(mpDib);
  mpDib = nullptr;
}

// Runs again on a resource change, so the old bitmap is released first and the value box is
// shifted only once.
void CContinousEncoder::PostInit() {
  PlaceBesideOnce(mTextRect, mTextRectPlaced);
  Release();
  if (mpSurface && GetContainer())
    mpDib = CComCtrls::GetBitmapManager()->CreateBitmap(mBitmapId, GetResourceHandle(), false);
}

void CContinousEncoder::OnResourceHandleChange() { PostInit(); }

CRect CContinousEncoder::GetBounds() { return BoundsWith(mTextRect); }

double CContinousEncoder::PointsToAngle(CPoint from, CPoint to) { return CRotaryEncoder::PointsToAngle(from, to); }

// Scales the angle to a full turn of 100 positions: a quarter turn gives 25. The clamp keeps an
// exact full turn at 99 instead of 100.
int CContinousEncoder::PointToClick(CPoint point) {
  const CPoint p = ParentToLocal(point);
  const CPoint centre(mBounds.Width() / 2, mBounds.Height() / 2);
  const int pos = static_cast<int>(PointsToAngle(centre, p) / 6.28318530717958647692 * kPositions);
  return std::clamp(pos, 0, kPositions - 1);
}

bool CContinousEncoder::IsClickOnDial(CPoint point) {
  const CPoint p = ParentToLocal(point);
  const double r = mBounds.Width() / 2;
  const double dx = p.x - mBounds.Width() / 2, dy = p.y - (mBounds.Height() / 2 - 2);
  return dx * dx + dy * dy < r * r;
}

bool CContinousEncoder::HitTest(CPoint point) { return IsClickOnDial(point) || mTextRect.PtInRect(point); }

void CContinousEncoder::OnLeftClick(UINT flags, CPoint point) {
  if (mpParameter && (flags & MK_CONTROL)) {
    OpenValueEdit(CRect(mBounds.left - 8, mBounds.bottom, mBounds.right + 8, mBounds.bottom + 18), false);
    if (CSurfaceContainer* c = GetContainer()) c->OnPublicLButtonUp(0, point - c->GetDeviceScrollPosition());
    return;
  }
  if (!IsClickOnDial(point)) return;
  mPosition = PointToClick(point);
  mDragStart = point;
  mSavedCursor = ParentToLocal(point);
  mDragging = true;
  if (!CPotControl::doRoundControl) HideCursor();
}

void CContinousEncoder::MoveBy(int step) {
  mPosition += step;
  // Overshoot is dropped, not carried over: with 33 frames, 30 plus 8 gives 0, and 2 minus 5 gives
  // 32.
  if (mPosition < 0) mPosition = Frames() - 1;
  else if (mPosition >= Frames()) mPosition = 0;
  mFrame = mPosition;
}

void CContinousEncoder::OnMouseMove(UINT, CPoint point) {
  if (!mDragging) return;
  if (CPotControl::doRoundControl) {
    const int p = PointToClick(point);
    // From 98 to 3 the difference is -95, which the correction below turns into 5 steps forward.
    int d = p - mPosition;
    // The short way round the dial: crossing its zero keeps the direction of the turn.
    if (d > kPositions / 2) d -= kPositions;
    else if (d < -kPositions / 2) d += kPositions;
    mPosition = p;
    mFrame = (p / 3) % Frames();
    Redraw();
    if (d != 0) SendValueToParent(d);
    return;
  }
  // Putting the pointer back can raise a move event at the start point, which must not count as a
  // turn.
  if (point == mDragStart) return;
  const int dx = point.x - mDragStart.x;
  const int dy = mDragStart.y - point.y;
  int step = 0;
  if (std::abs(dx) > std::abs(dy)) {
    // Returning here leaves the pointer where it is, so sideways travel adds up until it exceeds
    // 12 pixels and gives one step; vertical travel gives up to 8 at once.
    if (std::abs(dx) <= 12) return;
    step = dx > 0 ? 1 : -1;
  } else {
    step = std::clamp(dy, -8, 8);
    if (step == 0) return;
  }
  // Travel is measured from the start point. If the pointer can't be put back there, the start
  // moves to the pointer, or the same travel would count again.
  if (!MoveCursorTo(ParentToLocal(mDragStart))) mDragStart = point;
  MoveBy(step);
  SendValueToParent(step);
  Redraw();
}

void CContinousEncoder::OnLeftButtonUp(CPoint) {
  if (mDragging) ShowCursorAt(mSavedCursor);
  mDragging = false;
}

void CContinousEncoder::OnMouseEnter() { ChangeCursor(CPotControl::doRoundControl ? 2001 : 2002); }

void CContinousEncoder::OnMouseWheel(UINT, short delta, CPoint) {
  // A delta of 240 gives -2: the picture goes back two positions, while the parameter and surface
  // get a single step of -1. Deltas under 120 either way divide to 0 and are ignored.
  const int n = std::clamp(-(delta / 120), -8, 8);
  if (n == 0) return;
  MoveBy(n);
  Redraw();
  SendValueToParent(n > 0 ? 1 : -1);
  Redraw();
}

void CContinousEncoder::SendValueToParent(int step) {
  if (mpParameter && mValueDirect) mpParameter->IncrementValue(static_cast<uint32_t>(step), 1, 1);
  if (mpSurface) mpSurface->OnControlChange(mID, step);
  ShowValueInPopup();
}

// Also reached by a double click, which the base class routes here.
void CContinousEncoder::OnRightClick(UINT, CPoint) {
  if (!mpParameter) return;
  mpParameter->SetDefaultValue();
  UpdateFromParameter();
}

// Refreshes mValueText from the parameter even when out is null; unbound, the last text set is
// returned.
void CContinousEncoder::GetValueString(char* out) {
  if (mpParameter) {
    char buf[CIntParameter::kDisplaySize + 1] = {};
    mpParameter->GetDisplayCharBuf(buf);
    SetValueText(buf);
  }
  if (out) std::snprintf(out, kValueTextSize, "%s", mValueText);
}

void CContinousEncoder::OnPaint(CDC* dc) {
  if (!dc || !mEnabled) return;
  if (mShowText) {
    dc->FillSolidRect(mTextRect, RGB(6, 12, 32));
    dc->Draw3dRect(mTextRect, RGB(0, 0, 0), RGB(128, 128, 128));
  }
  if (mpDib) mpDib->Draw(dc, mBounds.left, mBounds.top, mFrame * mBounds.Width(), 0, mBounds.Width(), mBounds.Height());
  if (mShowText) DrawValueBox(dc, mTextRect);
}
