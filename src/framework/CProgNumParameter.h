/*
 * Replaces the base class's two text conversions and leaves the value, its limits and the callback
 * to CIntParameter.
 */
#pragma once
// A program number where 0 means none ("OFF").
#include "framework/CIntParameter.h"

class CProgNumParameter : public CIntParameter {
 public:
  CProgNumParameter(CParamVal value, std::string* name, short minimum, short maximum, unsigned char section,
                    unsigned char item, IntParamCallback callback, void* context, CIntParameter* chainHead,
                    CValueNames valueNames = nullptr);
  using CIntParameter::operator=;

  void GetDisplayCharBuf(char* buffer) override;
  // Null text gives 0, the same as "OFF".
  uint32_t StrToValue(const char* text) override;
};
