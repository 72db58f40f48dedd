#pragma once
// A millisecond stopwatch over the system's monotonic clock. Times are unsigned 32-bit
// milliseconds, so an elapsed time stays right across one wrap of the counter.
#include <cstdint>

namespace VELMO_NS {

class CStopwatch {
 public:
  // The millisecond counter the stopwatch reads; tests may replace it (null restores the
  // system's).
  using Clock = uint32_t (*)();
  static void SetClock(Clock clock);
  static uint32_t Now();

  CStopwatch() { Start(); }
  void Start() { mStart = Now(); }
  uint32_t GetElapsed() const { return Now() - mStart; }

 private:
  uint32_t mStart = 0;
};

}  // namespace VELMO_NS
