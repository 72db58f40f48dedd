#pragma once
// A sample length in samples, shown as samples or, when the time display is on, as time.
#include "framework/CIntParameter.h"

class CSampleLengthParameter : public CIntParameter {
 public:
  CSampleLengthParameter(CParamVal value, std::string* name, short minimum, short maximum, unsigned char section,
                         unsigned char item, IntParamCallback callback, void* context, CIntParameter* chainHead,
                         CValueNames valueNames = nullptr);
  using CIntParameter::operator=;

  void GetDisplayCharBuf(char* buffer) override;
  uint32_t StrToValue(const char* text) override;

  // The rate the time display divides by (0 until set: lengths are then shown in samples).
  void SetSampleRate(uint32_t rate) { mSampleRate = rate; }
  uint32_t GetSampleRate() const { return mSampleRate; }
  // Switches the time display of every sample-length parameter (non-zero: show time).
  static void SetDisplayTime(unsigned char on) { mDispTime = on; }
  static unsigned char GetDisplayTime() { return mDispTime; }

 private:
  uint32_t mSampleRate = 0;
  static unsigned char mDispTime;
};
