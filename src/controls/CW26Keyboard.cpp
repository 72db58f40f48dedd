/*
 * Gives the base keyboard this family's pictures and key bounds, and limits the range it is set
 * to. The bounds tables are static: each constructor fills them with the same values.
 */
#include "controls/CW26Keyboard.h"

#include <algorithm>

CSize CW26Keyboard::whiteNotebounds[7];
CSize CW26Keyboard::blackNotebounds[5];
CSize CW26Keyboard::loNotebounds[12];

namespace {
const CPianoKeyboard::Pictures kPictures{
    11038, 11037, 11036, {11040, 11044, 11041, 11044, 11042, 11040, 11044, 11041, 11044, 11041, 11044, 11042}};
}

CW26Keyboard::CW26Keyboard(CRect bounds) : CPianoKeyboard(bounds, true, kPictures) {
  const kbgeom::Layout& l = kbgeom::kNewer;
  for (int i = 0; i < 7; ++i) whiteNotebounds[i] = CSize(l.white[i].first, l.white[i].last);
  for (int i = 0; i < 5; ++i) blackNotebounds[i] = CSize(l.black[i].first, l.black[i].last);
  for (int i = 0; i < 12; ++i) loNotebounds[i] = CSize(l.lo[i].first, l.lo[i].last);
}

void CW26Keyboard::SetRange(char lo, char hi) {
  // Plain char may be unsigned, and -1 would then arrive as 255 and match nothing.
  const int l = static_cast<signed char>(lo), h = static_cast<signed char>(hi);
  if (l != -1) mLow = static_cast<short>(l < 0 ? 0 : l == 127 ? 126 : l);
  if (h != -1) mHigh = static_cast<short>(h <= 0 ? 1 : h);
  // The low end gives way: SetRange(60, 40) leaves 40 to 40.
  if (mLow > mHigh) mLow = mHigh;
  Redraw();
  // A hint open under the pointer shows the range now set, not the one it opened with.
  ShowValueInPopup();
}
