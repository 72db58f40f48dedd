#pragma once
#include "model/CKeygroupParamList.h"

namespace VELMO_NS {

// The amplitude envelope (list id 12, argument byte 0).
class CKeygroupAmpEnvList : public CKeygroupParamList {
 public:
  CKeygroupAmpEnvList(CKeygroupData* keygroup, ParamListID id);
  unsigned char CreateParameters() override;

  // The preset row last chosen for this envelope in the program editor.
  unsigned short GetPresetIndex() const { return mPresetIndex; }
  void SetPresetIndex(unsigned short index) { mPresetIndex = index; }

 private:
  unsigned short mPresetIndex = 0;
};

}  // namespace VELMO_NS
