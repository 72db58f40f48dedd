#pragma once
#include "model/CKeygroupParamList.h"

namespace VELMO_NS {

// A four-stage envelope (list ids 13, 14, argument byte 1, 2).
class CKeygroupEnvList : public CKeygroupParamList {
 public:
  CKeygroupEnvList(CKeygroupData* keygroup, ParamListID id);
  unsigned char CreateParameters() override;

  // The preset row last chosen for this envelope in the program editor.
  unsigned short GetPresetIndex() const { return mPresetIndex; }
  void SetPresetIndex(unsigned short index) { mPresetIndex = index; }

 private:
  unsigned short mPresetIndex = 0;
};

}  // namespace VELMO_NS
