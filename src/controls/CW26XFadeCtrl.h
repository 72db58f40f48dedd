#pragma once
// Velocity crossfade editor of the newer family: the four zones' velocity ranges as horizontal
// bars cut from a theme picture; dragging moves the nearer end (Shift moves both).
#include "controls/CXFadeSmallCtrl.h"

class CDIB;

class CW26XFadeCtrl : public CXFadeSmallCtrl {
 public:
  static constexpr UINT kStripBitmap = 13874;

  explicit CW26XFadeCtrl(CRect bounds);
  ~CW26XFadeCtrl() override;

  void OnPaint(CDC* dc) override;
  void PostInit() override;
  void OnLeftClick(UINT flags, CPoint point) override;
  void OnLeftButtonUp(CPoint point) override;
  void OnMouseMove(UINT flags, CPoint point) override;
  int PointToValue(CPoint local) override;
  int PointToZone(CPoint local) override;

  bool HasPicture() const { return mpStrip != nullptr; }

 protected:
  int DragDelta(CPoint from, CPoint to) const override { return to.x - from.x; }

 private:
  void ReleasePicture();
  CDIB* mpStrip = nullptr;
  UINT mStripID = kStripBitmap;
  int mClickY = 0;
};
