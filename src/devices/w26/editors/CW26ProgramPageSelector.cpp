/*
 * Turns a click on a page button into a page change. The button's id serves directly as the page
 * number, so OnControlChange only checks its range and passes it to SetPage, which sets the lights
 * and calls the editor frame.
 */
#include "editors/CW26ProgramPageSelector.h"

#include "controls/CAniPushButton.h"
#include "controls/CButtonBase.h"
#include "controls/CSurfaceContainer.h"
#include "editors/CW26ProgramEditorFrame.h"
#include "editors/CW26ProgramPage.h"

namespace VELMO_NS {

CW26ProgramPageSelector::CW26ProgramPageSelector(CSurfaceContainer* view, CRect bounds, UINT bitmapId,
                                                 CProgram* program)
    : CControlSurface(view, bounds, bitmapId, true), mpProgram(program) {}

bool CW26ProgramPageSelector::CreateControls() {
  // Takes id 0, so that the buttons added next get the ids 1 to 5, equal to their page numbers.
  AddControl(new CPushButton(CRect(-20, -20, -19, -19), 0, true));
  for (int page = 0; page < CW26ProgramPage::kPageCount; ++page)
    AddControl(new CAniPushButton(CRect(21, 17 + 36 * page, 39, 43 + 36 * page), kButtonBitmap, 18, true, true));
  return true;
}

void CW26ProgramPageSelector::OnControlChange(UINT id, int) {
  if (id < 1 || id > UINT(CW26ProgramPage::kPageCount)) return;
  mPage = int(id);
  SetPage(mPage);
}

void CW26ProgramPageSelector::SetPage(int page) {
  // The clicked button is set too, because a click on the lit one may have switched it off.
  for (int i = 1; i <= CW26ProgramPage::kPageCount; ++i)
    if (CControl* c = GetControl(i)) c->SetValue(i == page ? 1 : 0);
  if (auto* frame = mpContainer ? dynamic_cast<CW26ProgramEditorFrame*>(mpContainer->GetFrame()) : nullptr)
    frame->ShowPage(page);
}

}  // namespace VELMO_NS
