#pragma once
// Bitmap buttons: each draws itself from one picture that holds its states side by side, and
// reports presses through SendValueToParent (a bound parameter is written, then the surface
// is told). The classes differ in which picture each state shows and in what a press and a
// release do.
#include "controls/CControl.h"

class CDIB;

class CButtonBase : public CControl {
 public:
  CButtonBase(CRect bounds, UINT bitmapId, bool alpha);
  ~CButtonBase() override;

  void PostInit() override;
  void OnMouseEnter() override;
  using CControl::SetValue;
  void SetValue(int value) override;
  void SendValueToParent(int value) override;
  void OnResourceHandleChange() override;
  // Lights (or darkens) the button; redraws when that changes the state.
  virtual void SetState(bool state);

  bool GetState() const { return mState != 0; }
  UINT GetBitmapID() const { return mBitmapId; }
  CDIB* GetBitmap() const { return mpBitmap; }

 protected:
  // Draws the picture that starts `x` pixels from the bitmap's left, as large as the bounds
  // (or `width` wide when given).
  void DrawPicture(CDC* dc, int x, int width = -1);
  void ReleaseBitmap();

  UINT mBitmapId = 0;
  CDIB* mpBitmap = nullptr;
  unsigned char mState = 0;
  bool mAlpha = false;
};

// Pressed while the mouse button is down: reports 1 on press and 0 on release. Two pictures
// with a 2-pixel gap between them.
class CPushButton : public CButtonBase {
 public:
  CPushButton(CRect bounds, UINT bitmapId, bool alpha);
  void OnPaint(CDC* dc) override;
  void OnLeftClick(UINT flags, CPoint point) override;
  void OnLeftDblClick(UINT flags, CPoint point) override;
  void OnLeftButtonUp(CPoint point) override;
};

// A push button with no picture of its own (the surface's background shows it): a yellow
// frame around its highlight rectangle marks it while the pointer is over it.
class CFButton : public CPushButton {
 public:
  CFButton(CRect bounds, CRect highlightRect, UINT bitmapId);
  void OnPaint(CDC* dc) override;
  // The frame may lie outside the bounds: both are repainted.
  void Redraw() override;
  CRect GetHighlightRect() const { return mHighlight; }

 private:
  CRect mHighlight;
};

// Flips its state on release and reports the new state. The second of two quick clicks arrives
// as a double click, whose release the view does not pass on: it flips the state there.
class CToggleButton : public CPushButton {
 public:
  using CPushButton::CPushButton;
  void OnLeftClick(UINT flags, CPoint point) override;
  void OnLeftDblClick(UINT flags, CPoint point) override;
  void OnLeftButtonUp(CPoint point) override;
};

// A toggle whose two pictures touch (no gap).
class CAlphaToggleButton : public CPushButton {
 public:
  using CPushButton::CPushButton;
  void OnPaint(CDC* dc) override;
  void OnLeftClick(UINT flags, CPoint point) override;
  void OnLeftDblClick(UINT flags, CPoint point) override;
  void OnLeftButtonUp(CPoint point) override;
};

// On while held: 1 on press, 0 on release; pictures without a gap.
class CAlphaPressHoldButton : public CPushButton {
 public:
  using CPushButton::CPushButton;
  void OnPaint(CDC* dc) override;
  void OnLeftClick(UINT flags, CPoint point) override;
  void OnLeftButtonUp(CPoint point) override;
};

// Reports 1 and 0 for press and release; its lamp shows only what the editor sets.
class CLEDButton : public CPushButton {
 public:
  using CPushButton::CPushButton;
  void OnLeftClick(UINT flags, CPoint point) override;
  void OnLeftButtonUp(CPoint point) override;
};

// Three pictures: held, lit and dark. A release flips the lamp.
class C3SLEDButton : public CPushButton {
 public:
  using CPushButton::CPushButton;
  void OnPaint(CDC* dc) override;
  void OnLeftClick(UINT flags, CPoint point) override;
  void OnLeftButtonUp(CPoint point) override;
  bool IsHeld() const { return mHeld; }

 private:
  bool mHeld = false;
};

// A push button whose two pictures touch.
class CAlphaPushButton : public CPushButton {
 public:
  using CPushButton::CPushButton;
  void OnPaint(CDC* dc) override;
};

// Shows pressed while held and reports 1 on release only.
class CPressButton : public CButtonBase {
 public:
  using CButtonBase::CButtonBase;
  void OnPaint(CDC* dc) override;
  void OnLeftClick(UINT flags, CPoint point) override;
  void OnLeftDblClick(UINT flags, CPoint point) override;
  void OnLeftButtonUp(CPoint point) override;
};
