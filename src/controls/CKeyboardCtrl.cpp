#include "controls/CKeyboardCtrl.h"

#include <algorithm>

CSize CKeyboardCtrl::whiteNotebounds[7];
CSize CKeyboardCtrl::blackNotebounds[5];
CSize CKeyboardCtrl::loNotebounds[12];

namespace {
const CPianoKeyboard::Pictures kPictures{
    10, 247, 11010, {11011, 11012, 246, 11013, 11016, 11014, 11015, 11017, 11018, 11019, 11020, 11021}};
}

CKeyboardCtrl::CKeyboardCtrl(CRect bounds) : CPianoKeyboard(bounds, false, kPictures) {
  const kbgeom::Layout& l = kbgeom::kOlder;
  for (int i = 0; i < 7; ++i) whiteNotebounds[i] = CSize(l.white[i].first, l.white[i].last);
  for (int i = 0; i < 5; ++i) blackNotebounds[i] = CSize(l.black[i].first, l.black[i].last);
  for (int i = 0; i < 12; ++i) loNotebounds[i] = CSize(l.lo[i].first, l.lo[i].last);
}

void CKeyboardCtrl::SetRange(char lo, char hi) {
  // Worked out in int: a byte below -116 would wrap round to a high key in 8 bits.
  mLow = static_cast<short>(std::clamp(static_cast<signed char>(lo) - 12, 8, 115));
  mHigh = static_cast<short>(std::clamp(static_cast<signed char>(hi) - 11, 9, 116));
  Redraw();
  // A hint open under the pointer shows the range now set (another keygroup made current),
  // not the one it opened with.
  ShowValueInPopup();
}

int CKeyboardCtrl::GetLoRange(bool asNote) const { return LowShown() + (asNote ? 12 : 0); }

int CKeyboardCtrl::GetHiRange(bool asNote) const { return HighShown() + (asNote ? 11 : 0); }
