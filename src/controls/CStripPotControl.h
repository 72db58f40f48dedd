#pragma once
// Pots drawn from a strip of pictures (one frame per position step, side by side), with an
// optional value box below them: the plain strip pot, its semitone variant for tunings and
// the level pot that only writes its bound parameter.
#include "controls/CPotControl.h"

class CDIB;

class CStripPotControl : public CPotControl {
 public:
  CStripPotControl(CRect bounds, int minimum, int maximum, UINT stripBitmapId, UINT frameCount, CRect textRect,
                   bool showText, UINT colourStringId);
  ~CStripPotControl() override;

  void OnPaint(CDC* dc) override;
  void PostInit() override;
  void OnResourceHandleChange() override;
  CRect GetBounds() override;

  CRect GetTextRect() const { return mTextRect; }
  UINT GetFrameCount() const { return mFrameCount; }
  // The strip frame the pot shows now: 0 .. frame count - 1.
  int CurrentFrame() const;
  CDIB* GetStrip() const { return mpStrip; }

 protected:
  void ReleaseStrip();

  UINT mStripBitmapId = 0;
  CDIB* mpStrip = nullptr;
  UINT mFrameCount = 0;
  CRect mTextRect;
  bool mShowText = false;
  bool mTextRectPlaced = false;
};

// The semitone part of a tuning, drawn from a strip.
class CStripTransposeControl : public CStripPotControl {
 public:
  using CStripPotControl::CStripPotControl;
  void OnRightClick(UINT flags, CPoint point) override;
  void SendValueToParent(int value) override;
  void UpdateFromParameter() override;

 protected:
  bool FormatValue(int output, char* text) override;
};

// A level pot: it writes its raw value to the bound parameter and tells no one else.
class CLevelPotControl : public CStripPotControl {
 public:
  using CStripPotControl::CStripPotControl;
  void SendValueToParent(int value) override;

 protected:
  bool FormatValue(int output, char* text) override;
};
