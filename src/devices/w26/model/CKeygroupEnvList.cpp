#include "model/CKeygroupEnvList.h"

#include "protocol/CW26SysEx.h"

namespace VELMO_NS {

namespace {

SW26ParamDesc kEnv[] = {
    {"Rate 1", 48, 0, 100},  {"Level 1", 49, 0, 100}, {"Rate 2", 50, 0, 100},
    {"Level 2", 51, 0, 100}, {"Rate 3", 52, 0, 100},  {"Level 3", 53, 0, 100},
    {"Rate 4", 54, 0, 100},  {"Level 4", 55, 0, 100}, {"Ref", 66, 0, 100},
};

}  // namespace

CKeygroupEnvList::CKeygroupEnvList(CKeygroupData* keygroup, ParamListID id) : CKeygroupParamList(keygroup, id) {
  SetArgument(CW26SysEx::eTypeByte, static_cast<uint32_t>(id) - 12);
  CreateParameters();
}
unsigned char CKeygroupEnvList::CreateParameters() { return CreateFromTable(kEnv, sizeof kEnv / sizeof kEnv[0]); }

}  // namespace VELMO_NS
