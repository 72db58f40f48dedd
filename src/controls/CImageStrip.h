#pragma once
// A picture chosen from a strip by the control's value (frame 0 at the left).
#include "controls/CControl.h"

class CDIB;

class CImageStrip : public CControl {
 public:
  CImageStrip(CRect bounds, int frameWidth, int lastFrame, UINT bitmapId);
  ~CImageStrip() override;

  void OnPaint(CDC* dc) override;
  void PostInit() override;
  using CControl::SetValue;
  void SetValue(int value) override;
  void OnResourceHandleChange() override;

  // Shows another strip (nothing when it is the one shown).
  void ChangeImage(int lastFrame, UINT bitmapId);
  int GetFrame() const { return mFrame; }
  UINT GetBitmapID() const { return mBitmapId; }

 private:
  void Release();

  UINT mBitmapId = 0;
  CDIB* mpDib = nullptr;
  int mLastFrame = 0;
  int mFrameWidth = 0;
  int mFrame = 0;
};
