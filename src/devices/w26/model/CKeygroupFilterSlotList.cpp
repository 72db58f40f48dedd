/*
 * Gives each stage of the triple filter a mode, cutoff and resonance, with modes from 0 to 7 where
 * the main filter has 0 to 36.
 */
#include "model/CKeygroupFilterSlotList.h"

#include "protocol/CW26SysEx.h"

namespace VELMO_NS {

namespace {

using enum EW26Param;

using C = EW26ParamClass;

SW26ParamDesc kFilterSlot[] = {
    {"FiltMode", kFilterMode, 0, 7, C::Int, sShortFilterNames},
    {"FiltCutoff", kFilterCutoff, 0, 100},
    {"FiltRes", kFilterResonance, 0, 64},
};

}  // namespace

CKeygroupFilterSlotList::CKeygroupFilterSlotList(CKeygroupData* keygroup, ParamListID id)
    : CKeygroupParamList(keygroup, id) {
  // Id 9 gives 1 and id 11 gives 3; 0 belongs to the main filter.
  SetArgument(CW26SysEx::eTypeByte, static_cast<uint32_t>(id) - 8);
  CreateParameters();
}
unsigned char CKeygroupFilterSlotList::CreateParameters() {
  return CreateFromTable(kFilterSlot, sizeof kFilterSlot / sizeof kFilterSlot[0]);
}

}  // namespace VELMO_NS
