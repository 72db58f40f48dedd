#pragma once
#include "model/CKeygroupParamList.h"

namespace VELMO_NS {

// The main filter (list id 8, argument byte 0). Its mode 35 is the triple filter, whose three
// stages are the filter slot lists.
class CKeygroupFilterList : public CKeygroupParamList {
 public:
  static constexpr uint32_t kTripleMode = 35;

  CKeygroupFilterList(CKeygroupData* keygroup, ParamListID id);
  unsigned char CreateParameters() override;
  // Reads the list; the triple flag then follows the mode read.
  unsigned char ReadFromDevice() override;
  // On: keeps the present mode and sends mode 35; off: sends the kept mode back.
  void SetTripleFilter(unsigned char on);
  unsigned char GetTripleFilter() const { return mTriple; }
  unsigned char GetSavedFilterMode() const { return mSavedMode; }

 private:
  CIntParameter* Mode() const;
  unsigned char mTriple = 0;
  unsigned char mSavedMode = 0;
};

}  // namespace VELMO_NS
