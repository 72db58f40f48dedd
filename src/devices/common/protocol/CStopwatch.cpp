/*
 * Reads milliseconds from a replaceable clock shared by all stopwatches, else steady_clock;
 * swapping it between Start and GetElapsed mixes two time bases.
 */
#include "devices/common/protocol/CStopwatch.h"

#include <chrono>

namespace VELMO_NS {

namespace {
uint32_t SystemMilliseconds() {
  using namespace std::chrono;
  return static_cast<uint32_t>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}
CStopwatch::Clock gClock = nullptr;
}  // namespace

void CStopwatch::SetClock(Clock clock) { gClock = clock; }
uint32_t CStopwatch::Now() { return gClock ? gClock() : SystemMilliseconds(); }

}  // namespace VELMO_NS
