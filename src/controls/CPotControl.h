#pragma once
// The rotary value pot and its display variants. The pot keeps its value as a position from
// 0.0 (minimum) to 1.0 (maximum) and draws only its pointer: the dial itself belongs to the
// surface's background picture. A drag follows either the pointer's angle around the dial
// (round mode) or the pointer's movement with the cursor held at the click point (linear mode),
// as CPotControl::doRoundControl says.
#include "controls/CControl.h"

class CTuningParameter;

class CPotControl : public CControl {
 public:
  // The library-wide drag mode: true follows the angle, false the movement.
  static bool& doRoundControl;

  CPotControl(CRect bounds, int minimum, int maximum, UINT colourStringId);

  void OnPaint(CDC* dc) override;
  void PostInit() override;
  void OnLeftClick(UINT flags, CPoint point) override;
  void OnRightClick(UINT flags, CPoint point) override;
  void OnLeftButtonUp(CPoint point) override;
  void OnMouseMove(UINT flags, CPoint point) override;
  void OnMouseEnter() override;
  using CControl::SetValue;
  void SetValue(int value) override;
  void OnMouseWheel(UINT flags, short delta, CPoint point) override;
  void OnResourceHandleChange() override;
  void GetValueString(char* out) override;
  void Enable(bool enable) override;

  void SetRange(int minimum, int maximum);
  // Stores a new position (lowered to a whole unit when `snap`); true when it changed.
  bool SetInternalVal(float value, bool snap);
  int ValToOutput(float value) const;
  void DrawIndicator(CDC* dc);

  float GetInternalVal() const { return mValue; }
  int GetMinimum() const { return mMinimum; }
  int GetMaximum() const { return mMaximum; }
  int GetRange() const { return mRange; }
  bool IsDragging() const { return mDragging; }
  COLORREF GetIndicatorColour() const { return mIndicatorColour; }
  // The pot's output value now.
  int GetOutput() const { return ValToOutput(mValue); }

 protected:
  // The value text without a bound parameter into the control's text; false leaves the
  // previous text.
  virtual bool FormatValue(int output, char* text);
  // A right click: with a parameter its default is taken and re-read (and sent when
  // `sendWithParameter`); without one the pot goes to `value` and sends it.
  void ResetTo(int value, bool sendWithParameter);
  // Moves the pot by `step` output units from the wheel, redraws and sends the value (also
  // when it did not change).
  void WheelBy(long long step);
  // One output unit as a change of position.
  float Unit() const;
  CTuningParameter* Tuning() const;
  // Writes the fine (or semitone) part of a bound tuning parameter, refreshes the popup and,
  // for the fine part, tells the surface; false when the pot is not bound to a tuning.
  bool SendTuningPart(int value, bool fine);
  // Shows the fine (or semitone) part of a bound tuning; false when not bound to one.
  bool ReadTuningPart(bool fine);

  bool mDragging = false;
  float mValue = 0.0f;
  int mMaximum = 0;
  int mMinimum = 0;
  int mRange = 0;
  CPoint mDragStart;
  UINT mColourStringId = 0;
  COLORREF mIndicatorColour = 0;
  CPoint mSavedCursor;
};

// Pan: "MID" at 64, "L<n>" below and "R<n>" above.
class CPanControl : public CPotControl {
 public:
  using CPotControl::CPotControl;
  void OnRightClick(UINT flags, CPoint point) override;

 protected:
  bool FormatValue(int output, char* text) override;
};

// The fine part of a tuning: shows the value less 50.
class CFineTuneControl : public CPotControl {
 public:
  using CPotControl::CPotControl;
  void OnRightClick(UINT flags, CPoint point) override;
  void SendValueToParent(int value) override;
  void UpdateFromParameter() override;

 protected:
  bool FormatValue(int output, char* text) override;
};

// The semitone part of a tuning: shows the value less 36.
class CTransposeControl : public CPotControl {
 public:
  using CPotControl::CPotControl;
  void OnRightClick(UINT flags, CPoint point) override;
  void SendValueToParent(int value) override;
  void UpdateFromParameter() override;

 protected:
  bool FormatValue(int output, char* text) override;
};

// Attenuation in 6 dB steps, 0 to 30 dB.
class CAttenControl : public CPotControl {
 public:
  using CPotControl::CPotControl;

 protected:
  bool FormatValue(int output, char* text) override;
};

// Keygroup level in 6 dB steps from -30 dB to +30 dB.
class CKeygroupLevControl : public CPotControl {
 public:
  using CPotControl::CPotControl;
  void OnRightClick(UINT flags, CPoint point) override;

 protected:
  bool FormatValue(int output, char* text) override;
};

// A pot that carries the id of the parameter it edits; wide ranges move faster on the wheel.
class CParamPotControl : public CPotControl {
 public:
  CParamPotControl(CRect bounds, int minimum, int maximum, UINT colourStringId);
  void OnMouseWheel(UINT flags, short delta, CPoint point) override;

  void SetParamID(unsigned short id) { mParamID = id; }
  unsigned short GetParamID() const { return static_cast<unsigned short>(mParamID); }
  void SetMinMax(int minimum, int maximum) { SetRange(minimum, maximum); }

 private:
  uint32_t mParamID = 0;
};
