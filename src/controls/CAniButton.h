#pragma once
// A two-state button that animates between its states: each click flips the state and the
// view's timer 4001 steps the picture frame by frame towards that state's end.
#include "controls/CButtonBase.h"

class CAniButton : public CButtonBase {
 public:
  static constexpr UINT kTimerID = 4001;

  CAniButton(CRect bounds, UINT bitmapId, UINT intervalMs, UINT frameCount);

  void OnPaint(CDC* dc) override;
  void OnTimer(UINT id) override;
  void OnLeftClick(UINT flags, CPoint point) override;

  int GetFrame() const { return mFrame; }
  bool IsAnimating() const { return mAnimating; }

 private:
  // Stops the view's timer unless another animated button of the view still needs it.
  void StopTimer();

  int mFrame = 0;
  UINT mFrameCount = 0;
  UINT mInterval = 0;
  bool mAnimating = false;
};
