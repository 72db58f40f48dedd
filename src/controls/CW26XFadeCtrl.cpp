/*
 * Turns the base editor's zone ranges sideways: x gives the velocity, y the zone, and the bars are
 * cut from a strip picture loaded in PostInit. A click hides the cursor, drag moves report to the
 * parent as they happen, and the release shows the cursor again at the dragged end.
 */
#include "controls/CW26XFadeCtrl.h"

#include <algorithm>

#include "controls/CBitmapManager.h"
#include "controls/CComCtrls.h"
#include "controls/CDIB.h"
#include "controls/CSurfaceContainer.h"

CW26XFadeCtrl::CW26XFadeCtrl(CRect bounds) : CXFadeSmallCtrl(bounds) {
  const unsigned char zones[kZones][2] = {{100, 10}, {80, 20}, {127, 0}, {127, 80}};
  for (int k = 0; k < kZones; ++k) SetValue(static_cast<unsigned char>(k), zones[k][0], zones[k][1]);
}

CW26XFadeCtrl::~CW26XFadeCtrl() { ReleasePicture(); }

void CW26XFadeCtrl::ReleasePicture() {
  if (mpStrip) CComCtrls::GetBitmapManager()->DeleteBitmap(mpStrip);
  mpStrip = nullptr;
}

void CW26XFadeCtrl::PostInit() {
  ReleasePicture();
  CSurfaceContainer* c = GetContainer();
  if (!c) return;
  mpStrip = CComCtrls::GetBitmapManager()->CreateBitmap(mStripID, c->GetResourceHandle(), false);
}

// Reverses the 0.6060606 scale used for drawing: pixel 50 reads as 82, the fraction of 82.5 being
// cut off.
int CW26XFadeCtrl::PointToValue(CPoint local) { return static_cast<int>(local.x * 1.65); }

int CW26XFadeCtrl::PointToZone(CPoint local) { return std::clamp((local.y - 2) / 11, 0, kZones - 1); }

void CW26XFadeCtrl::OnLeftClick(UINT flags, CPoint point) {
  CXFadeSmallCtrl::OnLeftClick(flags, point);
  HideCursor();
  mClickY = ParentToLocal(point).y;
}

void CW26XFadeCtrl::OnMouseMove(UINT flags, CPoint point) {
  const CPoint local = ParentToLocal(point);
  if (mDragging) {
    // One pixel of travel counts as one velocity unit, but a unit is drawn about 0.6 pixel wide,
    // so the pointer runs ahead of the bar's end.
    MoveHoverZone(DragDelta(mLast, point), (flags & MK_SHIFT) != 0);
    SendValueToParent(0);
  } else {
    mHoverZone = static_cast<signed char>(PointToZone(local));
    ChangeCursor(local);
  }
  Redraw();
  mLast = point;
  ShowValueInPopup();
}

void CW26XFadeCtrl::OnLeftButtonUp(CPoint point) {
  // Read before the base call, which clears mDragging.
  const bool dragging = mDragging;
  CXFadeSmallCtrl::OnLeftButtonUp(point);
  if (!dragging || mHoverZone < 0 || mHoverZone >= kZones) return;
  const zoneXFade& z = mZones[mHoverZone];
  ShowCursorAt(CPoint(static_cast<int>((mDragHigh ? z.high : z.low) * 0.6060606), mClickY));
}

void CW26XFadeCtrl::OnPaint(CDC* dc) {
  if (!dc || !mpStrip) return;
  for (int k = 0; k < kZones; ++k) {
    const int y = mBounds.top + 12 * k;
    mpStrip->Draw(dc, mBounds.left, y, 0, 0, 76, 6);
    const int lo = static_cast<int>(mZones[k].low * 0.6060606);
    const int hi = static_cast<int>(mZones[k].high * 0.6060606);
    // Equal ends would leave nothing to draw, so the bar keeps 2 pixels; a range of 10 to 100 runs
    // from pixel 6 to 60, 54 wide.
    const int width = hi > lo ? hi - lo : 2;
    mpStrip->Draw(dc, mBounds.left + lo, y, lo, k == mHoverZone ? 13 : 7, width, 6);
  }
}
