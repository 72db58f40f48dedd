#pragma once
// A level of the effects board in tenths of a decibel (-40.0 to +6.0 dB, index 255 is 0 dB) that controls see as an index into its level table.
#include "CIntParameter.h"

class CFXdbParameter : public CIntParameter {
 public:
  static constexpr int kTableSize = 256;

  CFXdbParameter(CParamVal value, std::string* name, short minimum, short maximum, unsigned char section,
       unsigned char item, IntParamCallback callback, void* context, CIntParameter* chainHead,
       CValueNames valueNames, short highestIndex);
  CFXdbParameter(const CFXdbParameter& other);
  CFXdbParameter& operator=(const CFXdbParameter& other) = default;
  ~CFXdbParameter() override;
  using CIntParameter::operator=;

  void GetDisplayCharBuf(char* buffer) override;
  // The index whose level is nearest the stored level (tag 3).
  CParamVal GetValue() override;
  uint32_t StrToValue(const char* text) override;
  // Index to level: the table entry at the smaller of the index and the highest index.
  uint32_t AdjustValue(uint32_t index) override;

  short GetHighestIndex() const { return mHighestIndex; }
  // The index whose level is nearest the given level (-1 when the highest index is 0).
  short DBToValue(short level) const;
  static short Nearest(short v, short a, short b);

  static const short mValToDB[kTableSize];
  static short GetRefCount() { return mRefCount; }

 private:
  short Highest() const;
  short mHighestIndex;
  static short mRefCount;
};
