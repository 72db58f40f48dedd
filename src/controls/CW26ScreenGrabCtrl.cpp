#include "controls/CW26ScreenGrabCtrl.h"

#include <algorithm>

#include "controls/CControlSurface.h"
#include "framework/CNode.h"
#include "controls/CSurfaceContainer.h"

bool CW26ScreenGrabCtrl::sFirstRequestSent = false;

CW26ScreenGrabCtrl::CW26ScreenGrabCtrl(CRect bounds)
    : CControl(bounds), mPicture(bounds.Width() / 2, bounds.Height() / 2) {
  SetDoPopup(false);
}

void CW26ScreenGrabCtrl::SetColours(COLORREF fg, COLORREF bg) {
  mForeground = fg;
  mBackground = bg;
  mPicture.SetColours(fg, bg);
}

void CW26ScreenGrabCtrl::RequestScreenGrab() {
  CSurfaceContainer* c = GetContainer();
  CNode* node = c ? c->GetNode() : nullptr;
  if (!mEnabled || !node) return;
  mMsg.SetKind(kGrabKind);
  mMsg.GetData()[0] = 1;
  mMsg.GetData()[1] = sFirstRequestSent ? 1 : 0;
  mMsg.SetDataLen(2);
  sFirstRequestSent = true;
  mMsg.SetReply(mPicture.Block());
  node->SendIOMessage(&mMsg, 0);
  // Painted on the event loop's next pass, and only when the picture changed.
  if (mMsg.GetStatus() == 'D' && mPicture.TakeChange()) CDisplayPicture::SchedulePaint(GetContainer(), GetBounds());
  if (mpSurface) mpSurface->OnControlChange(mID, 1);
}

void CW26ScreenGrabCtrl::PostInit() {
  SetColours(0x824E3F, 0xF1F9ED);
  RequestScreenGrab();
  if (CSurfaceContainer* c = GetContainer()) c->SetTimer(100, 0);
}

void CW26ScreenGrabCtrl::OnTimer(UINT) {
  if (mEnabled && mGrabbing) RequestScreenGrab();
}

void CW26ScreenGrabCtrl::OnActive(bool active) {
  if (CSurfaceContainer* c = GetContainer()) {
    const unsigned ms = active ? mInterval : 2u * mInterval;
    c->KillTimer(0);
    c->SetTimer(static_cast<unsigned short>(ms), 0);
  }
  if (active) SetColours(0x824E3F, 0xF1F9ED);
  else SetColours(0x400000, 0xC0DCC8);
  Redraw();
}

void CW26ScreenGrabCtrl::SetGrabSpeed(unsigned ms) {
  CSurfaceContainer* c = GetContainer();
  if (!c) return;
  c->KillTimer(0);
  // The view's timers take 16-bit intervals: a larger one must not wrap to a tiny one.
  c->SetTimer(static_cast<unsigned short>(std::clamp(ms, 1u, 0xFFFFu)), 0);
}

void CW26ScreenGrabCtrl::SetPage(unsigned char page) {
  const unsigned char interval = page == 0 ? 100 : page == 2 ? 20 : 50;
  if (interval != mInterval) SetGrabSpeed(interval);
  mInterval = interval;
}

void CW26ScreenGrabCtrl::OnLeftClick(UINT, CPoint point) {
  const CPoint local = ParentToLocal(point);
  mClick = CPoint(local.x / 2, local.y / 2);
  if (mpSurface) mpSurface->OnControlChange(mID, -1);
}

void CW26ScreenGrabCtrl::OnMouseEnter() {
  ChangeCursor(kHandCursor);
  CControl::OnMouseEnter();
}

void CW26ScreenGrabCtrl::OnPaint(CDC* dc) {
  if (!dc) return;
  const QImage& img = mPicture.Image();
  if (img.isNull()) return;
  if (mPainted.isNull() || mPaintedFrom != img.cacheKey() || mPaintedBackground != mBackground ||
      mPainted.size() != QSize(mBounds.Width(), mBounds.Height())) {
    mPainted = QImage(mBounds.Width(), mBounds.Height(), QImage::Format_RGB32);
    if (mPainted.isNull()) return;
    CDC painted(&mPainted);
    painted.MirrorPaint(CRect(0, 0, mBounds.Width(), mBounds.Height()), img, mBackground);
    mPaintedFrom = img.cacheKey();
    mPaintedBackground = mBackground;
  }
  if (!mPainted.isNull())
    dc->CopyImage(mBounds.left, mBounds.top, mPainted, CRect(0, 0, mPainted.width(), mPainted.height()));
}
