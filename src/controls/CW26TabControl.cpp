/*
 * Fits the shared tab strip to a narrower layout by giving the base class its sizes, click range
 * and look; drawing and hit testing stay there.
 */
#include "controls/CW26TabControl.h"

#include "controls/CComCtrls.h"
#include "controls/CFontManager.h"

namespace {
constexpr UINT kHandCursor = 2000;
}

CW26TabControl::CW26TabControl(CRect bounds) : CTabControl(bounds) {
  mTabWidth = 25;
  mVisibleTabs = 30;
  // With 30 tabs in sight, first index 98 puts index 127 last (98 + 29).
  mMaxFirst = 98;
}

short CW26TabControl::PointToTab(CPoint point) { return TabAt(point, 6, 756); }

void CW26TabControl::OnMouseEnter() {
  ChangeCursor(kHandCursor);
  CTabControl::OnMouseEnter();
}

void CW26TabControl::SetZeroBased(bool zeroBased) {
  mZeroBased = zeroBased;
  Redraw();
}

void CW26TabControl::OnPaint(CDC* dc) {
  CFontManager* fonts = CComCtrls::GetFontManager();
  PaintStrip(dc,
             Look{6, 8, 62, 80, 9, 53, 71, 26, true, mZeroBased, fonts->GetSmallArial(), CPoint(2, 2), CPoint(2, 1)});
}
