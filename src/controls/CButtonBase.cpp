/*
 * Draws bitmap buttons and turns mouse events into state changes and value reports. PostInit gets
 * the picture from the bitmap manager; the OnPaint overrides that show it turn the state into a
 * horizontal offset for DrawPicture. Press and release handlers update the state, repaint and
 * report through SendValueToParent. SetValue and SetState only change the look, so a value set
 * from outside is not reported back.
 */
#include "controls/CButtonBase.h"

#include "controls/CBitmapManager.h"
#include "controls/CComCtrls.h"
#include "controls/CControlSurface.h"
#include "controls/CDIB.h"
#include "framework/CIntParameter.h"
#include "controls/CSurfaceContainer.h"

namespace {
constexpr UINT kHandCursor = 2000;
}

CButtonBase::CButtonBase(CRect bounds, UINT bitmapId, bool alpha)
    : CControl(bounds), mBitmapId(bitmapId), mAlpha(alpha) {
  SetDoPopup(false);
}

CButtonBase::~CButtonBase() { ReleaseBitmap(); }

void CButtonBase::ReleaseBitmap() {
  // By the picture itself: after a theme change the surface's module is another one.
  if (mpBitmap) CComCtrls::GetBitmapManager()->DeleteBitmap(mpBitmap);
  // Clearing the pointer makes a second call harmless: OnResourceHandleChange releases, and
  // PostInit then releases again.
  mpBitmap = nullptr;
}

void CButtonBase::PostInit() {
  ReleaseBitmap();
  // Without a surface and container the pointer stays null, and DrawPicture then draws nothing.
  if (mpSurface && GetContainer())
    mpBitmap = CComCtrls::GetBitmapManager()->CreateBitmap(mBitmapId, GetResourceHandle(), false);
}

void CButtonBase::OnResourceHandleChange() {
  ReleaseBitmap();
  PostInit();
}

void CButtonBase::OnMouseEnter() {
  ChangeCursor(kHandCursor);
  CControl::OnMouseEnter();
}

void CButtonBase::SetValue(int value) { SetState(value != 0); }

void CButtonBase::SetState(bool state) {
  // An unchanged state returns early, which spares a repaint when the same value is set
  // repeatedly.
  if (static_cast<bool>(mState) == state) return;
  mState = state ? 1 : 0;
  Redraw();
}

void CButtonBase::SendValueToParent(int value) {
  // A disabled button reports nothing and keeps its mLastValue.
  if (!mEnabled) return;
  if (mpParameter) mpParameter->SetIntValue(static_cast<uint32_t>(value), 1, 1);
  if (mpSurface) mpSurface->OnControlChange(mID, value);
  mLastValue = value;
}

void CButtonBase::DrawPicture(CDC* dc, int x, int width) {
  if (!dc || !mpBitmap) return;
  // The state pictures lie side by side, so the source row is 0 and x alone selects one.
  mpBitmap->Draw(dc, mBounds.left, mBounds.top, x, 0, width < 0 ? mBounds.Width() : width, mBounds.Height());
}

// ---- CPushButton ----

CPushButton::CPushButton(CRect bounds, UINT bitmapId, bool alpha) : CButtonBase(bounds, bitmapId, alpha) {}

// With bounds 20 wide, released draws from x = 0 and pressed from x = 22, skipping gap columns 20
// and 21.
void CPushButton::OnPaint(CDC* dc) { DrawPicture(dc, mState ? mBounds.Width() + 2 : 0); }

void CPushButton::OnLeftClick(UINT, CPoint) {
  if (!mEnabled) return;
  mState = 1;
  Redraw();
  SendValueToParent(1);
}

// The second press of a double click sends no further 1. Subclasses that don't override this
// inherit it.
void CPushButton::OnLeftDblClick(UINT, CPoint) {}

void CPushButton::OnLeftButtonUp(CPoint) {
  if (!mEnabled) return;
  mState = 0;
  Redraw();
  SendValueToParent(0);
}

