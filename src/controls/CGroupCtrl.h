#pragma once
// Picks one of eight groups, or none, from a vertical column of rows: a click on a row selects
// it, a click on the selected row selects no group. With a bound parameter the group is
// written as 0 (none) or 1 to 8; otherwise the surface gets -1 or 0 to 7.
#include "controls/CControl.h"

class CDIB;

class CGroupCtrl : public CControl {
 public:
  static constexpr UINT kBitmap = 13005;
  static constexpr short kNoGroup = -1;
  static constexpr short kLastGroup = 7;

  explicit CGroupCtrl(CRect bounds);
  ~CGroupCtrl() override;

  void OnPaint(CDC* dc) override;
  void PostInit() override;
  void OnLeftClick(UINT flags, CPoint point) override;
  void OnMouseEnter() override;
  void SendValueToParent(int value) override;
  void OnResourceHandleChange() override;
  void GetValueString(char* out) override;
  void UpdateFromParameter() override;
  using CControl::SetValue;
  // The group shown (-1 none, 0 to 7); anything else shows no group.
  void SetValue(int value) override;

  short GetGroup() const { return mGroup; }
  CDIB* GetBitmap() const { return mpBitmap; }

 protected:
  // Selects the row under a click: the selected one again means no group.
  void ClickRow(int row);
  void ReleaseBitmap();

  short mGroup = kNoGroup;
  CDIB* mpBitmap = nullptr;
};

// The variant with a background column and 16-pixel rows.
class CAlphaGroupCtrl : public CGroupCtrl {
 public:
  using CGroupCtrl::CGroupCtrl;
  void OnPaint(CDC* dc) override;
  void OnLeftClick(UINT flags, CPoint point) override;
};
