#pragma once
// The shape of a low-frequency oscillator: a small picture of its waveform with a horizontal
// line for its level shift and a vertical line for its start phase. It takes no input.
#include "controls/CControl.h"

class CDIB;

class CLFOWaveForm : public CControl {
 public:
  static constexpr COLORREF kLineColour = RGB(148, 189, 123);
  static constexpr int kPictureWidth = 47;
  static constexpr int kPictureHeight = 29;

  explicit CLFOWaveForm(CRect bounds);
  ~CLFOWaveForm() override;

  void OnPaint(CDC* dc) override;
  void GetValueString(char* out) override;

  void SetShift(unsigned char shift);
  void SetPhase(unsigned short phase);
  // Shows picture `bitmapId` of the surface's module; nothing before the control is on a
  // surface of a view.
  void SetWaveform(unsigned bitmapId);

  signed char GetShift() const { return mShift; }
  unsigned short GetPhase() const { return mPhase; }
  unsigned GetWaveform() const { return mBitmapID; }
  bool HasPicture() const { return mpPicture != nullptr; }

 private:
  void ReleasePicture();
  signed char mShift = 0;
  unsigned short mPhase = 360;
  unsigned mBitmapID = 0;
  CDIB* mpPicture = nullptr;
};
