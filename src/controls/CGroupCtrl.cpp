/*
 * Turns the height of a click in the column into a group number, keeps it in mGroup and draws the
 * matching slice of a bitmap. A click runs through ClickRow, which toggles the group and passes it
 * to SendValueToParent; values from outside enter by SetValue or UpdateFromParameter and are not
 * sent back. The bitmap comes from the shared manager in PostInit and is given back by
 * ReleaseBitmap; until the control has a surface and a container there is none, and OnPaint draws
 * nothing.
 */
#include "controls/CGroupCtrl.h"

#include <algorithm>
#include <cstdio>

#include "controls/CBitmapManager.h"
#include "controls/CComCtrls.h"
#include "controls/CControlSurface.h"
#include "controls/CDIB.h"
#include "framework/CIntParameter.h"

namespace {
constexpr UINT kHandCursor = 2000;
}

CGroupCtrl::CGroupCtrl(CRect bounds) : CControl(bounds) { SetDoPopup(true); }

CGroupCtrl::~CGroupCtrl() { ReleaseBitmap(); }

void CGroupCtrl::ReleaseBitmap() {
  if (mpBitmap) CComCtrls::GetBitmapManager()->DeleteBitmap(mpBitmap);
  mpBitmap = nullptr;
}

void CGroupCtrl::PostInit() {
  ReleaseBitmap();
  if (mpSurface && GetContainer())
    mpBitmap = CComCtrls::GetBitmapManager()->CreateBitmap(kBitmap, GetResourceHandle(), false);
}

void CGroupCtrl::OnResourceHandleChange() {
  ReleaseBitmap();
  PostInit();
}

void CGroupCtrl::OnMouseEnter() {
  ChangeCursor(kHandCursor);
  CControl::OnMouseEnter();
}

void CGroupCtrl::ClickRow(int row) {
  // Above the column is the first row; below it the last.
  row = std::clamp(row, 0, static_cast<int>(kLastGroup));
  // With group 3 shown, a click on row 3 gives -1 and a click on row 5 gives 5.
  mGroup = (row == mGroup) ? kNoGroup : static_cast<short>(row);
  SendValueToParent(mGroup);
  Redraw();
}

void CGroupCtrl::OnLeftClick(UINT, CPoint point) { ClickRow(ParentToLocal(point).y / 15); }

void CGroupCtrl::SendValueToParent(int value) {
  // The parameter has no negative value for "none", so the number moves up by one: -1 is written
  // as 0 and 7 as 8.
  if (mpParameter) mpParameter->SetIntValue(static_cast<uint32_t>(value + 1), 1, 1);
  else if (mpSurface) mpSurface->OnControlChange(mID, value);
  ShowValueInPopup();
  mLastValue = value;
}

void CGroupCtrl::SetValue(int value) {
  // A group number from a unit that is not one of the eight shows no group.
  mGroup = (value >= 0 && value <= kLastGroup) ? static_cast<short>(value) : kNoGroup;
  Redraw();
}

void CGroupCtrl::UpdateFromParameter() {
  if (!mpParameter) return;
  // The low byte alone holds the group: 0 becomes -1, and a byte such as 200 becomes 199, which
  // SetValue turns into no group.
  const int lowByte = static_cast<int>(mpParameter->GetParamVal().Get32bits() & 0xFF);
  SetValue(lowByte - 1);
  ShowValueInPopup();
}

void CGroupCtrl::GetValueString(char* out) {
  if (!out) return;
  if (mGroup < 0) std::snprintf(out, kValueTextSize, "No Group");
  else std::snprintf(out, kValueTextSize, "Grp %d", mGroup + 1);
}

void CGroupCtrl::OnPaint(CDC* dc) {
  if (!dc || !mpBitmap || mGroup < 0) return;
  // Source and target use the same row offset: group 2 is copied from 30 pixels down the bitmap to
  // 30 pixels down the column.
  mpBitmap->Draw(dc, mBounds.left + 1, mBounds.top + mGroup * 15, 0, mGroup * 15, mBounds.Width(), 15);
}

void CAlphaGroupCtrl::OnLeftClick(UINT, CPoint point) { ClickRow(ParentToLocal(point).y / 16); }

void CAlphaGroupCtrl::OnPaint(CDC* dc) {
  if (!dc || !mpBitmap) return;
  // The background lies at x 16 of the bitmap and covers eight rows of 16 pixels; the selected
  // rows lie at x 0 and go on top.
  mpBitmap->Draw(dc, mBounds.left, mBounds.top, 16, 0, 16, 128);
  if (mGroup < 0) return;
  mpBitmap->Draw(dc, mBounds.left, mBounds.top + mGroup * 16, 0, mGroup * 16, mBounds.Width(), 15);
}
