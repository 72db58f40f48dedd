/*
 * Shows the control's mapped string as a yellow label and, on a left click, opens the value edit
 * box over the control's own bounds, closing it once the edit completes.
 */
#include "controls/CTypeInCtrl.h"

#include "controls/CComCtrls.h"
#include "controls/CFontManager.h"
#include "controls/CSurfaceContainer.h"

CTypeInCtrl::CTypeInCtrl(CRect bounds) : CControl(bounds) { SetDoPopup(true); }

void CTypeInCtrl::OnPaint(CDC* dc) {
  CSurfaceContainer* view = GetContainer();
  CFontManager* fonts = CComCtrls::GetFontManager();
  // DrawLabel belongs to the view, so nothing is painted without one.
  if (!dc || !view || !fonts) return;
  view->DrawLabel(dc, mBounds, GetMappedString(), fonts->GetSmallArial(), 0, RGB(255, 255, 0), 1, 0, false, false);
}

void CTypeInCtrl::OnLeftClick(UINT, CPoint) { OpenValueEdit(mBounds, false); }

void CTypeInCtrl::OnLeftButtonUp(CPoint) {}

void CTypeInCtrl::OnEditComplete(UINT) { CloseValueEdit(); }
