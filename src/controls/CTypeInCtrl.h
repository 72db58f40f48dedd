#pragma once
// A click-to-type label: it shows the control's mapped text, and a click opens the in-place
// edit box over it. The typed text is not used; the box only closes.
#include "controls/CControl.h"

class CTypeInCtrl : public CControl {
 public:
  explicit CTypeInCtrl(CRect bounds);

  void OnPaint(CDC* dc) override;
  void OnLeftClick(UINT flags, CPoint point) override;
  void OnLeftButtonUp(CPoint point) override;
  void OnEditComplete(UINT id) override;
};
