#pragma once
// A level meter: a value of 0 to 16 shows as up to eight lit 3-pixel segments growing upward.
// A new value moves the meter one segment at a time, painting each step.
#include "controls/CControl.h"

class CDIB;

class CLEDCtrl : public CControl {
 public:
  static constexpr UINT kLitBitmap = 13006;
  static constexpr UINT kBackBitmap = 13007;
  static constexpr short kMaxLevel = 8;
  // Level of the values 1 to 16.
  static const int32_t scaleTable[16];

  explicit CLEDCtrl(CRect bounds);
  ~CLEDCtrl() override;

  void OnPaint(CDC* dc) override;
  void PostInit() override;
  using CControl::SetValue;
  void SetValue(int value) override;
  void OnResourceHandleChange() override;

  short GetLevel() const { return mLevel; }
  // The level a value shows: 0 up to 0, the table for 1 to 16, 8 above.
  static short LevelOf(int value);

 private:
  void ReleaseBitmaps();
  short mLevel = 0;
  CDIB* mpLit = nullptr;
  CDIB* mpBack = nullptr;
};
