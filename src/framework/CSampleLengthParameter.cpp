#include "framework/CSampleLengthParameter.h"

#include "framework/ParamNumbers.h"

using namespace velmo::paramtext;

unsigned char CSampleLengthParameter::mDispTime = 0;

CSampleLengthParameter::CSampleLengthParameter(CParamVal value, std::string* name, short minimum, short maximum,
                                               unsigned char section, unsigned char item, IntParamCallback callback,
                                               void* context, CIntParameter* chainHead, CValueNames valueNames)
    : CIntParameter(value, name, minimum, maximum, section, item, callback, context, chainHead, valueNames) {}

void CSampleLengthParameter::GetDisplayCharBuf(char* buffer) {
  if (!buffer) return;
  // Lengths are unsigned 32-bit sample counts; the time is worked out in 64 bits so that
  // long samples neither overflow nor show as negative numbers.
  const uint64_t samples = uint32_t(mValue);
  char* const end = buffer + kDisplaySize - 1;
  char* out = buffer;
  if (!mDispTime || mSampleRate == 0) {
    // Without a rate there is no time to show: show the samples.
    out = AppendUInt(out, end, samples);
    *out = 0;
    return;
  }
  // The last field is milliseconds, three digits: hundredths shown as "ms" would read ten
  // times too short ("00s 99ms" for 0.99 s).
  const uint64_t t = samples * 1000 / mSampleRate;
  const uint64_t h = t / 3600000, m = (t % 3600000) / 60000, s = (t % 60000) / 1000, ms = t % 1000;
  if (h >= 1) {
    out = AppendUIntPadded(out, end, h, 2);
    out = AppendText(out, end, "h ");
  }
  out = AppendUIntPadded(out, end, m, 2);
  out = AppendText(out, end, "m ");
  out = AppendUIntPadded(out, end, s, 2);
  out = AppendText(out, end, "s ");
  out = AppendUIntPadded(out, end, ms, 3);
  out = AppendText(out, end, "ms");
  *out = 0;
}

uint32_t CSampleLengthParameter::StrToValue(const char* text) { return ParseUInt(text); }
