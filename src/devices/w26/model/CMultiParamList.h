#pragma once
// The two multi-level parameters of a multi (MIDI channel and program number), read from and
// sent to the unit by the multi's handle.
#include "framework/CParameterList.h"

namespace VELMO_NS {

class CMulti;

class CMultiParamList : public CParameterList {
 public:
  static constexpr ParamListID kListID = static_cast<ParamListID>(20);
  static constexpr unsigned char kSection = 0x63;
  enum : unsigned char { kItemChan = 3, kItemProgNum = 8 };

  explicit CMultiParamList(CMulti* multi);
  ~CMultiParamList() override;

  unsigned char CreateParameters() override;
  unsigned char ReadFromDevice() override;
  unsigned char WriteToDevice() override;

  // Sends a changed value to the unit; the multi is marked modified when the unit took it.
  static void OnParameterChange(CIntParameter* param, void* multi, unsigned char sync, unsigned char adjust);

  CMulti* GetMulti() const { return mpMulti; }

 private:
  CMulti* mpMulti = nullptr;
};

}  // namespace VELMO_NS
