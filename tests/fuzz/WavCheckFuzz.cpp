// A sample file of arbitrary bytes: it is refused with a reason, or passes with a format the
// unit takes and sample data that lies inside the bytes; what the busy popup makes of that
// format stays between no frames and all of them, 0 and 100 %.
#include <cstddef>
#include <cstdint>

#include "devices/common/imports/CWavCheck.h"
#include "devices/common/protocol/CSendProgress.h"

using namespace k34;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  CWavLimits limits;
  limits.bitDepths = {16, 24};
  CWavFormat format;
  const std::string problem = CWavCheck::Problem(data, size, limits, &format);
  if (!problem.empty()) return 0;
  if (format.channels < 1 || format.channels > 2) __builtin_trap();
  if (format.bits != 16 && format.bits != 24) __builtin_trap();
  if (format.rate < limits.minRate || format.rate > limits.maxRate) __builtin_trap();
  if (format.frames <= 0 || static_cast<uint64_t>(format.frames) * format.channels * (format.bits / 8) > size)
    __builtin_trap();
  if (format.dataOffset >= static_cast<int64_t>(size)) __builtin_trap();
  const CSendProgress shown(size, format);
  if (!shown.IsSample()) __builtin_trap();
  int last = 0;
  for (uint64_t sent : {uint64_t(0), uint64_t(size / 3), uint64_t(size / 2), uint64_t(size), uint64_t(size) * 2}) {
    const int percent = shown.Percent(sent);
    const int64_t frames = shown.FramesSent(sent);
    if (percent < last || percent > 100 || frames < 0 || frames > format.frames) __builtin_trap();
    last = percent;
  }
  if (shown.Percent(size) != 100) __builtin_trap();
  if (shown.Describe("x.wav").empty()) __builtin_trap();
  return 0;
}
