/*
 * Requests the unit's display picture through the edited node and paints it. PostInit sends the
 * first request and starts the timer; later ticks send another while the control is enabled and
 * its window active. Each request also schedules the repaint when the picture changed.
 */
#include "controls/CScreenGrabCtrl.h"

#include "controls/CControlSurface.h"
#include "framework/CNode.h"
#include "controls/CSurfaceContainer.h"

CScreenGrabCtrl::CScreenGrabCtrl(CRect bounds) : CControl(bounds), mPicture(bounds.Width(), bounds.Height()) {
  SetDoPopup(true);
}

void CScreenGrabCtrl::SetColours(COLORREF fg, COLORREF bg) {
  mForeground = fg;
  mBackground = bg;
  mPicture.SetColours(fg, bg);
}

void CScreenGrabCtrl::RequestScreenGrab() {
  CSurfaceContainer* c = GetContainer();
  CNode* node = c ? c->GetNode() : nullptr;
  if (!mEnabled || !node) return;
  mMsg.SetKind(kGrabKind);
  mMsg.GetData()[0] = 1;
  mMsg.SetDataLen(1);
  // The status byte is left as the previous request set it.
  mMsg.SetReply(mPicture.Block());
  mLastGrab.start();
  node->SendIOMessage(&mMsg, 0);
  if (mPicture.TakeChange()) CDisplayPicture::SchedulePaint(GetContainer(), GetBounds());
  if (mMsg.GetStatus() == 'D' && mpSurface) mpSurface->OnControlChange(mID, mMsg.GetData()[0]);
}

void CScreenGrabCtrl::PostInit() {
  RequestScreenGrab();
  if (CSurfaceContainer* c = GetContainer()) c->SetTimer(kGrabPeriodMs, 0);
}

void CScreenGrabCtrl::OnTimer(UINT) {
  if (mEnabled && mGrabbing) RequestScreenGrab();
}

void CScreenGrabCtrl::OnActive(bool active) {
  mGrabbing = active;
  // COLORREF holds blue in its high byte, so 0x3C0000 is a dark blue.
  if (active) SetColours(0xE2FFFF, 0x3C0000);
  else SetColours(0x7E9B9B, 0x1E0000);
  Redraw();
}

void CScreenGrabCtrl::OnPaint(CDC* dc) {
  if (!dc || !mEnabled) return;
  const QImage& img = mPicture.Image();
  if (img.isNull()) return;
  dc->CopyImage(mBounds.left, mBounds.top, img, CRect(0, 0, img.width(), img.height()));
}
