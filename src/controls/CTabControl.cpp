/*
 * Draws a scrollable row of numbered tabs from one strip picture and turns mouse input into
 * selection, scrolling or the start of a drag. A left click resolves to a tab or an end button: a
 * tab is selected, reported to the surface and armed for dragging, while a button takes one step
 * and starts a repeat timer in the view. Timer ticks repeat that step until the mouse button goes
 * up. Painting and hit testing share mFirst and mTabWidth, and nothing is painted until PostInit
 * has loaded the strip.
 */
#include "controls/CTabControl.h"

#include <algorithm>
#include <cstdio>

#include "controls/CBitmapManager.h"
#include "controls/CComCtrls.h"
#include "controls/CControlSurface.h"
#include "controls/CDIB.h"
#include "controls/CFontManager.h"
#include "controls/CSurfaceContainer.h"

namespace {
constexpr int kDragSlack = 3;  // the drag starts once the pointer leaves click +- 3 pixels
}

CTabControl::CTabControl(CRect bounds) : CControl(bounds) {
  mSelected[0] = true;
  SetDoPopup(false);
}

CTabControl::~CTabControl() {
  StopScrolling();
  ReleaseStrip();
}

void CTabControl::ReleaseStrip() {
  if (mpStrip) CComCtrls::GetBitmapManager()->DeleteBitmap(mpStrip);
  mpStrip = nullptr;
}

void CTabControl::StopScrolling() {
  // The repeat timer belongs to the view; it must not outlive the scroll that started it.
  if (mScrollState != 0)
    if (CSurfaceContainer* c = GetContainer()) c->KillTimer(kScrollTimer);
  // Zero makes OnTimer ignore a late tick and lets OnLeftClick accept the next press.
  mScrollState = 0;
}

void CTabControl::PostInit() {
  ReleaseStrip();
  if (mpSurface && GetContainer())
    mpStrip = CComCtrls::GetBitmapManager()->CreateBitmap(kStripBitmap, GetResourceHandle(), false);
}

void CTabControl::OnResourceHandleChange() {
  ReleaseStrip();
  PostInit();
}

short CTabControl::TabAt(CPoint point, int slotLeft, int rightLimit) const {
  const int x = ParentToLocal(point).x;
  if (x < slotLeft) return kLeftButton;
  if (x > rightLimit) return kRightButton;
  // The quotient is the visible slot, and mFirst turns it into a tab: with slotLeft 10, width 28
  // and mFirst 5, x = 70 gives 60 / 28 = 2, so tab 7. The max prevents division by a zero width.
  return static_cast<short>((x - slotLeft) / std::max<int>(mTabWidth, 1) + mFirst);
}

short CTabControl::PointToTab(CPoint point) { return TabAt(point, 10, 738); }

void CTabControl::SelectTab(short pos, bool clearOthers, bool notify) {
  // A negative position would flag a byte before the table.
  if (pos < 0 || pos >= mNumTabs) return;
  if (clearOthers) std::fill(std::begin(mSelected), std::end(mSelected), false);
  mSelected[pos] = true;
  // Scrolls just far enough to show the tab: with mFirst 0 and 26 slots, selecting 30 gives mFirst
  // 5, so tabs 5 to 30 show.
  if (pos >= mFirst + mVisibleTabs) mFirst = static_cast<short>(pos - mVisibleTabs + 1);
  else if (pos < mFirst) mFirst = pos;
  Redraw();
  if (notify) SendValueToParent(pos);
}

void CTabControl::Scroll(short direction) {
  mPage = (CSurfaceContainer::LastKeyFlags() & MK_SHIFT) != 0;
  const int step = mPage ? std::max(mTabWidth - 1, 1) : 1;
  int first = mFirst;
  if (direction == kLeftButton) first -= step;
  else if (direction == kRightButton) first += step;
  // The sum is kept in int, so a step may pass either end before it is clamped.
  mFirst = static_cast<short>(std::clamp(first, 0, static_cast<int>(mMaxFirst)));
}

void CTabControl::OnTimer(UINT id) {
  if (id != kScrollTimer || mScrollState == 0) return;
  Scroll(mScrollState);
  Redraw();
}

