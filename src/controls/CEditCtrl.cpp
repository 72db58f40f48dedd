/*
 * Shows a value as text in a field and lets the user change it by mouse wheel or in an edit box
 * opened by a click. mText is what gets painted and mValue the limited number behind it. With a
 * parameter attached, its limits replace mMin and mMax, and its display text overwrites mText at
 * each paint. When an edit ends, OnEditComplete handles numbers outside the parameter's limits
 * itself and leaves the rest to CControl. CPadSensEditCtrl reuses all this for a percentage stored
 * 100 lower than it is shown.
 */
#include "controls/CEditCtrl.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "controls/CBitmapManager.h"
#include "controls/CComCtrls.h"
#include "controls/CControlSurface.h"
#include "controls/CDIB.h"
#include "controls/CFontManager.h"
#include "framework/CIntParameter.h"
#include "framework/CItemNameValidator.h"
#include "controls/CSurfaceContainer.h"
#include "controls/CValueEdit.h"
#include "controls/ValueText.h"

namespace {
constexpr COLORREF kHoverGold = RGB(255, 215, 0);
constexpr COLORREF kWhite = RGB(255, 255, 255);
}  // namespace

CEditCtrl::CEditCtrl(CRect bounds, bool editable, UINT colourStringId, bool boxed)
    : CControl(bounds), mEditable(editable), mBoxed(boxed), mColourStringId(colourStringId) {
  SetDoPopup(true);
}

CEditCtrl::~CEditCtrl() { ReleaseBitmap(); }

// Clearing the pointer matters as much as returning the picture: PostInit loads a new one only
// while it is null.
void CEditCtrl::ReleaseBitmap() {
  if (mpBitmap) CComCtrls::GetBitmapManager()->DeleteBitmap(mpBitmap);
  mpBitmap = nullptr;
}

void CEditCtrl::PostInit() {
  if (mColourStringId != 0) {
    COLORREF c = kDefaultColour;
    // A missing string, one without "IDC" or without three readable numbers keeps the default.
    if (!LoadThemeColour(mColourStringId, c)) c = kDefaultColour;
    mTextColour = c;
  }
  // A repeated PostInit keeps the picture it has, which is why OnResourceHandleChange releases it
  // first.
  if (mBitmapId != 0 && !mpBitmap && GetContainer())
    mpBitmap = CComCtrls::GetBitmapManager()->CreateBitmap(mBitmapId, GetResourceHandle(), false);
}

void CEditCtrl::OnResourceHandleChange() {
  // The picture comes from the new theme.
  ReleaseBitmap();
  PostInit();
}

void CEditCtrl::SetBitmapID(UINT id) {
  if (id == 0) return;
  mBitmapId = id;
  // Before the control has a surface and a container only the id is kept, and PostInit loads the
  // picture later.
  if (!mpSurface || !GetContainer()) return;
  // The previous picture goes back to the manager, so that its slot is not lost.
  ReleaseBitmap();
  mpBitmap = CComCtrls::GetBitmapManager()->CreateBitmap(id, GetResourceHandle(), false);
}

void CEditCtrl::LimitToRange(long& v) const {
  long lo = mMin, hi = mMax;
  if (mpParameter) {
    lo = mpParameter->GetMinValue();
    hi = mpParameter->GetMaxValue();
  }
  // std::clamp requires lo <= hi. Reversed limits such as 10 and 5 collapse to 10.
  if (hi < lo) hi = lo;
  v = std::clamp(v, lo, hi);
}

// Limits the number, rewrites the text from it and asks for a redraw, but does not tell the
// parent; callers that need that send the value themselves, as OnMouseWheel does.
void CEditCtrl::SetValue(int value) {
  long v = value;
  LimitToRange(v);
  mValue = static_cast<int>(v);
  mText = std::to_string(mValue);
  Redraw();
}

void CEditCtrl::SetValue(std::string value) {
  if (value.size() > kMaxText) value.resize(kMaxText);
  value = value.c_str();  // nothing after a zero
  mText = value;
  long v = ctltext::ParseLong(mText, LONG_MIN, LONG_MAX);
  // The number before limiting is kept to see whether the limits changed it. With limits 0 to 127,
  // "200" is held as 127 and its text becomes "127"; a number within the limits leaves the text as
  // given.
  const long read = v;
  LimitToRange(v);
  mValue = static_cast<int>(v);
  // A number beyond the range shows as the number the field holds.
  if (v != read && ctltext::StartsWithNumber(mText)) mText = std::to_string(mValue);
}

