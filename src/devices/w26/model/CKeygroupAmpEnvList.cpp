/*
 * Describes the amplitude envelope's settings with their ranges and has the base class build the
 * parameter chain from them.
 */
#include "model/CKeygroupAmpEnvList.h"

#include "protocol/CW26SysEx.h"

namespace VELMO_NS {

namespace {

using enum EW26Param;

SW26ParamDesc kAmpEnv[] = {
    {"Attack", kAmpAttack, 0, 100},   {"Decay", kAmpDecay, 0, 100},         {"Sustain", kAmpSustain, 0, 100},
    {"Release", kAmpRelease, 0, 100}, {"AttackHold", kAmpAttackHold, 0, 1},
};

}  // namespace

CKeygroupAmpEnvList::CKeygroupAmpEnvList(CKeygroupData* keygroup, ParamListID id) : CKeygroupParamList(keygroup, id) {
  SetArgument(CW26SysEx::eTypeByte, 0);
  // During construction this call resolves to this class's version, not to that of a further
  // subclass.
  CreateParameters();
}
unsigned char CKeygroupAmpEnvList::CreateParameters() {
  return CreateFromTable(kAmpEnv, sizeof kAmpEnv / sizeof kAmpEnv[0]);
}

}  // namespace VELMO_NS