void CTabControl::OnLeftClick(UINT, CPoint point) {
  if (mScrollState != 0) return;
  mDragArmed = false;
  const short pos = PointToTab(point);
  if (pos >= 0 && pos < mNumTabs) {
    SelectTab(pos, true, true);
    // The + 1 is there because PtInRect leaves out the right and bottom edges: a click at x = 100
    // accepts 97 to 103.
    mDragRect = CRect(point.x - kDragSlack, point.y - kDragSlack, point.x + kDragSlack + 1, point.y + kDragSlack + 1);
    mDragIndex = static_cast<unsigned short>(pos);
    mDragArmed = true;
  } else if (pos == kLeftButton || pos == kRightButton) {
    mScrollState = pos;
    // The first step comes at once; the timer adds another every 100 ms while the button is held.
    Scroll(pos);
    Redraw();
    if (CSurfaceContainer* c = GetContainer()) c->SetTimer(100, kScrollTimer);
  }
}

void CTabControl::OnLeftDblClick(UINT, CPoint) {}

void CTabControl::OnLeftButtonUp(CPoint) {
  StopScrolling();
  if (CSurfaceContainer* c = GetContainer()) c->KillTimer(kScrollTimer);
  mDragArmed = false;
  Redraw();
}

void CTabControl::OnMouseMove(UINT, CPoint point) {
  if (!mDragArmed || mDragRect.PtInRect(point)) return;
  // Disarmed before reporting, so one click sends -1 at most once; mDragIndex still names the
  // clicked tab.
  mDragArmed = false;
  mDragOver = -1;
  SendValueToParent(-1);
}

bool CTabControl::WantsRightClick() { return false; }

void CTabControl::SendValueToParent(int value) {
  if (mpSurface) mpSurface->OnControlChange(mID, value);
  ShowValueInPopup();
  mLastValue = value;
}

void CTabControl::OnDragOver(CPoint point) {
  const short tab = PointToTab(point);
  if (tab == mDragOver) {
    mDragOver = -1;
    return;
  }
  mDragOver = tab;
  Redraw();
}

void CTabControl::SetNumTabs(unsigned short count) {
  // A count above kMaxTabs would let SelectTab write past mSelected.
  if (count < 1 || count > kMaxTabs) return;
  mNumTabs = count;
  Redraw();
}

void CTabControl::SetEditAll(bool all) {
  mEditAll = all;
  Redraw();
}

void CTabControl::SetTabWidth(unsigned char width) { mTabWidth = width; }
void CTabControl::SetNumTabsInCtrl(unsigned char count) { mVisibleTabs = count; }

void CTabControl::OnPaint(CDC* dc) {
  CFontManager* fonts = CComCtrls::GetFontManager();
  // The leading 10 is slotLeft and must equal the one in PointToTab, or clicks would land beside
  // the drawn tabs.
  PaintStrip(dc, Look{10, 9, 67, 85, 9, 58, 75, 29, false, false, fonts->Get9Point(), CPoint(3, 2), CPoint(2, 1)});
}

void CTabControl::PaintStrip(CDC* dc, const Look& look) {
  if (!dc || !mpStrip) return;
  CSurfaceContainer* c = GetContainer();
  const int h = mBounds.Height();
  mpStrip->Draw(dc, mBounds.left, mBounds.top, mScrollState == kLeftButton ? look.leftHeldX : look.leftX, 0, look.leftW,
                h);
  const int w = mTabWidth;
  int x = mBounds.left + look.slotLeft;
  CFontManager* fonts = CComCtrls::GetFontManager();
  for (int i = 0; i < mVisibleTabs; ++i, x += w) {
    const int tab = mFirst + i;
    const bool selected = IsSelected(tab);
    if (selected && look.selectedLower) mpStrip->Draw(dc, x, mBounds.top + 1, look.selectedX, 0, w, h - 1);
    else mpStrip->Draw(dc, x, mBounds.top, selected ? look.selectedX : 0, 0, w, h);
    // Slots past the last tab keep their picture but get no number.
    if (tab >= mNumTabs || !c) continue;
    char text[16];
    std::snprintf(text, sizeof text, "%d", look.zeroBased ? tab : tab + 1);
    const COLORREF colour = (mEditAll || mDragOver == tab || selected) ? RGB(255, 0, 0) : RGB(0, 0, 0);
    const CPoint inset = selected ? look.selectedInset : look.plainInset;
    CFont* font = selected ? look.selectedFont : fonts->Get9Point();
    c->DrawLabel(dc, CRect(x + inset.x, mBounds.top + inset.y, x + w, mBounds.bottom), text, font, 0, colour, 1, 0,
                 false, false);
  }
  // After the loop x lies just past the last slot, by default 10 + 26 * 28 = 738 from the left
  // edge.
  mpStrip->Draw(dc, x, mBounds.top, mScrollState == kRightButton ? look.rightHeldX : look.rightX, 0, look.rightW, h);
}
