#pragma once
// One zone of a keygroup (list ids 16-19 for zones 1-4): its sample (a text), level, pan,
// output, filter, tuning, playback and velocity range. Read and changed by indexed requests
// with the zone number as argument byte. After a read, a sample that is not in the unit's
// memory shows as "?" and its name.
#include "model/CKeygroupParamList.h"
#include "framework/CParamVal.h"

namespace VELMO_NS {

class CZoneParamList : public CKeygroupParamList {
 public:
  // zone: 1 to 4.
  CZoneParamList(CKeygroupData* keygroup, unsigned char zone, ParamListID id);
  unsigned char CreateParameters() override;
  unsigned char ReadFromDevice() override;
  unsigned char GetZone() const { return mZone; }

  // The name as the editors show it: the name itself when the device's samples folder holds
  // a sample of that name, otherwise "?" and the name.
  static std::string DisplayName(CW26Device* device, const std::string& name);

 private:
  char mSampleName[CParamVal::kTextSize] = {};
  unsigned char mZone = 1;
};

}  // namespace VELMO_NS
