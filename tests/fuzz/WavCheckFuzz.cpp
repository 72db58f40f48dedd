// A sample file of arbitrary bytes: it is refused with a reason, or passes as a whole WAV file
// whose sample data lies inside the bytes; what the busy popup makes of its format stays
// between no frames and all of them, 0 and 100 %.
#include <cstddef>
#include <cstdint>

#include "devices/common/imports/CWavCheck.h"
#include "devices/common/protocol/CSendProgress.h"

using namespace k34;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  CWavFormat format;
  const std::string problem = CWavCheck::Problem(data, size, &format);
  if (!problem.empty()) return 0;
  if (format.channels < 1 || format.frames < 0 || format.bits < 0 || format.bits > 64) __builtin_trap();
  if (format.dataOffset > static_cast<int64_t>(size)) __builtin_trap();
  // Whole bytes per sample: the frames the header counts lie inside the bytes.
  if (format.bits % 8 == 0 &&
      static_cast<uint64_t>(format.frames) * static_cast<uint64_t>(format.channels) * (format.bits / 8) > size)
    __builtin_trap();
  const CSendProgress shown(size, format);
  int last = 0;
  for (uint64_t sent : {uint64_t(0), uint64_t(size / 3), uint64_t(size / 2), uint64_t(size), uint64_t(size) * 2}) {
    const int percent = shown.Percent(sent);
    const int64_t frames = shown.FramesSent(sent);
    if (percent < last || percent > 100 || frames < 0 || frames > format.frames) __builtin_trap();
    last = percent;
  }
  if (shown.IsSample() && shown.Percent(size) != 100) __builtin_trap();
  if (shown.Describe("x.wav").empty()) __builtin_trap();
  return 0;
}
