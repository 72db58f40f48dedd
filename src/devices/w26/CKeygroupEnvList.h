#pragma once
#include "CKeygroupParamList.h"

namespace VELMO_NS {

// A four-stage envelope (list ids 13, 14, argument byte 1, 2).
class CKeygroupEnvList : public CKeygroupParamList {
 public:
  CKeygroupEnvList(CKeygroupData* keygroup, ParamListID id);
  unsigned char CreateParameters() override;
};

}  // namespace VELMO_NS
