#pragma once
// The fixed set of fonts the editors draw their texts with, made once for the process. Faces
// that are not installed are replaced by the closest installed ones. The program makes them
// (CComCtrls::GetFontManager) at the idle pass after its units were painted in the tree, so
// that the first editor opened finds them.
#include "controls/ControlTypes.h"

class CFontManager {
 public:
  CFontManager();
  virtual ~CFontManager() = default;
  CFontManager(const CFontManager&) = delete;
  CFontManager& operator=(const CFontManager&) = delete;

  CFont* GetNormalFont() { return &mNormal; }
  CFont* GetSmallFont() { return &mSmall; }
  CFont* GetRotatedSmallFont() { return &mRotatedSmall; }
  CFont* GetBigArial() { return &mBigArial; }
  CFont* GetBigMono() { return &mBigMono; }
  CFont* GetSmallMono() { return &mSmallMono; }
  CFont* GetSmallArial() { return &mSmallArial; }
  CFont* GetSmallCourier() { return &mSmallCourier; }
  CFont* Get9Point() { return &mNinePoint; }

  // Pixel height of a point size on the screen (points x dots per inch / 72).
  static int PointsToPixels(int points);

 private:
  CFont mNormal, mSmall, mRotatedSmall, mBigArial, mBigMono, mSmallMono, mSmallArial, mSmallCourier, mNinePoint;
};
