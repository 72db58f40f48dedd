#include "model/CKeygroupAmpEnvList.h"

#include "protocol/CW26SysEx.h"

namespace VELMO_NS {

namespace {

SW26ParamDesc kAmpEnv[] = {
    {"Attack", 48, 0, 100},  {"Decay", 50, 0, 100},    {"Sustain", 51, 0, 100},
    {"Release", 52, 0, 100}, {"AttackHold", 67, 0, 1},
};

}  // namespace

CKeygroupAmpEnvList::CKeygroupAmpEnvList(CKeygroupData* keygroup, ParamListID id) : CKeygroupParamList(keygroup, id) {
  SetArgument(CW26SysEx::eTypeByte, 0);
  CreateParameters();
}
unsigned char CKeygroupAmpEnvList::CreateParameters() {
  return CreateFromTable(kAmpEnv, sizeof kAmpEnv / sizeof kAmpEnv[0]);
}

}  // namespace VELMO_NS
