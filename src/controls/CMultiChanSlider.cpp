#include "CMultiChanSlider.h"

#include "CBitmapManager.h"
#include "CComCtrls.h"
#include "CDIB.h"
#include "CSurfaceContainer.h"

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
  // The thumb reaches past the bounds at both ends.
  CRect r = mBounds;
  r.InflateRect(0, 16);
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
