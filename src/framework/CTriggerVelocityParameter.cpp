/*
 * Shows and parses a trigger velocity whose stored number is shifted by two, since 0 and 1 stand
 * for the two note modes.
 */
#include "framework/CTriggerVelocityParameter.h"

#include <cstring>

#include "framework/ParamNumbers.h"

using namespace velmo::paramtext;

CTriggerVelocityParameter::CTriggerVelocityParameter(CParamVal value, std::string* name, short minimum, short maximum,
                                                     unsigned char section, unsigned char item,
                                                     IntParamCallback callback, void* context, CIntParameter* chainHead,
                                                     CValueNames valueNames)
    : CIntParameter(value, name, minimum, maximum, section, item, callback, context, chainHead, valueNames) {}

void CTriggerVelocityParameter::GetDisplayCharBuf(char* buffer) {
  if (!buffer) return;
  const int32_t v = mValue.Get32bits();
  // The last byte is held back for the terminator, so the buffer must have room for kDisplaySize
  // bytes.
  char* const end = buffer + kDisplaySize - 1;
  char* out;
  if (v == 0) out = AppendText(buffer, end, "N-ON");
  else if (v == 1) out = AppendText(buffer, end, "N-OFF");
  else out = AppendInt(buffer, end, int64_t(v) - 2);
  *out = 0;
}

uint32_t CTriggerVelocityParameter::StrToValue(const char* text) {
  if (!text) return 0;
  if (std::strncmp(text, "AS N-ON", 7) == 0) return 0;
  if (std::strncmp(text, "AS N-OFF", 8) == 0) return 1;
  // Undoes the shift of the display: "64" is stored as 66. Adding in 64 bits keeps a saturated
  // ParseInt result from overflowing.
  return uint32_t(int64_t(ParseInt(text)) + 2);
}
