#pragma once
#include "model/CKeygroupParamList.h"

namespace VELMO_NS {

// The keygroup's own settings (list id 6): group, edit mode, note range, mute group, effects,
// triggering, polyphony, crossfade, level and tuning. No argument.
class CKeygroupMainList : public CKeygroupParamList {
 public:
  CKeygroupMainList(CKeygroupData* keygroup, ParamListID id);
  unsigned char CreateParameters() override;
};

}  // namespace VELMO_NS
