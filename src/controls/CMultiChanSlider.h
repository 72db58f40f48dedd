#pragma once
// The faders of the editors, drawn with a thumb picture of the surface's resource module. Each
// fader holds its own use of the picture, so that faders of different themes, or a theme
// change, never free a picture another fader still draws.
#include "controls/CSlider.h"

class CDIB;

class CMultiChanSlider : public CSlider {
 public:
  CMultiChanSlider(CRect bounds, int minimum, int maximum, UINT thumbBitmapId, int step, bool live);
  ~CMultiChanSlider() override;

  void OnPaint(CDC* dc) override;
  void PostInit() override;
  void Redraw() override;
  void OnResourceHandleChange() override;

  CDIB* GetThumbDib() const { return mpThumbDib; }
  UINT GetThumbBitmapID() const { return mThumbBitmapId; }

 protected:
  void ReleaseThumb();
  UINT mThumbBitmapId = 0;
  CDIB* mpThumbDib = nullptr;
};

// The newer family's fader: a 22 by 34 thumb picture with its own transparency.
class CAlphaMultiChanSlider : public CMultiChanSlider {
 public:
  using CMultiChanSlider::CMultiChanSlider;
  void OnPaint(CDC* dc) override;
};
