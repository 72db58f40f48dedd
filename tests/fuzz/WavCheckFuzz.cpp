// A sample file of arbitrary bytes: it is refused with a reason, or passes with a format the
// unit takes and sample data that lies inside the bytes.
#include <cstddef>
#include <cstdint>

#include "devices/common/imports/CWavCheck.h"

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
  return 0;
}
