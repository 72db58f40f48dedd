/*
 * Builds the program editor's pages by number and gives them the lookups they share. A page adds
 * its controls through AddNamed, which records parameter name, instance and control; Control,
 * NameOf and Bind then search that record, so bindings do not depend on the order of ids.
 * Parameters are looked up in the current keygroup's lists at the time of each call, and a missing
 * program, keygroup, list or parameter passes down the chain as null.
 */
#include "editors/CW26ProgramPage.h"

#include "controls/CButtonBase.h"
#include "controls/CControl.h"
#include "controls/CDIB.h"
#include "model/CKeygroupData.h"
#include "model/CProgram.h"
#include "model/CProgramData.h"
#include "controls/CSurfaceContainer.h"
#include "editors/CW26ProgramEnvelopePage.h"
#include "editors/CW26ProgramFilterPage.h"
#include "editors/CW26ProgramLfoPage.h"
#include "editors/CW26ProgramModMatrixPage.h"
#include "editors/CW26ProgramZonePage.h"
#include "framework/CIntParameter.h"
#include "framework/CParameterList.h"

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

// The zero from BackgroundOf is the test for an unknown page number, so a new page needs its case
// there as well as in the switch below. The pages lie over one another in the same 707 by 270
// area.
CW26ProgramPage* CW26ProgramPage::Create(int page, CSurfaceContainer* view, CProgram* program) {
  const UINT background = BackgroundOf(page);
  if (!background) return nullptr;
  const CRect area(60, 179, 767, 449);
  switch (page) {
    case kZonePage: return new CW26ProgramZonePage(view, area, background, program);
    case kFilterPage: return new CW26ProgramFilterPage(view, area, background, program);
    case kEnvelopePage: return new CW26ProgramEnvelopePage(view, area, background, program);
    case kLfoPage: return new CW26ProgramLfoPage(view, area, background, program);
    case kModMatrixPage: return new CW26ProgramModMatrixPage(view, area, background, program);
    default: return nullptr;
  }
}

CW26ProgramPage::CW26ProgramPage(CSurfaceContainer* view, CRect bounds, UINT bitmapId, CProgram* program, int page)
    : CControlSurface(view, bounds, bitmapId, false), mpProgram(program), mPage(page) {}

bool CW26ProgramPage::CreateControls() {
  AddControl(new CPushButton(CRect(-20, -20, -19, -19), 0, true));  // takes id 0, off the page
  return true;
}

CKeygroupData* CW26ProgramPage::CurrentKeygroup() const {
  CProgramData* data = mpProgram ? mpProgram->GetProgramData() : nullptr;
  return data ? data->GetKeygroup(CProgramData::kCurrent) : nullptr;
}

CParameterList* CW26ProgramPage::KeygroupList(unsigned id) const {
  CKeygroupData* keygroup = CurrentKeygroup();
  return keygroup ? keygroup->GetParamList(ParamListID(id)) : nullptr;
}

CIntParameter* CW26ProgramPage::Find(CParameterList* list, EW26Param param) {
  return list ? CIntParameter::FindParameterByID(list->GetParameterList(), kSection, ItemOf(param)) : nullptr;
}

// A null control is not recorded, which is why Control and NameOf can use the recorded pointers
// without a check.
int CW26ProgramPage::AddNamed(CControl* control, EW26Param param, int instance) {
  const int id = AddControl(control);
  if (control) mNamed.push_back({param, instance, control});
  return id;
}

CControl* CW26ProgramPage::Control(EW26Param param, int instance) const {
  for (const SNamed& n : mNamed)
    if (n.param == param && n.instance == instance) return n.control;
  return nullptr;
}

// `param` and `instance` are written only when the answer is true; the caller's values stay
// otherwise.
bool CW26ProgramPage::NameOf(UINT id, EW26Param& param, int& instance) const {
  if (id == 0) return false;
  for (const SNamed& n : mNamed)
    if (n.control->GetID() == id) {
      param = n.param;
      instance = n.instance;
      return true;
    }
  return false;
}

// The parameter is answered even when no control carries the name. When the parameter is missing,
// the control keeps the binding it had.
CIntParameter* CW26ProgramPage::Bind(EW26Param param, CParameterList* list, int instance) {
  CIntParameter* p = Find(list, param);
  CControl* c = Control(param, instance);
  if (p && c) c->SetParameter(p, list);
  return p;
}

void CW26ProgramPage::RereadAll() {
  for (CControl* c : mControls)
    if (c) c->UpdateFromParameter();
}

// Each call with false needs a later call with true, or the whole editor view stays frozen. The
// one Redraw at the end stands for the repaints held back in between.
void CW26ProgramPage::SetRedraw(bool on) {
  if (mpContainer) mpContainer->setUpdatesEnabled(on);
  if (on) Redraw();
}

// Draws one pixel column at a time, always from the same source column. `area` is relative to the
// surface and the target is not: for a page at (60, 179), an area starting at (12, 45) is painted
// from (72, 224).
void CW26ProgramPage::ClearToPanel(CDC* dc, const CRect& area, int plainColumn) {
  CDIB* background = GetBackground();
  if (!dc || !background) return;
  for (int x = area.left; x < area.right; ++x)
    background->Draw(dc, mBounds.left + x, mBounds.top + area.top, plainColumn, area.top, 1, area.Height());
}

}  // namespace VELMO_NS