// The caller's buffer must hold kValueTextSize bytes. A parameter's own display text takes
// precedence over mText.
void CEditCtrl::GetValueString(char* out) {
  if (!out) return;
  if (mpParameter) {
    char buf[CIntParameter::kDisplaySize] = {};
    mpParameter->GetDisplayCharBuf(buf);
    buf[CIntParameter::kDisplaySize - 1] = 0;
    std::snprintf(out, kValueTextSize, "%s", buf);
    return;
  }
  std::snprintf(out, kValueTextSize, "%.31s", mText.c_str());
}

// Steps in only for a non-text parameter whose typed number lies outside its limits: with 0 to
// 100, a typed 250 is stored as 100. Numbers within the limits, text parameters and parameters
// without a real range take the base class's path.
void CEditCtrl::OnEditComplete(UINT id) {
  CSurfaceContainer* view = GetContainer();
  CValueEdit* edit = view ? view->GetValEdit() : nullptr;
  if (mpParameter && edit && mpParameter->GetType() != CParamVal::eText) {
    const int32_t lo = mpParameter->GetMinValue(), hi = mpParameter->GetMaxValue();
    const std::string text = edit->GetString();
    // Read as a signed number, so that -5 counts as below a minimum of 0 and not as a huge value.
    const int32_t v = static_cast<int32_t>(mpParameter->StrToValue(text.c_str()));
    if (lo < hi && (v < lo || v > hi)) {
      mpParameter->SetIntValue(static_cast<uint32_t>(std::clamp(v, lo, hi)), 1, 1);
      // The surface is told after the parameter holds the limited value, so a handler that reads
      // the parameter gets the new one.
      if (mpSurface) mpSurface->OnControlChange(mID, 1);
      UpdateFromParameter();
      CloseValueEdit();
      Redraw();
      return;
    }
  }
  CControl::OnEditComplete(id);
}

// Read from the text and not from mValue, so in CPadSensEditCtrl the 100 is not taken off.
int CEditCtrl::GetValueInt() const { return ctltext::ParseInt(mText); }

// A maximum below the minimum is raised to it. The current value is not limited again until the
// next SetValue.
void CEditCtrl::SetMinMax(long minimum, long maximum) {
  mMin = minimum;
  mMax = maximum < minimum ? minimum : maximum;
}

void CEditCtrl::SetMonoFont() {
  mMono = true;
  mBoxed = false;
}

void CEditCtrl::OnLeftClick(UINT, CPoint) {
  if (!mEnabled || !mEditable) return;
  CSurfaceContainer* view = GetContainer();
  if (!view) return;
  OpenValueEdit(mBounds, mMono);
  // Fetched only after OpenValueEdit, since the validator and the selection apply to the box that
  // call opens.
  if (CValueEdit* edit = mNameField ? view->GetValEdit() : nullptr) {
    // Taken before the validator is applied, then shown again through ShowName.
    const QString name = edit->text();
    constexpr size_t kPassedOn = kMaxText - 1;  // what the field hands on of a text
    // An mNameChars of 0 means the field sets no limit of its own; a larger limit than kPassedOn
    // is cut down to it.
    CItemNameValidator::Apply(edit, mNameChars == 0 ? kPassedOn : std::min(mNameChars, kPassedOn));
    CItemNameValidator::ShowName(edit, name);
    edit->selectAll();
  }
  // The click ends here: the release belongs to the edit box.
  view->OnPublicLButtonUp(0, CPoint(0, 0));
}

void CEditCtrl::OnLeftButtonUp(CPoint) {
  if (!mEnabled || !mEditable) return;
  ShowCursorAt(CPoint(mBounds.Width() / 2, mBounds.Height() / 2));
}

void CEditCtrl::OnMouseEnter() {
  if (mEnabled) CControl::OnMouseEnter();
}

