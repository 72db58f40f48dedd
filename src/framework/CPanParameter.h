#pragma once
// A pan position: 50 is the middle, shown as "MID", "L<n>" or "R<n>".
#include "framework/CIntParameter.h"

class CPanParameter : public CIntParameter {
 public:
  CPanParameter(CParamVal value, std::string* name, short minimum, short maximum, unsigned char section,
                unsigned char item, IntParamCallback callback, void* context, CIntParameter* chainHead,
                CValueNames valueNames = nullptr);
  using CIntParameter::operator=;

  void GetDisplayCharBuf(char* buffer) override;
  uint32_t StrToValue(const char* text) override;
};
