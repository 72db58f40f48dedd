#pragma once
#include "model/CKeygroupParamList.h"

namespace VELMO_NS {

// One stage of the triple filter (list ids 9-11, argument byte 1-3).
class CKeygroupFilterSlotList : public CKeygroupParamList {
 public:
  CKeygroupFilterSlotList(CKeygroupData* keygroup, ParamListID id);
  unsigned char CreateParameters() override;
};

}  // namespace VELMO_NS
