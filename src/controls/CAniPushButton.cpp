/*
 * Shows a two-state picture button whose bitmap is borrowed from the shared bitmap manager.
 * PostInit acquires the picture and Release gives it back. A press only paints, while the release
 * flips mState and reports it to the parameter and the surface.
 */
#include "controls/CAniPushButton.h"

#include "controls/CBitmapManager.h"
#include "controls/CComCtrls.h"
#include "controls/CControlSurface.h"
#include "controls/CDIB.h"
#include "framework/CIntParameter.h"

CAniPushButton::CAniPushButton(CRect bounds, UINT bitmapId, UINT frameWidth, bool, bool alpha)
    : CControl(bounds), mBitmapId(bitmapId), mAlpha(alpha), mFrameWidth(frameWidth) {
  SetDoPopup(false);
}

CAniPushButton::~CAniPushButton() { Release(); }

void CAniPushButton::Release() {
  // Gives back one use instead of deleting, since other controls may share the picture. Clearing
  // the pointer keeps a second call from giving back a use twice.
  if (mpDib) CComCtrls::GetBitmapManager()->DeleteBitmap(mpDib);
  mpDib = nullptr;
}

void CAniPushButton::PostInit() {
  // Any picture held is let go first, so repeated calls do not pile up uses.
  Release();
  if (mpSurface && GetContainer())
    mpDib = CComCtrls::GetBitmapManager()->CreateBitmap(mBitmapId, GetResourceHandle(), false);
}

void CAniPushButton::OnResourceHandleChange() {
  Release();
  PostInit();
}

void CAniPushButton::OnPaint(CDC* dc) {
  if (!dc || !mpDib) return;
  mpDib->Draw(dc, mBounds.left, mBounds.top, mState * static_cast<int>(mFrameWidth), 0, mBounds.Width(),
              mBounds.Height());
}

void CAniPushButton::OnLeftClick(UINT, CPoint) {
  // The pressed picture is painted now and stays on screen until the next repaint; the state
  // itself does not change until the release.
  const unsigned char previous = mState;
  mState = 2;
  Redraw();
  // If 2 stayed here, the release would always yield 1 and a button that was on could not be
  // switched off.
  mState = previous;
}

void CAniPushButton::OnLeftDblClick(UINT, CPoint point) { OnLeftButtonUp(point); }

void CAniPushButton::OnLeftButtonUp(CPoint) {
  mState = mState == 1 ? 0 : 1;
  SendValueToParent(mState);
  Redraw();
}

void CAniPushButton::SetValue(int value) {
  // Anything other than 1 counts as off, and nothing is reported.
  mState = value == 1 ? 1 : 0;
  Redraw();
}

void CAniPushButton::SendValueToParent(int value) {
  // A disabled button leaves its parameter alone, but the surface is still told.
  if (mpParameter && mEnabled) mpParameter->SetIntValue(static_cast<uint32_t>(value), 1, 1);
  if (mpSurface) mpSurface->OnControlChange(mID, value);
  mLastValue = value;
}
