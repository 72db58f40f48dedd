#include "framework/ParamNumbers.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <string_view>

namespace velmo::paramtext {
namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }

// Skips blanks and a sign; answers true for a minus.
const char* SkipPrefix(const char* p, bool* negative) {
  while (IsBlank(*p)) ++p;
  *negative = false;
  if (*p == '+' || *p == '-') {
    *negative = (*p == '-');
    ++p;
  }
  return p;
}

// The run of decimal digits at p, as a 64-bit magnitude that saturates; false when none.
bool ReadDigits(const char* p, uint64_t* magnitude) {
  uint64_t v = 0;
  bool any = false;
  constexpr uint64_t kCap = uint64_t(1) << 40;  // far past 32 bits; saturate from here
  for (; *p >= '0' && *p <= '9'; ++p) {
    any = true;
    if (v < kCap) v = v * 10 + uint64_t(*p - '0');
  }
  *magnitude = v;
  return any;
}

// Whether a decimal number that lies outside the range of a double lies above it (else it is
// too close to zero). Decided by its order of magnitude: where its first significant digit
// stands, moved by its exponent. A number out of range is hundreds of orders away, so a
// saturated exponent still gives the right side.
bool AboveTheRange(std::string_view number) {
  long order = 0;
  bool significant = false, point = false;
  size_t i = 0;
  for (; i < number.size() && number[i] != 'e' && number[i] != 'E'; ++i) {
    const char c = number[i];
    if (c == '.') {
      point = true;
    } else if (c != '0' || significant) {
      significant = true;
      if (!point) ++order;
    } else if (point) {
      --order;  // a zero between the point and the first significant digit
    }
  }
  long exponent = 0;
  bool negativeExponent = false;
  if (i < number.size()) {
    ++i;
    if (i < number.size() && (number[i] == '+' || number[i] == '-')) negativeExponent = number[i++] == '-';
    for (; i < number.size() && number[i] >= '0' && number[i] <= '9'; ++i)
      if (exponent < 1000000) exponent = exponent * 10 + (number[i] - '0');
  }
  return order + (negativeExponent ? -exponent : exponent) > 0;
}

}  // namespace

int32_t ParseInt(const char* text) {
  if (!text) return 0;
  bool negative;
  const char* p = SkipPrefix(text, &negative);
  uint64_t m;
  if (!ReadDigits(p, &m)) return 0;
  if (negative) {
    return m >= uint64_t(1) << 31 ? std::numeric_limits<int32_t>::min() : -int32_t(m);
  }
  return m > uint64_t(std::numeric_limits<int32_t>::max()) ? std::numeric_limits<int32_t>::max() : int32_t(m);
}

uint32_t ParseUInt(const char* text) {
  if (!text) return 0;
  bool negative;
  const char* p = SkipPrefix(text, &negative);
  uint64_t m;
  if (!ReadDigits(p, &m)) return 0;
  if (m > std::numeric_limits<uint32_t>::max()) return std::numeric_limits<uint32_t>::max();
  return negative ? uint32_t(0u - uint32_t(m)) : uint32_t(m);
}

double ParseDouble(const char* text) {
  if (!text) return 0;
  bool negative;
  const char* p = SkipPrefix(text, &negative);
  if (*p == '+' || *p == '-') return 0;  // a second sign: no number
  // from_chars takes no sign of its own and no hex here; stop at the first character that
  // cannot belong to a decimal number so that a long tail costs nothing. A user whose desktop
  // writes decimals with a comma types "-1,5" for -1.5: the first comma of a number that has
  // no point yet is its decimal point (read as atof does, it silently dropped the fraction).
  std::string number;
  bool point = false;
  for (const char* q = p;; ++q) {
    char c = *q;
    if ((c == '.' || c == ',') && !point) {
      point = true;
      c = '.';
    } else if (!((c >= '0' && c <= '9') || c == 'e' || c == 'E' || c == '+' || c == '-')) {
      break;
    }
    number += c;
  }
  double v = 0;
  const auto r = std::from_chars(number.data(), number.data() + number.size(), v, std::chars_format::general);
  if (r.ec == std::errc::result_out_of_range) {
    // As atof: HUGE_VAL above the range, 0 below it ("1e-400" is nothing, not the most).
    v = AboveTheRange(std::string_view(number.data(), size_t(r.ptr - number.data())))
            ? std::numeric_limits<double>::infinity()
            : 0.0;
  } else if (r.ec != std::errc()) {
    return 0;
  }
  return negative ? -v : v;
}

int32_t TruncToInt32(double value) {
  if (std::isnan(value)) return 0;
  if (value >= 2147483647.0) return std::numeric_limits<int32_t>::max();
  if (value <= -2147483648.0) return std::numeric_limits<int32_t>::min();
  return int32_t(value);  // truncates toward zero
}

char* CopyText(char* buffer, size_t size, const char* text) {
  if (!buffer || size == 0) return buffer;
  size_t n = 0;
  if (text) {
    while (n + 1 < size && text[n]) ++n;
    std::memmove(buffer, text, n);
  }
  buffer[n] = 0;
  return buffer;
}

char* AppendText(char* out, char* end, const char* text) {
  if (!text) return out;
  while (out < end && *text) *out++ = *text++;
  return out;
}

char* AppendInt(char* out, char* end, int64_t value) {
  const auto r = std::to_chars(out, end, value);
  return r.ec == std::errc() ? r.ptr : out;
}

char* AppendUInt(char* out, char* end, uint64_t value) {
  const auto r = std::to_chars(out, end, value);
  return r.ec == std::errc() ? r.ptr : out;
}

char* AppendUIntPadded(char* out, char* end, uint64_t value, int width) {
  char digits[24];
  const auto r = std::to_chars(digits, digits + sizeof(digits), value);
  const int n = int(r.ptr - digits);
  for (int i = n; i < width && out < end; ++i) *out++ = '0';
  for (int i = 0; i < n && out < end; ++i) *out++ = digits[i];
  return out;
}

char* AppendFixed6(char* out, char* end, double value) {
  const auto r = std::to_chars(out, end, value, std::chars_format::fixed, 6);
  return r.ec == std::errc() ? r.ptr : out;
}

}  // namespace velmo::paramtext
