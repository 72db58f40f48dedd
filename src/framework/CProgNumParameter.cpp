/*
 * Writes a program number as text and reads it back, with 0 and "OFF" standing for each other.
 */
#include "framework/CProgNumParameter.h"

#include <cstring>

#include "framework/ParamNumbers.h"

using namespace velmo::paramtext;

CProgNumParameter::CProgNumParameter(CParamVal value, std::string* name, short minimum, short maximum,
                                     unsigned char section, unsigned char item, IntParamCallback callback,
                                     void* context, CIntParameter* chainHead, CValueNames valueNames)
    : CIntParameter(value, name, minimum, maximum, section, item, callback, context, chainHead, valueNames) {}

void CProgNumParameter::GetDisplayCharBuf(char* buffer) {
  if (!buffer) return;
  const int32_t v = mValue.Get32bits();
  // The end passed on lies one byte before kDisplaySize, which keeps room for the final zero.
  char* out =
      v == 0 ? AppendText(buffer, buffer + kDisplaySize - 1, "OFF") : AppendInt(buffer, buffer + kDisplaySize - 1, v);
  *out = 0;
}

uint32_t CProgNumParameter::StrToValue(const char* text) {
  if (!text) return 0;
  // Compares three characters, so text that merely begins with "OFF" gives 0 too.
  if (std::strncmp(text, "OFF", 3) == 0) return 0;
  return uint32_t(ParseInt(text));
}
