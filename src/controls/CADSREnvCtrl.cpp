/*
 * Draws and edits an envelope of three times and one level. mData is the source, SetPoints derives
 * the pixel positions from it, and hit testing and painting read only those points. A drag runs
 * from OnLeftClick through OnMouseMove to OnLeftButtonUp, with mDrag naming the held handle.
 * Values go to the attached list, or as a bare notification to the surface when there is none.
 */
#include "controls/CADSREnvCtrl.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "controls/CControlSurface.h"
#include "controls/CSurfaceContainer.h"

namespace {

// The two overloads differ for negative input: a signed -1 becomes 0, while -1 passed as unsigned
// wraps and becomes 100.
int Clip100(int v) { return std::clamp(v, 0, 100); }
int Clip100(unsigned v) { return static_cast<int>(std::min(v, 100u)); }

}  // namespace

CADSREnvCtrl::CADSREnvCtrl(CRect bounds) : CControl(bounds) {
  SetDoPopup(true);
  SetPoints();
}

void CADSREnvCtrl::ClipValues() {
  mData.A = Clip100(mData.A);
  mData.D = Clip100(mData.D);
  mData.S = Clip100(mData.S);
  mData.R = Clip100(mData.R);
}

// Attack, decay and release each get at most a quarter of the inner width, which leaves at least a
// quarter for the flat sustain line. With bounds of 108 by 58, w is 100, h is 50 and mXUnit is 25.
// A = 50 and D = 40 put the attack peak at x = 12 and the decay end at 22; S = 10 gives y = 45 and
// R = 50 starts the release at 88, all before the shift by 4.
void CADSREnvCtrl::SetPoints() {
  // Inner size: the bounds less 4 pixels each side (nothing for a control smaller than that).
  const int w = std::max(mBounds.Width() - 8, 0);
  const int h = std::max(mBounds.Height() - 8, 0);
  mXUnit = w / 4;
  const int xu = mXUnit;
  mPoints[0] = CPoint(0, h);
  mPoints[1] = CPoint(xu * mData.A / 100, 0);
  mPoints[2] = CPoint(mPoints[1].x + xu * mData.D / 100, h - h * mData.S / 100);
  // The release start copies the decay end's height, since both ends of the sustain line show S.
  mPoints[3] = CPoint(w - xu * mData.R / 100, mPoints[2].y);
  mPoints[4] = CPoint(w, h);
  mPoints[5] = mPoints[4];
  for (CPoint& p : mPoints) p = CPoint(p.x + 4, p.y + 4);
}

void CADSREnvCtrl::PostInit() {
  std::string text;
  if (!LoadSurfaceString(kColourString, text)) mLineColour = RGB(255, 255, 255);
  else ParseThemeColour(text, mLineColour);
  SetPoints();
}

void CADSREnvCtrl::OnResourceHandleChange() { PostInit(); }

int CADSREnvCtrl::Hittest(CPoint local) const {
  // Tested from attack to release, so where handles overlap the earlier one is taken.
  for (int handle = kAttack; handle <= kRelease; ++handle) {
    const CPoint p = mPoints[handle];
    if (local.x >= p.x - 4 && local.x < p.x + 4 && local.y >= p.y - 4 && local.y < p.y + 4) return handle;
  }
  return kNone;
}

void CADSREnvCtrl::DragHitTest(unsigned flags, CPoint local) {
  const int handle = Hittest(local);
  if (handle != mHoverHandle) {
    mHoverHandle = handle;
    Redraw();
  }
  // Attack moves only horizontally, so it always has the cursor the other handles show while Shift
  // is held.
  if (handle == kAttack) ChangeCursor(11012);
  else if (handle != kNone) ChangeCursor((flags & MK_SHIFT) ? 11012 : 2011);
  else if (CSurfaceContainer* c = GetContainer()) c->SetArrowCursor();
}

void CADSREnvCtrl::OnLeftClick(UINT, CPoint point) {
  const int handle = Hittest(ParentToLocal(point));
  if (handle == kNone) return;
  mDrag = handle;
  mLast = point;
  HideCursor();
}

