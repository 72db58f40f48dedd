#pragma once
// A tuning in cents (signed 16-bit), shown as semitones and cents ("+02.50").
#include "framework/CIntParameter.h"

class CTuningParameter : public CIntParameter {
 public:
  CTuningParameter(CParamVal value, std::string* name, short minimum, short maximum, unsigned char section,
                   unsigned char item, IntParamCallback callback, void* context, CIntParameter* chainHead,
                   CValueNames valueNames = nullptr);
  using CIntParameter::operator=;

  void GetDisplayCharBuf(char* buffer) override;
  uint32_t StrToValue(const char* text) override;

  // Semitone and fine parts of the tuning (fine is -50..+49).
  signed char GetSemiTune() const;
  void SetSemiTune(signed char semitones);
  signed char GetFineTune() const;
  void SetFineTune(signed char cents);

 private:
  // The cents part of the value, 0..99, counted from -36 semitones.
  int Remainder() const;
};
