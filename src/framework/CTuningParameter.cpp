#include "framework/CTuningParameter.h"

#include "framework/ParamNumbers.h"

using namespace velmo::paramtext;

CTuningParameter::CTuningParameter(CParamVal value, std::string* name, short minimum, short maximum,
                                   unsigned char section, unsigned char item, IntParamCallback callback, void* context,
                                   CIntParameter* chainHead, CValueNames valueNames)
    : CIntParameter(value, name, minimum, maximum, section, item, callback, context, chainHead, valueNames) {}

void CTuningParameter::GetDisplayCharBuf(char* buffer) {
  if (!buffer) return;
  const int v = short(mValue);
  const int a = v < 0 ? -v : v;
  char* const end = buffer + kDisplaySize - 1;
  char* out = AppendText(buffer, end, v < 0 ? "-" : "+");
  out = AppendUIntPadded(out, end, unsigned(a / 100), 2);
  out = AppendText(out, end, ".");
  out = AppendUIntPadded(out, end, unsigned(a % 100), 2);
  *out = 0;
}

uint32_t CTuningParameter::StrToValue(const char* text) {
  if (!text) return 0;
  return uint32_t(TruncToInt32(ParseDouble(text) * 100.0));
}

int CTuningParameter::Remainder() const { return short(short(mValue) + 3600) % 100; }

signed char CTuningParameter::GetSemiTune() const { return (signed char)(short(mValue) / 100); }

void CTuningParameter::SetSemiTune(signed char semitones) {
  // The value moves by whole semitones from the semitone GetSemiTune shows and keeps its cents.
  // Below zero that semitone is rounded toward zero, so the cents are counted from there too:
  // -0.05 stepped up is +0.95.
  const int v = short(mValue);
  SetIntValue(uint32_t(int32_t(short(v + (semitones - GetSemiTune()) * 100))), 1, 1);
}

signed char CTuningParameter::GetFineTune() const {
  const int r = Remainder();
  return (signed char)(r < 50 ? r : r - 100);
}

void CTuningParameter::SetFineTune(signed char cents) {
  const int r = Remainder();
  // A present fine part above 50 belongs to the next semitone.
  int v = short(mValue) + 3600 - r + cents - 3600;
  if (r > 50) v += 100;
  SetIntValue(uint32_t(int32_t(short(v))), 1, 1);
}
