#pragma once
// Picks one of four zones from a horizontal row of 12-pixel cells.
#include "controls/CControl.h"

class CDIB;

class CZoneGroupCtrl : public CControl {
 public:
  static constexpr UINT kBitmap = 13571;
  static constexpr int kCellWidth = 12;
  static constexpr int kCellHeight = 11;
  static constexpr short kZones = 4;

  explicit CZoneGroupCtrl(CRect bounds);
  ~CZoneGroupCtrl() override;

  void OnPaint(CDC* dc) override;
  void PostInit() override;
  void OnLeftClick(UINT flags, CPoint point) override;
  void OnMouseEnter() override;
  void OnResourceHandleChange() override;
  void GetValueString(char* out) override;
  using CControl::SetValue;
  // The zone shown, limited to the four.
  void SetValue(int value) override;

  short GetZone() const { return mZone; }

 private:
  void ReleaseBitmap();
  short mZone = 0;
  CDIB* mpBitmap = nullptr;
};
