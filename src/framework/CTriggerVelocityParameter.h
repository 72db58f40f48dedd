#pragma once
// A trigger velocity: 0 means as note-on ("N-ON"), 1 as note-off ("N-OFF"), n > 1 the velocity n - 2.
#include "framework/CIntParameter.h"

class CTriggerVelocityParameter : public CIntParameter {
 public:
  CTriggerVelocityParameter(CParamVal value, std::string* name, short minimum, short maximum, unsigned char section,
                            unsigned char item, IntParamCallback callback, void* context, CIntParameter* chainHead,
                            CValueNames valueNames = nullptr);
  using CIntParameter::operator=;

  void GetDisplayCharBuf(char* buffer) override;
  uint32_t StrToValue(const char* text) override;
};
