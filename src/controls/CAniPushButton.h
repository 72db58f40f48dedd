#pragma once
// A two-state button drawn from a strip of three pictures (off, on, pressed), each `frameWidth`
// wide: a press shows the pressed picture, each release flips the state and reports it. The
// second of two quick clicks arrives as a double click, whose release the view does not pass
// on: it flips the state there.
#include "controls/CControl.h"

class CDIB;

class CAniPushButton : public CControl {
 public:
  CAniPushButton(CRect bounds, UINT bitmapId, UINT frameWidth, bool reserved, bool alpha);
  ~CAniPushButton() override;

  void OnPaint(CDC* dc) override;
  void PostInit() override;
  void OnLeftClick(UINT flags, CPoint point) override;
  void OnLeftDblClick(UINT flags, CPoint point) override;
  void OnLeftButtonUp(CPoint point) override;
  using CControl::SetValue;
  void SetValue(int value) override;
  void SendValueToParent(int value) override;
  void OnResourceHandleChange() override;

  int GetState() const { return mState; }
  UINT GetFrameWidth() const { return mFrameWidth; }

 private:
  void Release();
  UINT mBitmapId = 0;
  CDIB* mpDib = nullptr;
  unsigned char mState = 0;
  [[maybe_unused]] bool mAlpha = false;  // kept with the construction values; the strip is read as a plain picture
  UINT mFrameWidth = 0;
};
