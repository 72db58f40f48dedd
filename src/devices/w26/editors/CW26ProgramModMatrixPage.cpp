/*
 * Shows a scrolling window of kLines rows onto the program's modulation matrix. firstRow is the
 * shared state: RowOfLine adds it to a line number to find the matrix row, and filling, editing
 * and label drawing go through that mapping. An edit is written to the matrix and then read back
 * into the control, so the line shows what was kept. The scroll buttons move firstRow through
 * OnTimer, which refills the lines.
 */
#include "editors/CW26ProgramModMatrixPage.h"

#include <algorithm>
#include <cstdio>

#include "controls/CButtonBase.h"
#include "controls/CCombo.h"
#include "controls/CComCtrls.h"
#include "controls/CEditCtrl.h"
#include "controls/CFontManager.h"
#include "model/CModMatrixData.h"
#include "model/CProgram.h"
#include "controls/CStripPotControl.h"
#include "controls/CSurfaceContainer.h"

namespace VELMO_NS {

namespace {

// The names of a catalogue as combo items; a name the unit did not give shows its number.
void MakeItems(const CModMatrixData* m, bool sources, std::vector<std::string>& names, std::vector<char*>& items) {
  // Both lists are emptied first, so a null matrix yields a combo without items.
  names.clear();
  items.clear();
  if (!m) return;
  const unsigned count = sources ? m->GetNumSources() : m->GetNumDestinations();
  names.reserve(count);
  for (unsigned i = 0; i < count; ++i) {
    const std::string* name = sources ? m->GetSourceName(static_cast<unsigned short>(i))
                                      : m->GetDestinationName(static_cast<unsigned short>(i));
    // A missing name still takes its place, for example "#7" at index 7, so the combo position
    // stays equal to the source or destination number.
    names.push_back(name ? *name : "#" + std::to_string(i));
  }
  // Pointers are taken only once the names are complete, because adding a string could move the
  // earlier ones. The items point into names, which must stay unchanged while they are in use.
  for (std::string& n : names) items.push_back(n.data());
}

}  // namespace

CW26ProgramModMatrixPage::CW26ProgramModMatrixPage(CSurfaceContainer* view, CRect bounds, UINT bitmapId,
                                                   CProgram* program)
    : CW26ProgramPage(view, bounds, bitmapId, program, kModMatrixPage),
      matrix(program ? program->GetModMatrix() : nullptr) {}

// The timers are set on the container, not on the page, so a page destroyed in mid-scroll would
// leave them running.
CW26ProgramModMatrixPage::~CW26ProgramModMatrixPage() { StopScrolling(); }

void CW26ProgramModMatrixPage::StopScrolling() {
  if (!mpContainer) return;
  mpContainer->KillTimer(kTimerUp);
  mpContainer->KillTimer(kTimerDown);
}

// Compares addresses without reading through the remembered pointer. Callers get null as well when
// the program has moved to another matrix, and then treat the page as having no rows.
CModMatrixData* CW26ProgramModMatrixPage::Matrix() const {
  // The program's own matrix: never one it has since let go.
  return mpProgram && mpProgram->GetModMatrix() == matrix ? matrix : nullptr;
}

int CW26ProgramModMatrixPage::RowCount() const {
  const CModMatrixData* m = Matrix();
  return m ? m->GetNumRows() : 0;
}

int CW26ProgramModMatrixPage::RowOfLine(int line) const {
  const int row = firstRow + line;
  return line >= 0 && line < kLines && row < RowCount() ? row : -1;
}

bool CW26ProgramModMatrixPage::CreateControls() {
  CW26ProgramPage::CreateControls();
  AddControl(new CAlphaPushButton(CRect(17, 28, 37, 43), 13881, true));    // scroll up
  AddControl(new CAlphaPushButton(CRect(17, 240, 37, 255), 13882, true));  // scroll down
  // The item lists must be filled before the loop, as the combos receive their data pointer and
  // size. They are members so that the text outlives this call.
  MakeItems(matrix, true, mSourceNames, mSourceItems);
  MakeItems(matrix, false, mDestinationNames, mDestinationItems);
  for (int k = 0; k < kLines; ++k) {
    const int y = 63 + 25 * k;
    auto* source = new CCombo(CRect(44, y - 15, 156, y), mSourceItems.data(), unsigned(mSourceItems.size()), false, 0);
    AddControl(source);
    source->SetOwnerDrawn(false);
    AddControl(new CStripPotControl(CRect(180, y - 22, 206, y + 5), -100, 100, 13906, 35,
                                    CRect(208, y - 16, 238, y - 1), true, 0));
    auto* destination =
        new CCombo(CRect(261, y - 15, 373, y), mDestinationItems.data(), unsigned(mDestinationItems.size()), false, 0);
    AddControl(destination);
    destination->SetOwnerDrawn(false);
    auto* controller = new CEditCtrl(CRect(156, y - 16, 183, y - 1), true, 0, true);
    AddControl(controller);
    controller->SetBitmapID(13890);
    controller->SetMinMax(0, 127);
  }
  UpdateFromNode();
  return true;
}

// Only a source that uses a controller number gets an editable field. The source is read from the
// matrix, so call this after a new one has been written.
void CW26ProgramModMatrixPage::UpdateControllerField(int line, int row) {
  CControl* field = GetControl(int(LineControl(line, kController)));
  const CModMatrixData* m = Matrix();
  if (field && m && row >= 0) field->Enable(UsesController(m->GetSource(static_cast<unsigned char>(row))));
}

void CW26ProgramModMatrixPage::UpdateFromNode() {
  const CModMatrixData* m = Matrix();
  if (!m) {
    // Without a matrix no line has a row.
    for (int k = 0; k < kLines; ++k)
      for (UINT w : {kSource, kAmount, kDestination, kController})
        if (CControl* c = GetControl(int(LineControl(k, w)))) c->Enable(false);
    return;
  }
  SetRedraw(false);
  // The matrix may have fewer rows than before. When it has fewer than kLines, the upper limit is
  // 0 and the window starts at the first row.
  firstRow = std::clamp(firstRow, 0, std::max(0, RowCount() - kLines));
  for (int k = 0; k < kLines; ++k) {
    const int row = RowOfLine(k);
    for (UINT w : {kSource, kAmount, kDestination, kController})
      if (CControl* c = GetControl(int(LineControl(k, w)))) c->Enable(row >= 0);
    if (row < 0) continue;  // a line without a row shows nothing and sends nothing
    const auto r = static_cast<unsigned char>(row);
    if (CControl* c = GetControl(int(LineControl(k, kSource)))) c->SetValue(int(m->GetSource(r)));
    if (CControl* c = GetControl(int(LineControl(k, kDestination)))) c->SetValue(int(m->GetDestination(r)));
    if (CControl* c = GetControl(int(LineControl(k, kAmount)))) c->SetValue(int(m->GetAmount(r, 0)));
    if (CControl* c = GetControl(int(LineControl(k, kController)))) c->SetValue(int(m->GetSourceController(r)));
    // Must follow the loop above, which enables the controller field for any line with a row,
    // whatever its source.
    UpdateControllerField(k, row);
  }
  SetRedraw(true);
}

void CW26ProgramModMatrixPage::OnControlChange(UINT id, int value) {
  CModMatrixData* m = Matrix();
  if (!m || id == 0) return;
  if (id == kScrollUp || id == kScrollDown) {
    const UINT timer = id == kScrollUp ? kTimerUp : kTimerDown;
    if (value == 1) {
      // Steps once at the press, so a short click moves one row; the timer then repeats the step
      // until the button reports a value other than 1.
      OnTimer(timer);
      if (mpContainer) mpContainer->SetTimer(kStepMs, timer);
    } else if (mpContainer) {
      mpContainer->KillTimer(timer);
    }
    return;
  }
  const int line = int(id - kFirstLine) / 4;
  const int row = RowOfLine(line);
  if (id < kFirstLine || row < 0) return;  // no such row: nothing is written or sent
  const auto r = static_cast<unsigned char>(row);
  CControl* control = GetControl(int(id));
  // What the unit refused the matrix does not keep: the line shows what it holds.
  switch ((id - kFirstLine) % 4) {
    case kSource:
      // A number outside the catalogue is not written, and the combo goes back to the stored
      // source.
      if (value >= 0 && value < m->GetNumSources()) m->SetSource(r, static_cast<unsigned short>(value));
      if (control) control->SetValue(int(m->GetSource(r)));
      UpdateControllerField(line, row);
      break;
    case kAmount:
      // The clamp comes before the cast, since a signed char cannot hold a value such as 250,
      // which becomes 100 here.
      m->SetAmount(r, 0, static_cast<signed char>(std::clamp(value, -100, 100)));
      if (control) control->SetValue(int(m->GetAmount(r, 0)));
      break;
    case kDestination:
      if (value >= 0 && value < m->GetNumDestinations()) m->SetDestination(r, static_cast<unsigned short>(value));
      if (control) control->SetValue(int(m->GetDestination(r)));
      break;
    case kController: {
      auto* field = dynamic_cast<CEditCtrl*>(GetControl(int(id)));
      if (!field) break;
      // The number is taken from the field itself rather than from value, and 200 would be stored
      // as 127.
      m->SetSourceController(r, unsigned(std::clamp(field->GetValueInt(), 0, 127)));
      // A change the unit refused shows the stored number again.
      field->SetValue(int(m->GetSourceController(r)));
      break;
    }
    default: break;
  }
}

void CW26ProgramModMatrixPage::OnTimer(UINT id) {
  if (!Matrix()) return;
  if (!IsVisible() && (id == kTimerUp || id == kTimerDown)) {
    // The page went while a button was held: the release never comes.
    StopScrolling();
    return;
  }
  if (id == kTimerUp) --firstRow;
  else if (id == kTimerDown) ++firstRow;
  // At either end the step is undone: 0 becomes -1 and is brought back to 0, so holding the button
  // does no harm.
  firstRow = std::clamp(firstRow, 0, std::max(0, RowCount() - kLines));
  UpdateFromNode();
}

void CW26ProgramModMatrixPage::DrawLabels(CDC* dc) {
  if (!dc || !mpContainer) return;
  // Counts the leading lines that have a row, which is also the index of the first empty line,
  // where clearing starts. Without a matrix it is 0 and the clearing starts at the top line.
  const int shown = std::clamp(RowCount() - firstRow, 0, int(kLines));
  if (shown < kLines)
    for (const CRect& area : {RowNumbersFrom(shown), LinesFrom(shown)}) ClearToPanel(dc, area, kPlainColumn);
  CFont* font = CComCtrls::GetFontManager() ? CComCtrls::GetFontManager()->GetNormalFont() : nullptr;
  const CPoint at = mBounds.TopLeft();
  for (int k = 0; k < kLines; ++k) {
    if (RowOfLine(k) < 0) continue;  // no number beside a line without a row
    char text[16];
    // Row numbers are shown from 1: with firstRow 3 the top line reads 4.
    std::snprintf(text, sizeof text, "%d", firstRow + k + 1);
    // Labels are drawn through the container, so the page's own corner is added here, unlike in
    // the control rectangles of CreateControls.
    const CRect r(at.x + 17, at.y + 47 + 25 * k, at.x + 37, at.y + 67 + 25 * k);
    mpContainer->DrawLabel(dc, r, CString(text), font, 0, RGB(0, 0, 0), 1, 0, false, false);
  }
}

}  // namespace VELMO_NS
