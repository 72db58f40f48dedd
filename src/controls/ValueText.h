#pragma once
// Numbers read from texts the user types or that a unit sends: the leading whole number of a
// text, read the same way whatever the program's locale, and limited to a range, so that a
// long row of digits never overflows.
#include <algorithm>
#include <charconv>
#include <climits>
#include <string_view>

namespace ctltext {

// The whole number at the start of `text` (leading blanks and one sign allowed; "12abc" is
// 12), limited to lo..hi; `fallback` (also limited) when the text starts with no number.
inline long ParseLong(std::string_view text, long lo, long hi, long fallback = 0) {
  if (hi < lo) hi = lo;
  size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  const char* first = text.data() + i;
  const char* last = text.data() + text.size();
  unsigned long long magnitude = 0;
  const auto [end, ec] = std::from_chars(first, last, magnitude);
  if (end == first) return std::clamp(fallback, lo, hi);
  if (ec == std::errc::result_out_of_range || magnitude > static_cast<unsigned long long>(LONG_MAX))
    return negative ? lo : hi;
  const long v = negative ? -static_cast<long>(magnitude) : static_cast<long>(magnitude);
  return std::clamp(v, lo, hi);
}

// The same over the whole range of an int.
inline int ParseInt(std::string_view text) { return static_cast<int>(ParseLong(text, INT_MIN, INT_MAX)); }

// True when the text starts with a number (after blanks and a sign).
inline bool StartsWithNumber(std::string_view text) {
  size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
  return i < text.size() && text[i] >= '0' && text[i] <= '9';
}

}  // namespace ctltext