void CADSREnvCtrl::OnMouseMove(UINT flags, CPoint point) {
  if (mDrag == kNone) {
    DragHitTest(flags, ParentToLocal(point));
    return;
  }
  const int dx = point.x - mLast.x;
  const int dy = mLast.y - point.y;  // upward is positive
  const bool vertical = (flags & MK_SHIFT) == 0;
  switch (mDrag) {
    case kAttack: mData.A += dx; break;
    // Decay and release both edit S, so dragging either one moves the whole sustain line. Shift
    // freezes S and leaves only the time to change.
    case kDecay:
      mData.D += dx;
      if (vertical) mData.S += dy;
      break;
    case kRelease:
      // The release is measured back from the right edge, so a move to the right shortens it.
      mData.R -= dx;
      if (vertical) mData.S += dy;
      break;
  }
  // Needed before SetPoints and the report: A = 3 with dx = -8 gives -5, which would put the peak
  // left of the drawing area.
  ClipValues();
  SetPoints();
  Redraw();
  ShowValueInPopup();
  // Becomes the base for the next delta; without it each move would add the whole distance from
  // the press again.
  mLast = point;
  SendValueToParent();
}

void CADSREnvCtrl::OnLeftButtonUp(CPoint point) {
  const bool dragging = mDrag != kNone;
  if (dragging) ShowCursorAt(mPoints[mDrag]);
  DragHitTest(0, ParentToLocal(point));
  // A release without a drag only refreshes the hover state and cursor; nothing is reported.
  if (!dragging) return;
  mDrag = kNone;
  SendValueToParent();
  ShowValueInPopup();
}

void CADSREnvCtrl::OnMouseLeave() {
  mHoverHandle = kNone;
  mDrag = kNone;
  CControl::OnMouseLeave();
}

void CADSREnvCtrl::SendValueToParent() {
  if (!mList.List()) {
    if (mpSurface) mpSurface->OnControlChange(mID, 0);
    return;
  }
  // The order must match kParamIds. The ids overlap with the four-stage control's but differ in
  // meaning: 51 is S here and L2 there, so the attached list has to be of the matching kind.
  const int32_t values[4] = {mData.A, mData.D, mData.S, mData.R};
  for (int i = 0; i < 4; ++i)
    if (CIntParameter* p = mList.Find(kParamIds[i])) p->SetIntValue(static_cast<uint32_t>(values[i]), 1, 1);
}

void CADSREnvCtrl::UpdateFromParameter() {
  // Pointers in the order of kParamIds let each parameter found overwrite its own field; the field
  // of a missing one keeps its value.
  int32_t* values[4] = {&mData.A, &mData.D, &mData.S, &mData.R};
  for (int i = 0; i < 4; ++i)
    if (CIntParameter* p = mList.Find(kParamIds[i])) *values[i] = static_cast<int32_t>(p->GetValue());
  // Values from the unit are kept to the envelope's range, as a drag would.
  ClipValues();
  SetPoints();
  Redraw();
}

void CADSREnvCtrl::ClearParameters() {
  mList.Attach(nullptr);
  CControl::ClearParameters();
}

void CADSREnvCtrl::SetValues(unsigned A, unsigned D, unsigned S, unsigned R) {
  mData = sADSRData{Clip100(A), Clip100(D), Clip100(S), Clip100(R)};
  SetPoints();
  // Only an attached list is written. An unbound control does not notify its surface when values
  // are set from code.
  if (mList.List()) SendValueToParent();
  Redraw();
}

void CADSREnvCtrl::GetValueString(char* out) {
  if (out) std::snprintf(out, kValueTextSize, "A:%.3d D:%.3d S:%.3d R:%.3d", mData.A, mData.D, mData.S, mData.R);
}

void CADSREnvCtrl::OnPaint(CDC* dc) {
  if (!dc) return;
  dc->SaveDC();
  dc->IntersectClipRect(mBounds);
  const CPoint origin = mBounds.TopLeft();
  for (int i = 0; i < 4; ++i) dc->SmoothLine(mPoints[i] + origin, mPoints[i + 1] + origin, mLineColour, 3);
  // Handles appear only while the pointer is over the control, with the one under it framed in
  // red.
  if (IsHover()) {
    for (int handle = kAttack; handle <= kRelease; ++handle) {
      const CPoint p = mPoints[handle] + origin;
      dc->FillSolidRect(CRect(p.x - 2, p.y - 2, p.x + 2, p.y + 2), RGB(255, 255, 255));
      const COLORREF frame = handle == mHoverHandle ? RGB(255, 0, 0) : RGB(0, 0, 0);
      dc->Draw3dRect(CRect(p.x - 3, p.y - 3, p.x + 3, p.y + 3), frame, frame);
    }
  }
  dc->RestoreDC();
}
