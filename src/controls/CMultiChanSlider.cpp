#include "controls/CMultiChanSlider.h"

#include <algorithm>

#include "controls/CBitmapManager.h"
#include "controls/CComCtrls.h"
#include "controls/CDIB.h"
#include "controls/CSurfaceContainer.h"

CMultiChanSlider::CMultiChanSlider(CRect bounds, int minimum, int maximum, UINT thumbBitmapId, int step, bool live)
    : CSlider(bounds, minimum, maximum, step, live), mThumbBitmapId(thumbBitmapId) {}

CMultiChanSlider::~CMultiChanSlider() { ReleaseThumb(); }

void CMultiChanSlider::ReleaseThumb() {
  if (mpThumbDib) CComCtrls::GetBitmapManager()->DeleteBitmap(mpThumbDib);
  mpThumbDib = nullptr;
}

void CMultiChanSlider::PostInit() {
  CSlider::PostInit();
  ReleaseThumb();
  if (mpSurface && GetContainer())
    mpThumbDib = CComCtrls::GetBitmapManager()->CreateBitmap(mThumbBitmapId, GetResourceHandle(), false);
}

void CMultiChanSlider::OnResourceHandleChange() { PostInit(); }

void CMultiChanSlider::Redraw() {
  CSurfaceContainer* c = GetContainer();
  if (!c) return;
  // The thumb picture reaches past the bounds at both ends (and, 22 pixels wide, past a
  // narrow fader's right edge): repaint all it can cover, so that no part of it stays behind.
  CRect r = mBounds;
  r.InflateRect(0, 16);
  r.right = std::max(r.right + 3, mBounds.left + 22);
  r.bottom = std::max(r.bottom, mBounds.bottom + 22);
  c->RedrawRect(r);
}

void CMultiChanSlider::OnPaint(CDC* dc) {
  if (!dc || !mpThumbDib) return;
  mpThumbDib->Draw(dc, mThumb.left + 1, mThumb.top + 1, 0, 0, mThumb.Width(), mThumb.Height());
}

void CAlphaMultiChanSlider::OnPaint(CDC* dc) {
  if (!dc || !mpThumbDib) return;
  mpThumbDib->Draw(dc, mThumb.left, mThumb.top, 0, 0, 22, 34);
}
