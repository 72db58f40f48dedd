/*
 * Edits four high/low pairs held in mZones. Moving without a button picks the hover zone and the
 * cursor for the nearer end; a click fixes the zone and the end, and further moves add the
 * pointer's travel to that end. Drags and wheel turns pass through ValidateZone, which keeps the
 * ends ordered and in 0 to 127. Derived editors change the direction by overriding the point and
 * delta methods.
 */
#include "controls/CXFadeSmallCtrl.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "controls/CControlSurface.h"

CXFadeSmallCtrl::CXFadeSmallCtrl(CRect bounds) : CControl(bounds) { SetDoPopup(true); }

// Stores the ends unchecked: a reversed or too large pair stays until ValidateZone runs on the
// zone.
void CXFadeSmallCtrl::SetValue(unsigned char zone, unsigned char high, unsigned char low) {
  if (zone >= kZones) return;
  mZones[zone].high = high;
  mZones[zone].low = low;
}

void CXFadeSmallCtrl::SetSampleName(unsigned char zone, const char* name) {
  if (zone >= kZones) return;
  // Names come from the unit: at most 31 characters are kept.
  const size_t n = name ? strnlen(name, sizeof mZones[zone].sampleName - 1) : 0;
  // A null name clears the text; memcpy needs a valid pointer even for zero bytes.
  std::memcpy(mZones[zone].sampleName, name ? name : "", n);
  mZones[zone].sampleName[n] = 0;
}

zoneXFade* CXFadeSmallCtrl::GetZoneData(unsigned char zone) { return zone < kZones ? &mZones[zone] : nullptr; }

void CXFadeSmallCtrl::ValidateZone(unsigned char zone) {
  if (zone >= kZones) return;
  zoneXFade& z = mZones[zone];
  // The high end wins: 40 with a low of 60 becomes 40 to 40. Dragging high down therefore takes
  // low along, while low stops at high. Limiting afterwards keeps the order.
  if (z.high < z.low) z.low = z.high;
  z.high = static_cast<short>(std::clamp<int>(z.high, 0, 127));
  z.low = static_cast<short>(std::clamp<int>(z.low, 0, 127));
}

// Counts from 2 pixels above the bottom edge and may leave 0 to 127; with height 28, y 15 gives 11
// * 4.8, cut to 52.
int CXFadeSmallCtrl::PointToValue(CPoint local) { return static_cast<int>((mBounds.Height() - local.y - 2) * 4.8); }

int CXFadeSmallCtrl::PointToZone(CPoint local) {
  // Each 5-pixel bar gets one pixel more on either side: zone 1 is drawn at x 11 to 15 and hit
  // from 10 to 16.
  const int x = local.x + 4;
  return std::clamp(x / 7 - 1, 0, kZones - 1);
}

bool CXFadeSmallCtrl::IsPointHigh(CPoint local) {
  if (mHoverZone < 0 || mHoverZone >= kZones) return false;
  const int v = PointToValue(local);
  const zoneXFade& z = mZones[mHoverZone];
  const int dh = std::abs(v - z.high), dl = std::abs(v - z.low);
  // When both ends are equal, a point at or above them takes high and one below takes low, so a
  // closed range can be opened either way.
  return dh < dl || (dh == dl && v >= z.high);
}

void CXFadeSmallCtrl::ChangeCursor(CPoint local) { ChangeCursor(IsPointHigh(local) ? kHighCursor : kLowCursor); }

bool CXFadeSmallCtrl::MoveHoverZone(int delta, bool both) {
  if (mHoverZone < 0 || mHoverZone >= kZones || delta == 0) return false;
  zoneXFade& z = mZones[mHoverZone];
  const zoneXFade before = z;
  // The wide limit keeps the sum inside a short; ValidateZone then brings it to the velocity
  // range.
  if (both || mDragHigh) z.high = static_cast<short>(std::clamp(z.high + delta, -1000, 1000));
  if (both || !mDragHigh) z.low = static_cast<short>(std::clamp(z.low + delta, -1000, 1000));
  ValidateZone(static_cast<unsigned char>(mHoverZone));
  // Compared after validation, so pushing against a limit counts as no change.
  return z.high != before.high || z.low != before.low;
}

void CXFadeSmallCtrl::OnLeftClick(UINT, CPoint point) {
  const CPoint local = ParentToLocal(point);
  mDragging = true;
  // Must come before IsPointHigh, which measures against the ends of mHoverZone.
  mHoverZone = static_cast<signed char>(PointToZone(local));
  mDragHigh = IsPointHigh(local);
  mLast = point;
}

void CXFadeSmallCtrl::OnMouseMove(UINT, CPoint point) {
  const CPoint local = ParentToLocal(point);
  if (mDragging) {
    MoveHoverZone(DragDelta(mLast, point), false);
  } else {
    mHoverZone = static_cast<signed char>(PointToZone(local));
    ChangeCursor(local);
  }
  Redraw();
  mLast = point;
}

void CXFadeSmallCtrl::OnLeftButtonUp(CPoint) {
  SendValueToParent(0);
  mDragging = false;
}

void CXFadeSmallCtrl::OnMouseLeave() {
  mHoverZone = -1;
  CControl::OnMouseLeave();
}

void CXFadeSmallCtrl::OnMouseWheel(UINT, short delta, CPoint point) {
  if (mHoverZone < 0 || mHoverZone >= kZones) return;
  const bool high = IsPointHigh(ParentToLocal(point));
  zoneXFade& z = mZones[mHoverZone];
  // A notch away from the user lowers the end.
  if (high) z.high = static_cast<short>(z.high - delta / 120);
  else z.low = static_cast<short>(z.low - delta / 120);
  ValidateZone(static_cast<unsigned char>(mHoverZone));
  ShowValueInPopup();
  SendValueToParent(0);
  Redraw();
}

void CXFadeSmallCtrl::GetValueString(char* out) {
  if (!out) return;
  if (mHoverZone < 0 || mHoverZone >= kZones) {
    std::snprintf(out, kValueTextSize, "%s", mValueText);
    return;
  }
  const zoneXFade& z = mZones[mHoverZone];
  if (z.high < z.low) std::snprintf(out, kValueTextSize, "Invalid Zone");
  else std::snprintf(out, kValueTextSize, "(Zone %d) %d - %d", mHoverZone + 1, z.low, z.high);
}

void CXFadeSmallCtrl::OnPaint(CDC* dc) {
  if (!dc) return;
  const int h = mBounds.Height();
  for (int k = 0; k < kZones; ++k) {
    const int x = mBounds.left + 4 + 7 * k;
    dc->FillSolidRect(CRect(x, mBounds.top, x + 5, mBounds.bottom), 0xA0A0A0);
    const int top = mBounds.top + h - static_cast<int>(mZones[k].high * 0.208333);
    int bottom = mBounds.top + h - static_cast<int>(mZones[k].low * 0.208333);
    // Equal ends, or ends that round to the same pixel, still show as a line one pixel high.
    if (bottom <= top) bottom = top + 1;
    dc->FillSolidRect(CRect(x, top, x + 5, bottom), k == mHoverZone ? RGB(255, 0, 0) : COLORREF(0x660000));
  }
}
