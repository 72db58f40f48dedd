/*
 * Keeps one zone index, set by a click or by SetValue, and paints it by laying a highlighted cell
 * over the full row from the same picture. A click also reports the index to the parent; SetValue
 * only redraws.
 */
#include "controls/CZoneGroupCtrl.h"

#include <algorithm>
#include <cstdio>

#include "controls/CBitmapManager.h"
#include "controls/CComCtrls.h"
#include "controls/CDIB.h"

namespace {
constexpr UINT kHandCursor = 2000;
}

CZoneGroupCtrl::CZoneGroupCtrl(CRect bounds) : CControl(bounds) { SetDoPopup(true); }

CZoneGroupCtrl::~CZoneGroupCtrl() { ReleaseBitmap(); }

void CZoneGroupCtrl::ReleaseBitmap() {
  if (mpBitmap) CComCtrls::GetBitmapManager()->DeleteBitmap(mpBitmap);
  mpBitmap = nullptr;
}

void CZoneGroupCtrl::PostInit() {
  ReleaseBitmap();
  // Without a surface or container no picture is loaded, and OnPaint then draws nothing.
  if (mpSurface && GetContainer())
    mpBitmap = CComCtrls::GetBitmapManager()->CreateBitmap(kBitmap, GetResourceHandle(), false);
}

void CZoneGroupCtrl::OnResourceHandleChange() {
  ReleaseBitmap();
  PostInit();
}

void CZoneGroupCtrl::OnMouseEnter() {
  ChangeCursor(kHandCursor);
  CControl::OnMouseEnter();
}

void CZoneGroupCtrl::OnLeftClick(UINT, CPoint point) {
  // x 25 falls in cell 2 (25 / 12); points outside the row go to the nearest end cell.
  mZone = static_cast<short>(std::clamp(ParentToLocal(point).x / kCellWidth, 0, kZones - 1));
  SendValueToParent(mZone);
  Redraw();
}

void CZoneGroupCtrl::SetValue(int value) {
  mZone = static_cast<short>(std::clamp(value, 0, kZones - 1));
  Redraw();
}

void CZoneGroupCtrl::GetValueString(char* out) {
  if (out) std::snprintf(out, kValueTextSize, "Zone %d", mZone + 1);
}

void CZoneGroupCtrl::OnPaint(CDC* dc) {
  if (!dc || !mpBitmap || mZone < 0) return;
  mpBitmap->Draw(dc, mBounds.left, mBounds.top, 0, 0, mBounds.Width(), kCellHeight);
  // The highlighted cells start at picture row 12, so zone 2 is copied from (24, 12) to 24 pixels
  // right of the control's left edge.
  mpBitmap->Draw(dc, mBounds.left + mZone * kCellWidth, mBounds.top, mZone * kCellWidth, kCellHeight + 1, kCellWidth,
                 kCellHeight);
}
