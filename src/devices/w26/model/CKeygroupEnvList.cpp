/*
 * Gives both general envelopes the same settings, four rate and level pairs and a reference; the
 * argument byte derived from the list id tells them apart in requests.
 */
#include "model/CKeygroupEnvList.h"

#include "protocol/CW26SysEx.h"

namespace VELMO_NS {

namespace {

using enum EW26Param;

SW26ParamDesc kEnv[] = {
    {"Rate 1", kEnvRate1, 0, 100},   {"Level 1", kEnvLevel1, 0, 100}, {"Rate 2", kEnvRate2, 0, 100},
    {"Level 2", kEnvLevel2, 0, 100}, {"Rate 3", kEnvRate3, 0, 100},   {"Level 3", kEnvLevel3, 0, 100},
    {"Rate 4", kEnvRate4, 0, 100},   {"Level 4", kEnvLevel4, 0, 100}, {"Ref", kEnvReference, 0, 100},
};

}  // namespace

CKeygroupEnvList::CKeygroupEnvList(CKeygroupData* keygroup, ParamListID id) : CKeygroupParamList(keygroup, id) {
  // Id 13 gives 1 and id 14 gives 2; 0 belongs to the amplitude envelope.
  SetArgument(CW26SysEx::eTypeByte, static_cast<uint32_t>(id) - 12);
  CreateParameters();
}
unsigned char CKeygroupEnvList::CreateParameters() { return CreateFromTable(kEnv, sizeof kEnv / sizeof kEnv[0]); }

}  // namespace VELMO_NS
