#pragma once
#include "CKeygroupParamList.h"

namespace VELMO_NS {

// The amplitude envelope (list id 12, argument byte 0).
class CKeygroupAmpEnvList : public CKeygroupParamList {
 public:
  CKeygroupAmpEnvList(CKeygroupData* keygroup, ParamListID id);
  unsigned char CreateParameters() override;
};

}  // namespace VELMO_NS
