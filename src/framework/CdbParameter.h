/*
 * Declares the decibel parameter: the table shared by its objects, a count of those alive, and the
 * overrides that use them.
 */
#pragma once
// A level in tenths of a decibel (-60.0 to +6.0 dB); index 195 is 0 dB.
#include "framework/CLevelTableParameter.h"

class CdbParameter : public CLevelTableParameter {
 public:
  CdbParameter(CParamVal value, std::string* name, short minimum, short maximum, unsigned char section,
               unsigned char item, IntParamCallback callback, void* context, CIntParameter* chainHead,
               CValueNames valueNames, short highestIndex);
  CdbParameter(const CdbParameter& other);
  // Assignment makes no new object, so unlike the copy constructor it leaves the count alone.
  CdbParameter& operator=(const CdbParameter& other) = default;
  ~CdbParameter() override;
  using CIntParameter::operator=;

  static const short mValToDB[kTableSize];
  static short GetRefCount() { return mRefCount; }

 private:
  static short mRefCount;
};
