#pragma once
// A level in tenths of a decibel that controls see as an index into a 256-entry level table.
// The two decibel parameters differ only in their table, the index of 0 dB and their own
// instance counts; everything else lives here.
#include "framework/CIntParameter.h"

class CLevelTableParameter : public CIntParameter {
 public:
  static constexpr int kTableSize = 256;

  CLevelTableParameter(const CLevelTableParameter& other) = default;
  CLevelTableParameter& operator=(const CLevelTableParameter& other) = default;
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

 protected:
  CLevelTableParameter(const short* table, CParamVal value, std::string* name, short minimum, short maximum,
                       unsigned char section, unsigned char item, IntParamCallback callback, void* context,
                       CIntParameter* chainHead, CValueNames valueNames, short highestIndex);

 private:
  short Highest() const;
  const short* mTable;
  short mHighestIndex;
};
