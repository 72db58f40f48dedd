/*
 * Builds combos from tables of preset rows. The base class copies the row names and gives the menu
 * pointers to them, while the derived classes keep the caller's table and turn the selected index
 * back into a row. SetValue only moves the selection; SendValueToParent is what tells the surface.
 */
#include "controls/CADSRCombo.h"

#include <cstring>

#include "controls/CControlSurface.h"

namespace {

// Row names are 32 bytes, not always ended by a zero.
template <class Row>
std::vector<std::string> RowNames(const Row* rows, unsigned count) {
  std::vector<std::string> names;
  if (!rows) return names;
  // The length is bounded by the field size, so a name filling all 32 bytes without a zero is read
  // as 32 characters and no further.
  for (unsigned i = 0; i < count; ++i) names.emplace_back(rows[i].mName, strnlen(rows[i].mName, sizeof rows[i].mName));
  return names;
}

}  // namespace

// CCombo starts with no entries because the names are not members yet when the base is
// constructed; SetMenuStrs supplies them afterwards.
CPresetCombo::CPresetCombo(CRect bounds, std::vector<std::string> names, bool smallFont, UINT colourStringId)
    : CCombo(bounds, nullptr, 0, smallFont, colourStringId), mNames(std::move(names)) {
  // These pointers lead into the strings of mNames, so mNames must not grow or be altered once
  // they are taken. Reallocation would leave them dangling.
  for (std::string& n : mNames) mNamePtrs.push_back(n.data());
  SetMenuStrs(mNamePtrs.data(), static_cast<unsigned>(mNamePtrs.size()));
}

void CPresetCombo::PostInit() { LoadColours(); }

void CPresetCombo::OnPaint(CDC* dc) {
  if (dc) DrawEntry(dc, EntryText(mSelection));
}

void CPresetCombo::SetValue(int value) {
  // The negative test must precede the unsigned casts. Choosing the current row again causes no
  // redraw.
  if (value < 0 || static_cast<unsigned>(value) >= mCount || static_cast<unsigned>(value) == mSelection) return;
  mSelection = static_cast<unsigned>(value);
  Redraw();
}

void CPresetCombo::SendValueToParent(int value) {
  mLastSent = value;
  mLastValue = value;
  if (mpSurface) mpSurface->OnControlChange(mID, value);
  ShowValueInPopup();
}

void CPresetCombo::GetValueString(char*) {}

CADSRCombo::CADSRCombo(CRect bounds, const SADSRTemplate* rows, unsigned rowCount, bool smallFont, UINT colourStringId)
    : CPresetCombo(bounds, RowNames(rows, rowCount), smallFont, colourStringId),
      mRows(rows),
      mRowCount(rows ? rowCount : 0) {}

const SADSRTemplate* CADSRCombo::GetData() const { return mSelection < mRowCount ? &mRows[mSelection] : nullptr; }

CFourStageCombo::CFourStageCombo(CRect bounds, const SFourStageEnvTemplate* rows, unsigned rowCount, bool smallFont,
                                 UINT colourStringId)
    : CPresetCombo(bounds, RowNames(rows, rowCount), smallFont, colourStringId),
      mRows(rows),
      mRowCount(rows ? rowCount : 0) {}

const SFourStageEnvTemplate* CFourStageCombo::GetData() const {
  // The test also covers an empty table, where no selection is below zero rows.
  return mSelection < mRowCount ? &mRows[mSelection] : nullptr;
}
