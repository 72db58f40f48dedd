#pragma once
// A level of the effects board in tenths of a decibel (-40.0 to +6.0 dB, index 255 is 0 dB); index 194 is 0 dB.
#include "framework/CLevelTableParameter.h"

class CFXdbParameter : public CLevelTableParameter {
 public:
  CFXdbParameter(CParamVal value, std::string* name, short minimum, short maximum, unsigned char section,
                 unsigned char item, IntParamCallback callback, void* context, CIntParameter* chainHead,
                 CValueNames valueNames, short highestIndex);
  CFXdbParameter(const CFXdbParameter& other);
  CFXdbParameter& operator=(const CFXdbParameter& other) = default;
  ~CFXdbParameter() override;
  using CIntParameter::operator=;

  static const short mValToDB[kTableSize];
  static short GetRefCount() { return mRefCount; }

 private:
  static short mRefCount;
};
