/*
 * Converts a pan position between its stored number, with 50 as the middle, and its text. The two
 * directions mirror each other: 30 is shown as "L20", and "L20" is read back as 50 - 20 = 30.
 */
#include "framework/CPanParameter.h"

#include <strings.h>

#include "framework/ParamNumbers.h"

using namespace velmo::paramtext;

CPanParameter::CPanParameter(CParamVal value, std::string* name, short minimum, short maximum, unsigned char section,
                             unsigned char item, IntParamCallback callback, void* context, CIntParameter* chainHead,
                             CValueNames valueNames)
    : CIntParameter(value, name, minimum, maximum, section, item, callback, context, chainHead, valueNames) {
  InitDefault(50);
}

void CPanParameter::GetDisplayCharBuf(char* buffer) {
  if (!buffer) return;
  const int d = int((unsigned char)(mValue)) - 50;
  // Keeps the last byte of the buffer for the terminator.
  char* const end = buffer + kDisplaySize - 1;
  char* out = buffer;
  if (d == 0) {
    out = AppendText(out, end, "MID");
  } else {
    out = AppendText(out, end, d > 0 ? "R" : "L");
    out = AppendInt(out, end, d > 0 ? d : -d);
  }
  *out = 0;
}

uint32_t CPanParameter::StrToValue(const char* text) {
  if (!text) return 0;
  if (strcasecmp(text, "MID") == 0) return 50;
  if (text[0] == 'L' || text[0] == 'l') return uint32_t(50 - int64_t(ParseInt(text + 1)));
  if (text[0] == 'R' || text[0] == 'r') return uint32_t(50 + int64_t(ParseInt(text + 1)));
  // A bare number counts from the middle, so "10" gives 60; 64-bit arithmetic keeps the sum from
  // overflowing.
  return uint32_t(int64_t(ParseInt(text)) + 50);
}
