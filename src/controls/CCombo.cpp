/*
 * Shows one entry of a list and lets the user change it by menu or wheel. A left click fills a
 * CPopupMenu with ids counted from 1; OnCommand turns the chosen id back into an index and
 * SendValueToParent passes it to the parameter, then to the surface. SetValue changes the shown
 * entry without reporting it. Text is painted through DrawEntry in the one font ShownFont picks
 * for the whole list. CLabelCombo draws a picture row instead of text and keeps the selection
 * handling.
 */
#include "controls/CCombo.h"

#include <cstdio>
#include <cstring>

#include "controls/CBitmapManager.h"
#include "controls/CComCtrls.h"
#include "controls/CControlSurface.h"
#include "controls/CDIB.h"
#include "controls/CFontManager.h"
#include "framework/CIntParameter.h"
#include "controls/CPopupMenu.h"
#include "controls/CSurfaceContainer.h"

CCombo::CCombo(CRect bounds, char** entries, unsigned count, bool smallFont, UINT colourStringId)
    : CControl(bounds),
      mEntries(entries),
      mCount(entries ? count : 0),
      mSmallFont(smallFont),
      mColourStringId(colourStringId) {
  SetDoPopup(false);
}

CCombo::~CCombo() { ReleaseBitmap(); }

void CCombo::ReleaseBitmap() {
  if (mpBitmap) CComCtrls::GetBitmapManager()->DeleteBitmap(mpBitmap);
  mpBitmap = nullptr;
}

// For "IDC(1,2,3)(4,5,6)" the text colour is read at position 3 and the highlight at position 10.
// For "(4,5,6)" only the highlight is read. With "IDC" but no bracket after it, both colours stay
// as passed in.
void CCombo::ParseColours(const std::string& text, COLORREF& textColour, COLORREF& highlight) {
  size_t from = 0;
  const size_t idc = text.find("IDC");
  if (idc != std::string::npos) {
    const size_t paren = text.find('(', idc + 3);
    if (paren == std::string::npos) return;
    ParseColourAt(text, paren, textColour);
    // Start past the first bracket, or the search below would find the text colour again.
    from = paren + 1;
  }
  const size_t second = text.find('(', from);
  if (second == std::string::npos || !ParseColourAt(text, second, highlight)) highlight = kDefaultHighlight;
}

void CCombo::LoadColours() {
  if (mColourStringId == 0) return;
  // A theme without the string shows the default colours, not the last theme's.
  mTextColour = kDefaultColour;
  mHighlightColour = kDefaultHighlight;
  std::string text;
  if (LoadSurfaceString(mColourStringId, text)) ParseColours(text, mTextColour, mHighlightColour);
}

void CCombo::PostInit() {
  LoadColours();
  // An existing picture is kept, so a repeated PostInit does not overwrite a pointer that still
  // has to be given back. A new picture therefore needs ReleaseBitmap first.
  if (mBitmapId != 0 && !mpBitmap && GetContainer())
    mpBitmap = CComCtrls::GetBitmapManager()->CreateBitmap(mBitmapId, GetResourceHandle(), false);
}

void CCombo::OnResourceHandleChange() {
  // The picture comes from the new theme.
  ReleaseBitmap();
  PostInit();
}

void CCombo::SetBitmapID(UINT id) {
  mBitmapId = id;
  // Before the combo has a surface and container only the id is stored; PostInit creates the
  // picture later.
  if (!mpSurface || !GetContainer()) return;
  ReleaseBitmap();
  if (id != 0) mpBitmap = CComCtrls::GetBitmapManager()->CreateBitmap(id, GetResourceHandle(), false);
}

void CCombo::SetMenuStrs(char** entries, unsigned count) {
  mEntries = entries;
  // The selection is not adjusted: if it lies past the end of the new list, EntryText gives
  // "Invalid" until another entry is set.
  mCount = entries ? count : 0;
  Redraw();
}

std::string CCombo::EntryText(unsigned index) const {
  if (index >= mCount || !mEntries) return "Invalid";
  return mEntries[index] ? mEntries[index] : "";
}

void CCombo::GetValueString(char* out) {
  // At most 31 characters are copied; the caller's buffer must hold kValueTextSize bytes.
  if (out) std::snprintf(out, kValueTextSize, "%.31s", EntryText(mSelection).c_str());
}

void CCombo::SetValue(int value) {
  // Out-of-range values leave the selection alone. OnMouseWheel relies on this at both ends of the
  // list.
  if (value < 0 || static_cast<unsigned>(value) >= mCount) return;
  mSelection = static_cast<unsigned>(value);
  Redraw();
}

void CCombo::SendValueToParent(int value) {
  if (mpParameter) mpParameter->SetIntValue(static_cast<uint32_t>(value), 1, 1);
  mLastSent = value;
  mLastValue = value;
  if (mpSurface) mpSurface->OnControlChange(mID, value);
  ShowValueInPopup();
}

