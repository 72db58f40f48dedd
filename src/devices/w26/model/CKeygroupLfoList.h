#pragma once
// One LFO of a keygroup (list id 4 for LFO 1, 5 for LFO 2): read and changed by
// sub-parameter requests with the LFO's index (byte 0 or 1) as argument; the whole list is
// written with an indexed set.
#include "model/CKeygroupParamList.h"

namespace VELMO_NS {

class CKeygroupLfoList : public CKeygroupParamList {
 public:
  // lfo: 0 or 1.
  CKeygroupLfoList(CKeygroupData* keygroup, unsigned char lfo, ParamListID id);
  unsigned char CreateParameters() override;
};

}  // namespace VELMO_NS
