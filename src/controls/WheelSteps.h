#pragma once
// Wheel input counted in whole notches. A notched wheel turns 120 eighths of a degree a notch;
// a touchpad or a high-resolution wheel sends the same turn in smaller pieces (8, 15, 30, 40
// ...). The controls count notches (delta / 120), so the pieces are gathered here and handed on
// only as whole notches: a swipe worth one notch moves a control by exactly one step whatever
// pieces it came in, and a notched event still arrives as it was sent.
#include <algorithm>

class CWheelSteps {
 public:
  static constexpr int kNotch = 120;
  // The most notches one event hands on: as many as a short delta holds.
  static constexpr long long kMaxNotches = 32767 / kNotch;

  // Adds one event's delta; answers the whole notches now due as a delta (a multiple of 120,
  // 0 when none is due yet) and keeps the rest for the next event.
  int Add(int delta) {
    if (delta == 0) return 0;
    // A turn back the other way starts afresh: the rest belonged to the old direction.
    if (mRest != 0 && (delta > 0) != (mRest > 0)) mRest = 0;
    const long long sum = static_cast<long long>(mRest) + delta;
    const long long notches = sum / kNotch;
    mRest = static_cast<int>(sum - notches * kNotch);
    return static_cast<int>(std::clamp(notches, -kMaxNotches, kMaxNotches) * kNotch);
  }
  void Reset() { mRest = 0; }
  int Rest() const { return mRest; }

 private:
  int mRest = 0;
};