void CCombo::OnCommand(UINT id) {
  // One past the list is let through: the combo then shows "Invalid" and reports the count.
  if (id == 0 || id > mCount + 1) return;
  // Menu ids start at 1: id 3 selects entry 2.
  mSelection = id - 1;
  SendValueToParent(static_cast<int>(mSelection));
  if (CSurfaceContainer* view = GetContainer())
    if (view->GetPressedControl() == this) view->OnPublicLButtonUp(0, CPoint(0, 0));
  Redraw();
}

void CCombo::OnMouseWheel(UINT, short delta, CPoint) {
  const int n = delta / 120;
  const int sel = static_cast<int>(mSelection);
  // One entry per event, however far the wheel turned: 120 and 360 both go to the previous entry,
  // -120 to the next. At an end of the list the unchanged selection is sent again.
  SetValue(n >= 0 ? sel - 1 : sel + 1);
  SendValueToParent(static_cast<int>(mSelection));
  Redraw();
}

void CCombo::TrackEntries(const std::vector<std::string>& names) {
  CPopupMenu menu(mBounds.Width(), mSmallFont);
  // The ids are index + 1 because OnCommand ignores id 0.
  for (size_t i = 0; i < names.size(); ++i) menu.AppendItem(static_cast<UINT>(i + 1), names[i], mOwnerDrawn);
  menu.TrackFor(this, CPoint(mBounds.left, mBounds.bottom));
}

void CCombo::OnLeftClick(UINT, CPoint) {
  std::vector<std::string> names;
  for (unsigned i = 0; i < mCount; ++i) names.push_back(EntryText(i));
  TrackEntries(names);
}

CFont* CCombo::EntryFont() const {
  CFontManager* fonts = CComCtrls::GetFontManager();
  if (!fonts) return nullptr;
  return mSmallFont ? fonts->GetSmallFont() : fonts->GetSmallArial();
}

std::optional<CFont> CCombo::ShownFont() const {
  CFont* font = EntryFont();
  if (!font) return std::nullopt;
  // Work on a copy, so the font manager's own font is not changed.
  CFont shown = *font;
  const int width = mBounds.Width();
  // Each entry is tested with the original font; the first that gets a different one ends the
  // loop, and that font serves the whole list.
  for (unsigned i = 0; i < mCount && shown.font == font->font; ++i)
    shown.font = CDC::FittingFont(font->font, QString::fromStdString(EntryText(i)), width);
  return shown;
}

void CCombo::DrawEntry(CDC* dc, const std::string& text) {
  CSurfaceContainer* view = GetContainer();
  std::optional<CFont> font = ShownFont();
  if (!view || !font) return;
  view->DrawLabel(dc, mBounds, text, &*font, 0, mHover ? mHighlightColour : mTextColour, 1, 0, false, false);
}

void CCombo::OnPaint(CDC* dc) {
  // A disabled combo paints nothing at all, not even its background picture.
  if (!dc || !mEnabled) return;
  if (mpBitmap) mpBitmap->Draw(dc, mBounds.left, mBounds.top, 0, 0, mBounds.Width(), mBounds.Height());
  DrawEntry(dc, EntryText(mSelection));
}

// ---- CLabelCombo ----

CLabelCombo::CLabelCombo(CRect bounds, char** entries, unsigned count, UINT labelBitmapId, bool smallFont,
                         UINT colourStringId)
    : CCombo(bounds, entries, count, smallFont, colourStringId), mLabelBitmapId(labelBitmapId) {}

CLabelCombo::~CLabelCombo() { ReleaseLabel(); }

void CLabelCombo::ReleaseLabel() {
  if (mpLabel) CComCtrls::GetBitmapManager()->DeleteBitmap(mpLabel);
  mpLabel = nullptr;
}

void CLabelCombo::PostInit() {
  // Releasing first lets PostInit run again, so a theme change needs only this call. The base
  // PostInit is not called: OnPaint here uses neither its colours nor its picture.
  ReleaseLabel();
  if (mLabelBitmapId != 0 && GetContainer())
    mpLabel = CComCtrls::GetBitmapManager()->CreateBitmap(mLabelBitmapId, GetResourceHandle(), false);
}

void CLabelCombo::OnResourceHandleChange() { PostInit(); }

void CLabelCombo::OnPaint(CDC* dc) {
  if (!dc || !mpLabel) return;
  // Entry 3 starts at y = 33; bounds 11 pixels high show exactly that row.
  mpLabel->Draw(dc, mBounds.left, mBounds.top, 0, static_cast<int>(mSelection) * kRowHeight, mBounds.Width(),
                mBounds.Height());
}
