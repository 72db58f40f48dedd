/*
 * Drives the editor pages from tables: CreateControls makes a control for each row and records its
 * id in mIds, which runs parallel to mRows. UpdateFromNode carries stored values to the controls,
 * and OnControlChange finds the row of a changed control and writes its value back. The mUpdating
 * flag keeps the first path from setting off the second. Custom rows go to the virtual hooks that
 * a derived page overrides.
 */
#include "editors/CK34ProgramPage.h"

#include <QWidget>
#include <cstdio>

#include "controls/CDIB.h"

#include "controls/CAniPushButton.h"
#include "controls/CButtonBase.h"
#include "controls/CCombo.h"
#include "model/CKeygroupData.h"
#include "controls/CPotControl.h"
#include "model/CProgram.h"
#include "model/CProgramData.h"
#include "controls/CSurfaceContainer.h"

namespace VELMO_NS {

// The position is the stored source number, for example 5 for "VEL"; the pages' rows repeat the
// count of 15 by hand.
const char* const sModSourceNames[15] = {"NONE", "WHEEL", "BEND", "AFT",   "EXT",    "VEL",   "KBD", "LFO1",
                                         "LFO2", "A EG",  "F EG", "AX EG", "!WHEEL", "!BEND", "!EXT"};

void CPageCombo::SetValue(int value) {
  // A negative value becomes mCount, one past the last entry, so it shows as "?"; with 15 entries
  // -1 is held as 15. A value above the list is kept as it is.
  mSelection = value < 0 ? mCount : static_cast<unsigned>(value);
  Redraw();
}

void CPageCombo::OnPaint(CDC* dc) {
  if (!ShowsUnknown()) return CCombo::OnPaint(dc);
  if (!dc || !mEnabled) return;
  if (mpBitmap) mpBitmap->Draw(dc, mBounds.left, mBounds.top, 0, 0, mBounds.Width(), mBounds.Height());
  DrawEntry(dc, "?");
}

void CPageCombo::GetValueString(char* out) {
  if (!ShowsUnknown()) return CCombo::GetValueString(out);
  if (out) std::snprintf(out, kValueTextSize, "?");
}

void CPageCombo::OnMouseWheel(UINT, short delta, CPoint) {
  // The list's own selection rule: a step past either end keeps the entry shown. A combo
  // showing "?" holds a value above its list: a step down lands on the last entry, a step up
  // has no entry to land on and sends nothing.
  const bool down = delta / 120 >= 0;
  if (ShowsUnknown()) {
    if (!down || mCount == 0) return;
    CCombo::SetValue(static_cast<int>(mCount) - 1);
  } else {
    const int sel = static_cast<int>(mSelection);
    // The base class is named because this class's own SetValue would turn the -1 of a step below
    // entry 0 into "?".
    CCombo::SetValue(down ? sel - 1 : sel + 1);
  }
  // Sends the entry the base class settled on, not the one asked for.
  SendValueToParent(static_cast<int>(mSelection));
  Redraw();
}

// Holds back painting while many controls change. The earlier state is remembered so that guards
// can nest: an inner one finds updates already off, leaves them off and does not redraw.
CPageRedrawGuard::CPageRedrawGuard(CControlSurface* surface) : mpSurface(surface) {
  if (CSurfaceContainer* view = surface->GetContainer()) {
    mWasEnabled = view->viewport()->updatesEnabled();
    view->viewport()->setUpdatesEnabled(false);
  }
}

CPageRedrawGuard::~CPageRedrawGuard() {
  if (CSurfaceContainer* view = mpSurface->GetContainer()) {
    view->viewport()->setUpdatesEnabled(mWasEnabled);
    if (mWasEnabled) mpSurface->Redraw();
  }
}

CK34ProgramPage::CK34ProgramPage(CSurfaceContainer* container, CRect rect, UINT bitmapId, CProgram* program,
                                 std::span<const SPageRow> rows, bool needsKeygroup)
    : CControlSurface(container, rect, bitmapId, true),
      mpProgram(program),
      mRows(rows),
      mNeedsKeygroup(needsKeygroup) {}

CProgramData* CK34ProgramPage::Data() const { return mpProgram ? mpProgram->GetProgramDataIfMade() : nullptr; }

CKeygroupData* CK34ProgramPage::CurrentKeygroup() const {
  CProgramData* data = Data();
  return data ? data->GetKeygroup(CProgramData::kCurrent) : nullptr;
}

bool CK34ProgramPage::CanShow() const { return Data() && (!mNeedsKeygroup || CurrentKeygroup()); }

const SPageRow* CK34ProgramPage::Row(UINT id) const {
  // 0 also marks rows without a control in mIds, so searching for it could return such a row.
  if (id == 0) return nullptr;
  for (size_t i = 0; i < mIds.size() && i < mRows.size(); ++i)
    if (mIds[i] == id) return &mRows[i];
  return nullptr;
}

// The row must be an element of mRows itself, not a copy, as its index comes from its address.
// Before CreateControls has run the answer is 0.
UINT CK34ProgramPage::IdOf(const SPageRow& row) const {
  const auto i = static_cast<size_t>(&row - mRows.data());
  return i < mIds.size() ? mIds[i] : 0;
}

CControl* CK34ProgramPage::Control(EK34Param param) {
  // Several rows may have no parameter, so kNone cannot name one.
  if (param == EK34Param::kNone) return nullptr;
  for (const SPageRow& row : mRows)
    if (row.param == param) return GetControl(static_cast<int>(IdOf(row)));
  return nullptr;
}

CControl* CK34ProgramPage::Tagged(int tag) {
  if (tag == 0) return nullptr;
  for (const SPageRow& row : mRows)
    if (row.tag == tag) return GetControl(static_cast<int>(IdOf(row)));
  return nullptr;
}

CControl* CK34ProgramPage::MakeCustom(const SPageRow&) { return nullptr; }
void CK34ProgramPage::OnCustomChange(const SPageRow&, int) {}

// Must run after construction, since a call from the base constructor would not reach a derived
// page's MakeCustom.
bool CK34ProgramPage::CreateControls() {
  // Id 0 only takes the number 0: the first real control is id 1.
  AddControl(new CPushButton(CRect(-20, -20, -19, -19), 0, true));
  mIds.assign(mRows.size(), 0);
  for (size_t i = 0; i < mRows.size(); ++i) {
    const SPageRow& row = mRows[i];
    CControl* c = nullptr;
    switch (row.kind) {
      case EPageCtrl::kPot: c = new CPotControl(row.rect, row.low, row.high, kPotColours); break;
      case EPageCtrl::kPan: c = new CPanControl(row.rect, row.low, row.high, kPotColours); break;
      case EPageCtrl::kLevel: c = new CKeygroupLevControl(row.rect, row.low, row.high, kPotColours); break;
      case EPageCtrl::kCombo: {
        auto* combo = new CPageCombo(row.rect, const_cast<char**>(row.entries), row.count, row.comboFlag, 0);
        combo->SetBitmapID(kComboBitmap);
        c = combo;
        break;
      }
      case EPageCtrl::kButton: c = new CAniPushButton(row.rect, row.bitmap, row.frame, true, true); break;
      case EPageCtrl::kCustom: c = MakeCustom(row); break;
    }
    if (c) mIds[i] = static_cast<UINT>(AddControl(c));
  }
  UpdateFromNode();
  return true;
}

int CK34ProgramPage::Shown(const SPageRow& row) const {
  CProgramData* data = Data();
  if (!data) return 0;
  const int32_t v = data->Get(row.param, ZoneIndex());
  // Buttons count the other way round: a stored non-zero value shows as 0, and 0 shows as 1.
  if (row.kind == EPageCtrl::kButton) return v ? 0 : 1;
  return v;
}

void CK34ProgramPage::Send(const SPageRow& row, int value) {
  CProgramData* data = Data();
  if (!data) return;
  // Undoes the inversion made in Shown: a button value of 0 stores 1.
  if (row.kind == EPageCtrl::kButton) value = value ? 0 : 1;
  data->Set(row.param, value, ZoneIndex());
}

void CK34ProgramPage::UpdateFromNode() {
  CPageRedrawGuard guard(this);
  if (!CanShow()) return;
  // Only the outermost call clears the flag, so a nested update cannot reopen the way for writes
  // too early.
  const bool outer = !mUpdating;
  mUpdating = true;
  for (const SPageRow& row : mRows) {
    if (row.kind == EPageCtrl::kCustom || row.param == EK34Param::kNone) continue;
    if (CControl* c = GetControl(static_cast<int>(IdOf(row)))) c->SetValue(Shown(row));
  }
  UpdateCustom();
  if (outer) mUpdating = false;
}

void CK34ProgramPage::OnControlChange(UINT id, int value) {
  // Setting a control may report a change; without this test a mere refresh would write values
  // back into the program.
  if (mUpdating) return;
  const SPageRow* row = Row(id);
  if (!row) return;
  if (row->kind == EPageCtrl::kCustom) return OnCustomChange(*row, value);
  Send(*row, value);
}

}  // namespace VELMO_NS