void CEditCtrl::OnMouseWheel(UINT, short delta, CPoint) {
  if (!mEnabled || !mEditable) return;
  // Whole notches only: a delta of 240 turns 5 into 3, while one of 60 divides to 0 and leaves the
  // value alone.
  const int n = -(delta / 120);  // a notch away from the user lowers the value
  SetValue(static_cast<int>(
      std::clamp(static_cast<long>(mValue) + n, static_cast<long>(INT_MIN), static_cast<long>(INT_MAX))));
  // Sends mValue and not the requested sum, because SetValue may have limited it.
  SendValueToParent(mValue);
  Redraw();
}

// Under the mouse the default colour turns gold, and a colour set by the theme turns white.
COLORREF CEditCtrl::CurrentTextColour() const {
  if (!mHover) return mTextColour;
  return mTextColour == kDefaultColour ? kHoverGold : kWhite;
}

void CEditCtrl::DrawText(CDC* dc, const std::string& text, COLORREF colour) {
  CSurfaceContainer* view = GetContainer();
  CFontManager* fonts = CComCtrls::GetFontManager();
  if (!view || !fonts) return;
  // The mono style is tested first, so it wins over the box; its text is also inset further, by 4
  // and 2 pixels.
  if (mMono)
    view->DrawLabel(dc, CRect(mBounds.left + 4, mBounds.top + 2, mBounds.right, mBounds.bottom), text,
                    fonts->GetSmallMono(), 0, colour, 0, 0, false, false);
  else if (mBoxed)
    view->DrawLabel(dc, CRect(mBounds.left + 2, mBounds.top, mBounds.right, mBounds.bottom), text,
                    fonts->GetSmallFont(), 0, colour, 1, 0, false, false);
  else
    view->DrawLabel(dc, CRect(mBounds.left + 2, mBounds.top, mBounds.right, mBounds.bottom), text,
                    fonts->GetSmallArial(), 0, colour, 0, 0, false, false);
}

void CEditCtrl::OnPaint(CDC* dc) {
  // A disabled field paints nothing at all, not even its picture.
  if (!dc || !mEnabled) return;
  if (mpParameter) {
    // The text is fetched at every paint, so a parameter changed elsewhere shows at the next
    // redraw without a SetValue. At most kTextSize - 1 characters are kept.
    char buf[CIntParameter::kDisplaySize] = {};
    mpParameter->GetDisplayCharBuf(buf);
    buf[CIntParameter::kDisplaySize - 1] = 0;
    mText.assign(buf, strnlen(buf, kTextSize - 1));
  }
  if (mpBitmap) mpBitmap->Draw(dc, mBounds.left, mBounds.top, 0, 0, mBounds.Width() - 2, mBounds.Height());
  DrawText(dc, mText, CurrentTextColour());
}

// ---- CPadSensEditCtrl ----

CPadSensEditCtrl::CPadSensEditCtrl(CRect bounds, bool editable, UINT colourStringId, bool boxed)
    : CEditCtrl(bounds, editable, colourStringId, boxed) {
  SetDoPopup(false);
}

// Takes the percentage as shown and stores it less 100: "150" becomes 50. The limits apply after
// the subtraction, so they are in stored units.
void CPadSensEditCtrl::SetValue(std::string value) {
  if (value.size() > kMaxText) value.resize(kMaxText);
  mText = value.c_str();
  // The halved bounds leave room to subtract 100 without overflow.
  long v = ctltext::ParseLong(mText, LONG_MIN / 2, LONG_MAX / 2) - 100;
  LimitToRange(v);
  mValue = static_cast<int>(v);
}

// Gives the shown number without the percent sign: a stored 50 reads "150".
void CPadSensEditCtrl::GetValueString(char* out) {
  if (out) std::snprintf(out, kValueTextSize, "%ld", static_cast<long>(mValue) + 100);
}

COLORREF CPadSensEditCtrl::CurrentTextColour() const { return mHover ? RGB(255, 0, 0) : RGB(0, 0, 0); }

void CPadSensEditCtrl::OnPaint(CDC* dc) {
  if (!dc || !mEnabled) return;
  // Rebuilt from mValue at each paint, so text left by SetValue lasts only until then; a stored
  // -100 shows as "0%".
  mText = std::to_string(static_cast<long>(mValue) + 100) + "%";
  if (mpBitmap) mpBitmap->Draw(dc, mBounds.left, mBounds.top, 0, 0, mBounds.Width() - 2, mBounds.Height());
  DrawText(dc, mText, CurrentTextColour());
}