// ---- CFButton ----

CFButton::CFButton(CRect bounds, CRect highlightRect, UINT bitmapId)
    : CPushButton(bounds, bitmapId, true), mHighlight(highlightRect) {}

void CFButton::Redraw() {
  if (CSurfaceContainer* c = GetContainer()) {
    CRect r;
    // One rectangle covers both areas, so a frame reaching outside the bounds is also erased when
    // the hover ends.
    r.UnionRect(mBounds, mHighlight);
    c->RedrawRect(r);
  }
}

// The pressed state is not consulted: a press repaints and reports, but only hovering changes the
// look.
void CFButton::OnPaint(CDC* dc) {
  if (!dc || !mHover) return;
  dc->Draw3dRect(mHighlight, RGB(255, 255, 0), RGB(255, 255, 0));
}

// ---- Toggles ----

void CToggleButton::OnLeftClick(UINT, CPoint) {}
void CToggleButton::OnLeftDblClick(UINT, CPoint point) { OnLeftButtonUp(point); }

void CToggleButton::OnLeftButtonUp(CPoint) {
  // Flipped before sending, so the report carries the new state: 0 becomes 1 and 1 is sent.
  mState = mState ? 0 : 1;
  SendValueToParent(mState);
  Redraw();
}

void CAlphaToggleButton::OnPaint(CDC* dc) { DrawPicture(dc, mState ? mBounds.Width() : 0); }
void CAlphaToggleButton::OnLeftClick(UINT, CPoint) {}
void CAlphaToggleButton::OnLeftDblClick(UINT, CPoint point) { OnLeftButtonUp(point); }

void CAlphaToggleButton::OnLeftButtonUp(CPoint) {
  mState = mState ? 0 : 1;
  SendValueToParent(mState);
  Redraw();
}

void CAlphaPressHoldButton::OnPaint(CDC* dc) { DrawPicture(dc, mState ? mBounds.Width() : 0); }

void CAlphaPressHoldButton::OnLeftClick(UINT, CPoint) {
  mState = 1;
  SendValueToParent(1);
  Redraw();
}

void CAlphaPressHoldButton::OnLeftButtonUp(CPoint) {
  mState = 0;
  SendValueToParent(0);
  Redraw();
}

// ---- LED buttons ----

void CLEDButton::OnLeftClick(UINT, CPoint) { SendValueToParent(1); }
void CLEDButton::OnLeftButtonUp(CPoint) { SendValueToParent(0); }

void C3SLEDButton::OnPaint(CDC* dc) {
  const int w = mBounds.Width();
  // Held wins over the lamp. With w = 30, held draws from 60, lit from 0 and dark from 30.
  DrawPicture(dc, mHeld ? 2 * w : mState ? 0 : w);
}

void C3SLEDButton::OnLeftClick(UINT, CPoint) {
  mHeld = true;
  Redraw();
  SendValueToParent(1);
}

// The lamp flips here, yet the value sent is 0 whichever way it went; listeners see press and
// release, not the lamp.
void C3SLEDButton::OnLeftButtonUp(CPoint) {
  mHeld = false;
  mState = mState ? 0 : 1;
  Redraw();
  SendValueToParent(0);
}

void CAlphaPushButton::OnPaint(CDC* dc) { DrawPicture(dc, mState ? mBounds.Width() : 0); }

// ---- CPressButton ----

void CPressButton::OnPaint(CDC* dc) { DrawPicture(dc, mState ? mBounds.Width() + 2 : 0); }

void CPressButton::OnLeftClick(UINT, CPoint) {
  mState = 1;
  Redraw();
}

// Treated as a press, so the second of two quick clicks also shows the button down.
void CPressButton::OnLeftDblClick(UINT flags, CPoint point) { OnLeftClick(flags, point); }

void CPressButton::OnLeftButtonUp(CPoint) {
  mState = 0;
  Redraw();
  SendValueToParent(1);
}
