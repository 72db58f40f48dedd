#pragma once
// The newer family's piano keyboard: keys are MIDI notes from key 0 at the left, and both
// ends of the range are inclusive. In mode 1 a left click picks a note instead of a range.
#include "controls/CPianoKeyboard.h"

class CW26Keyboard : public CPianoKeyboard {
 public:
  static CSize whiteNotebounds[7];
  static CSize blackNotebounds[5];
  static CSize loNotebounds[12];

  explicit CW26Keyboard(CRect bounds);

  // -1 leaves an end as it is; a negative low end becomes 0 and 127 becomes 126; a high end of
  // 0 or less becomes 1; the low end never passes the high end.
  void SetRange(char lo, char hi);
  int GetLoRange() const { return LowShown(); }
  int GetHiRange() const { return HighShown(); }
  void SetMode(unsigned char mode) { mMode = mode; }
  unsigned char GetMode() const { return mMode; }
};
