/*
 * Shows a note name, or the display text of a bound parameter, and changes the note by dragging or
 * the wheel. Without a parameter a click starts a drag, OnMouseMove steps mValue and sends it on,
 * and OnLeftButtonUp ends the drag and brings the cursor back. With a parameter the click opens
 * the value edit instead. PostInit has to run for the theme's text colour to apply.
 */
#include "controls/CNoteSelectCtrl.h"

#include <algorithm>
#include <cstdio>

#include "controls/CComCtrls.h"
#include "controls/CFontManager.h"
#include "framework/CIntParameter.h"
#include "controls/CPianoKeyboard.h"
#include "controls/CSurfaceContainer.h"

CNoteSelectCtrl::CNoteSelectCtrl(CRect bounds, bool editable, unsigned colourStringId)
    : CControl(bounds), mEditable(editable), mColourStringId(colourStringId) {
  SetDoPopup(false);
}

void CNoteSelectCtrl::PostInit() {
  // Starting from the default lets the comparison below tell whether the theme gave a different
  // colour, which decides the hover colour in OnPaint.
  mTextColour = kDefaultColour;
  LoadThemeColour(mColourStringId, mTextColour);
  mOwnColour = mTextColour != kDefaultColour;
}

void CNoteSelectCtrl::OnResourceHandleChange() { PostInit(); }

void CNoteSelectCtrl::SetValue(int value) {
  mValue = std::clamp(value, mpParameter ? 0 : 21, 127);
  Redraw();
}

const char* CNoteSelectCtrl::GetNoteString() {
  std::snprintf(mNoteText, sizeof mNoteText, "%s",
                CPianoKeyboard::GetMappedString(static_cast<unsigned char>(std::clamp(mValue, 0, 127))).c_str());
  return mNoteText;
}

CString CNoteSelectCtrl::GetMappedString() { return GetNoteString(); }

void CNoteSelectCtrl::GetValueString(char* out) {
  if (!out || !mpParameter) return;
  // The extra zeroed byte leaves room for the terminator after kDisplaySize characters.
  char buf[CIntParameter::kDisplaySize + 1] = {};
  mpParameter->GetDisplayCharBuf(buf);
  std::snprintf(out, kValueTextSize, "%s", buf);
}

void CNoteSelectCtrl::OnPaint(CDC* dc) {
  CSurfaceContainer* c = GetContainer();
  if (!dc || !c) return;
  std::string text;
  if (mpParameter) {
    char buf[CIntParameter::kDisplaySize + 1] = {};
    mpParameter->GetDisplayCharBuf(buf);
    text = buf;
  } else {
    text = GetNoteString();
  }
  COLORREF colour = mTextColour;
  if (mHover) colour = mOwnColour ? RGB(255, 255, 255) : RGB(255, 215, 0);
  c->DrawLabel(dc, mBounds, text, CComCtrls::GetFontManager()->GetSmallFont(), 0, colour, 1, 0, false, false);
}

void CNoteSelectCtrl::OnLeftClick(UINT, CPoint point) {
  if (mpParameter) {
    OpenValueEdit(CRect(mBounds.left - 8, mBounds.bottom, mBounds.right + 8, mBounds.bottom + 18), false);
    // No drag begins here, so the container gets the button release at once, with the point moved
    // back by the scroll position.
    if (CSurfaceContainer* c = GetContainer()) c->OnPublicLButtonUp(0, point - c->GetDeviceScrollPosition());
    return;
  }
  if (!mEditable) return;
  HideCursor();
  mDragging = true;
  mLast = point;
}

void CNoteSelectCtrl::OnMouseMove(UINT, CPoint point) {
  if (!mDragging) return;
  // The distance is taken from the previous move, not from the start of the drag: a jump of 5 or
  // of 50 pixels is one note, and moves of 4 pixels or less do not add up.
  if (point.x > mLast.x + 4) {
    SetValue(mValue + 1);
    SendValueToParent(mValue);
  } else if (point.x < mLast.x - 4) {
    SetValue(mValue - 1);
    SendValueToParent(mValue);
  }
  mLast = point;
}

void CNoteSelectCtrl::OnMouseWheel(UINT, short delta, CPoint) {
  if (!mEditable) return;
  // One notch forward (120) lowers the note by one; a delta below 120 divides to 0 and the
  // unchanged value is sent again.
  SetValue(mValue - delta / 120);
  SendValueToParent(mValue);
}

void CNoteSelectCtrl::OnLeftButtonUp(CPoint) {
  if (!mEditable) return;
  ShowCursorAt(CPoint(mBounds.Width() / 2, mBounds.Height() / 2));
  mDragging = false;
}

void CNoteSelectCtrl::OnMouseEnter() {
  if (mEditable) CControl::OnMouseEnter();
}
