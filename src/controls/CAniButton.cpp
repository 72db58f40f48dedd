/*
 * Plays a strip of frames forwards when switched on and backwards when switched off. A click flips
 * mState and starts the view's timer; OnTimer then moves mFrame one step per tick until it reaches
 * the end, where StopTimer runs. A click during the animation reverses it from the current frame.
 */
#include "controls/CAniButton.h"

#include "controls/CControlSurface.h"
#include "controls/CSurfaceContainer.h"

CAniButton::CAniButton(CRect bounds, UINT bitmapId, UINT intervalMs, UINT frameCount)
    : CButtonBase(bounds, bitmapId, false), mFrameCount(frameCount), mInterval(intervalMs) {}

void CAniButton::OnPaint(CDC* dc) { DrawPicture(dc, mFrame * mBounds.Width(), mBounds.Width() - 2); }

void CAniButton::OnLeftClick(UINT, CPoint) {
  mState = mState ? 0 : 1;
  Redraw();
  mAnimating = true;
  if (CSurfaceContainer* c = GetContainer())
    c->SetTimer(static_cast<unsigned short>(std::min<UINT>(mInterval, 0xFFFF)), kTimerID);
}

void CAniButton::StopTimer() {
  // Cleared even when the timer must keep running for another button, so OnTimer ignores the
  // remaining ticks.
  mAnimating = false;
  CSurfaceContainer* c = GetContainer();
  if (!c) return;
  // The timer is one for the whole view: another button may still be on its way.
  for (CControlSurface* s : c->GetSurfaceArray()) {
    if (!s) continue;
    for (int i = 0; i < s->GetControlCount(); ++i) {
      auto* other = dynamic_cast<CAniButton*>(s->ControlAt(i));
      if (other && other != this && other->IsAnimating()) return;
    }
  }
  c->KillTimer(kTimerID);
}

void CAniButton::OnTimer(UINT id) {
  if (id != kTimerID || !mEnabled || !mAnimating) return;
  // Four frames give a last index of 3. A count of zero gives 0, so the animation ends on its
  // first tick.
  const int last = mFrameCount > 0 ? static_cast<int>(mFrameCount) - 1 : 0;
  if (mState) {
    if (mFrame < last) ++mFrame;
    if (mFrame >= last) {
      mFrame = last;
      StopTimer();
    }
  } else {
    if (mFrame > 0) --mFrame;
    if (mFrame <= 0) {
      mFrame = 0;
      StopTimer();
    }
  }
  Redraw();
}
