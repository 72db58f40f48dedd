/*
 * Creates a program editor page whose number selects the background bitmap; the page keeps its
 * program and number.
 */
#include "CW26ProgramPage.h"

#include "CButtonBase.h"

namespace VELMO_NS {

UINT CW26ProgramPage::BackgroundOf(int page) {
  switch (page) {
    case kZonePage: return 13806;
    case kFilterPage: return 13807;
    case kEnvelopePage: return 13804;
    case kLfoPage: return 13805;
    case kModMatrixPage: return 13808;
    default: return 0;
  }
}

// A background of 0 marks an unknown page number and gives null, so callers must check the result.
// Known pages share one rectangle, 707 wide (767 - 60) and 270 high (449 - 179).
CW26ProgramPage* CW26ProgramPage::Create(int page, CSurfaceContainer* view, CProgram* program) {
  const UINT background = BackgroundOf(page);
  if (!background) return nullptr;
  return new CW26ProgramPage(view, CRect(60, 179, 767, 449), background, program, page);
}

CW26ProgramPage::CW26ProgramPage(CSurfaceContainer* view, CRect bounds, UINT bitmapId, CProgram* program, int page)
    : CControlSurface(view, bounds, bitmapId, false), mpProgram(program), mPage(page) {}

bool CW26ProgramPage::CreateControls() {
  AddControl(new CPushButton(CRect(-20, -20, -19, -19), 0, true));  // takes id 0, off the page
  return true;
}

}  // namespace VELMO_NS
