#pragma once
// The older family's piano keyboard: keys are MIDI note - 12, the leftmost drawn key is A-1
// (key 9), and the high end of the range is kept one above the range's last key.
#include "controls/CPianoKeyboard.h"

class CKeyboardCtrl : public CPianoKeyboard {
 public:
  static CSize whiteNotebounds[7];
  static CSize blackNotebounds[5];
  static CSize loNotebounds[12];

  explicit CKeyboardCtrl(CRect bounds);

  // MIDI notes; the low end becomes lo - 12 (8..115), the high end hi - 11 (9..116).
  void SetRange(char lo, char hi);
  // The low end limited to 9..115, as a MIDI note (+ 12) when asked.
  int GetLoRange(bool asNote) const;
  // The high end limited to 10..116; as a note (+ 11) it is the range's last MIDI note.
  int GetHiRange(bool asNote) const;
};
