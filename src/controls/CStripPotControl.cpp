/*
 * Shows a pot's value by copying one frame out of a wide strip picture, with an optional box for
 * the value as text. The strip is fetched in PostInit, held until the next resource change or the
 * destructor, and given back through the bitmap manager. The two derived pots change where a value
 * is sent and how it is written as text.
 */
#include "controls/CStripPotControl.h"

#include <cstdio>

#include "controls/CBitmapManager.h"
#include "controls/CComCtrls.h"
#include "controls/CControlSurface.h"
#include "controls/CFontManager.h"
#include "framework/CIntParameter.h"
#include "controls/CSurfaceContainer.h"

CStripPotControl::CStripPotControl(CRect bounds, int minimum, int maximum, UINT stripBitmapId, UINT frameCount,
                                   CRect textRect, bool showText, UINT colourStringId)
    : CPotControl(bounds, minimum, maximum, colourStringId),
      mStripBitmapId(stripBitmapId),
      mFrameCount(frameCount),
      mTextRect(textRect),
      mShowText(showText) {
  SetDoPopup(false);
}

CStripPotControl::~CStripPotControl() { ReleaseStrip(); }

void CStripPotControl::ReleaseStrip() {
  // Released by the picture itself: the surface's module may already be another one.
  if (mpStrip) CComCtrls::GetBitmapManager()->DeleteBitmap(mpStrip);
  mpStrip = nullptr;
}

void CStripPotControl::PostInit() {
  CPotControl::PostInit();
  PlaceBesideOnce(mTextRect, mTextRectPlaced);
  // PostInit runs again on each resource change, so the old strip must go before mpStrip is
  // overwritten.
  ReleaseStrip();
  if (mpSurface && GetContainer())
    mpStrip = CComCtrls::GetBitmapManager()->CreateBitmap(mStripBitmapId, GetResourceHandle(), false);
}

void CStripPotControl::OnResourceHandleChange() { PostInit(); }

CRect CStripPotControl::GetBounds() { return BoundsWith(mTextRect); }

int CStripPotControl::CurrentFrame() const {
  if (mFrameCount == 0) return 0;
  // With 64 frames, 0.5 gives 31.99 and so frame 31; without the small subtraction it would be 32.
  // The clamp keeps the result a valid frame at both ends.
  const int frame = static_cast<int>((mValue - 1e-7) * static_cast<double>(mFrameCount));
  return std::clamp(frame, 0, static_cast<int>(mFrameCount) - 1);
}

void CStripPotControl::OnPaint(CDC* dc) {
  if (!dc || !mEnabled) return;
  if (mShowText) {
    dc->FillSolidRect(mTextRect, RGB(6, 12, 32));
    dc->Draw3dRect(mTextRect, RGB(0, 0, 0), RGB(128, 128, 128));
  }
  if (mpStrip && mFrameCount > 0)
    mpStrip->Draw(dc, mBounds.left, mBounds.top, CurrentFrame() * mBounds.Width(), 0, mBounds.Width(),
                  mBounds.Height());
  // Drawn last, since the fill above would cover the text.
  if (mShowText) DrawValueBox(dc, mTextRect);
}

// ---- Semitone strip ----

void CStripTransposeControl::OnRightClick(UINT, CPoint) { ResetTo(36, false); }

void CStripTransposeControl::SendValueToParent(int value) {
  // The plain pot's way of sending is used only when SendTuningPart returns false.
  if (!SendTuningPart(value, false)) CStripPotControl::SendValueToParent(value);
}

void CStripTransposeControl::UpdateFromParameter() {
  if (!ReadTuningPart(false)) CStripPotControl::UpdateFromParameter();
}

bool CStripTransposeControl::FormatValue(int v, char* text) {
  // Output 36, the value a right click resets to, reads as 0, and 24 reads as -12.
  std::snprintf(text, kValueTextSize, "%d", v - 36);
  return true;
}

// ---- Level strip ----

void CLevelPotControl::SendValueToParent(int value) {
  if (mpParameter) mpParameter->SetIntValue(static_cast<uint32_t>(value), 1, 1);
  // Recorded even when no parameter is bound.
  mLastValue = value;
}

bool CLevelPotControl::FormatValue(int, char*) { return false; }
