#pragma once
// A MIDI note number, shown as a note name and octave (60 is "C 3").
#include "framework/CIntParameter.h"

class CNoteParameter : public CIntParameter {
 public:
  CNoteParameter(CParamVal value, std::string* name, short minimum, short maximum, unsigned char section,
                 unsigned char item, IntParamCallback callback, void* context, CIntParameter* chainHead,
                 CValueNames valueNames = nullptr);
  using CIntParameter::operator=;

  void GetDisplayCharBuf(char* buffer) override;
  uint32_t StrToValue(const char* text) override;
};
