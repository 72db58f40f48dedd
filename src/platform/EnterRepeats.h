#pragma once
// The repeats of a held Enter told from fresh presses.
class QKeyEvent;

namespace velmo {

// The X server repeats a held key as a release and a press of one time, which the toolkit does
// not always mark as a repeat: a press of Enter (Return or the keypad's) of the time of its last
// release counts as a repeat too. A window that acts on Enter feeds it every press and release
// of its keys, so that a held Enter acts once.
class EnterRepeats {
 public:
  // True for a press of Enter that repeats a held one; a release is noted and gives false.
  bool Repeats(const QKeyEvent& event);

 private:
  unsigned long mReleasedAt = 0;
};

}  // namespace velmo
