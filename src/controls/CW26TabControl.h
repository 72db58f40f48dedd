#pragma once
// The newer family's keygroup tab strip: narrower tabs, more of them in sight, optionally
// numbered from 0, and the selected tab's number in a smaller face.
#include "controls/CTabControl.h"

class CW26TabControl : public CTabControl {
 public:
  explicit CW26TabControl(CRect bounds);

  void OnPaint(CDC* dc) override;
  short PointToTab(CPoint point) override;
  void OnMouseEnter() override;

  void SetZeroBased(bool zeroBased);
  bool IsZeroBased() const { return mZeroBased; }

 private:
  bool mZeroBased = false;
};
