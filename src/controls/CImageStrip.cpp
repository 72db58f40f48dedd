/*
 * Shows one frame of a horizontal picture strip, chosen by the control's value. SetValue and
 * ChangeImage keep mFrame between 0 and mLastFrame, and OnPaint turns it into an x offset in the
 * strip. The strip is taken from the bitmap manager once a surface and a container exist, and
 * released before another replaces it.
 */
#include "controls/CImageStrip.h"

#include <algorithm>

#include "controls/CBitmapManager.h"
#include "controls/CComCtrls.h"
#include "controls/CDIB.h"

// A negative last frame becomes 0, because std::clamp in SetValue needs an upper limit that is not
// below 0.
CImageStrip::CImageStrip(CRect bounds, int frameWidth, int lastFrame, UINT bitmapId)
    : CControl(bounds), mBitmapId(bitmapId), mLastFrame(std::max(lastFrame, 0)), mFrameWidth(frameWidth) {
  SetDoPopup(false);
}

CImageStrip::~CImageStrip() { Release(); }

void CImageStrip::Release() {
  if (mpDib) CComCtrls::GetBitmapManager()->DeleteBitmap(mpDib);
  mpDib = nullptr;
}

void CImageStrip::PostInit() {
  Release();
  if (mpSurface && GetContainer())
    mpDib = CComCtrls::GetBitmapManager()->CreateBitmap(mBitmapId, GetResourceHandle(), false);
}

void CImageStrip::OnResourceHandleChange() { PostInit(); }

void CImageStrip::SetValue(int value) {
  mFrame = std::clamp(value, 0, mLastFrame);
  Redraw();
}

void CImageStrip::ChangeImage(int lastFrame, UINT bitmapId) {
  if (bitmapId == mBitmapId) return;
  Release();
  mLastFrame = std::max(lastFrame, 0);
  mBitmapId = bitmapId;
  // The frame survives the change where the new strip has it: frame 9 becomes 4 if the last is now
  // 4.
  mFrame = std::min(mFrame, mLastFrame);
  if (mpSurface && GetContainer())
    mpDib = CComCtrls::GetBitmapManager()->CreateBitmap(mBitmapId, GetResourceHandle(), false);
  Redraw();
}

void CImageStrip::OnPaint(CDC* dc) {
  if (!dc || !mEnabled || !mpDib) return;
  // Frame 3 of a strip with 20-pixel frames is read from x 60.
  mpDib->Draw(dc, mBounds.left, mBounds.top, mFrame * mFrameWidth, 0, mBounds.Width(), mBounds.Height());
}
