#include "model/CKeygroupMainList.h"

#include "protocol/CW26SysEx.h"

namespace VELMO_NS {

namespace {

using C = EW26ParamClass;

SW26ParamDesc kMain[] = {
    {"GroupID", 1, 0, 100},
    {"EditMode", 2, 0, 2, C::Int, sSingleAbsRelNames},
    {"LowNote", 4, 0, 127, C::Note},
    {"HiNote", 5, 0, 127, C::Note},
    {"MuteGroup", 6, 0, 64, C::ProgNum},
    {"FXOverride", 7, 0, 8, C::Int, sMultiOffABCDNames},
    {"FXSEndLev", 8, -400, 60, C::FXdb},
    {"PlayTrig", 24, 0, 2, C::Int, sNoteTriggerNames},
    {"TriggerVel", 25, 0, 130, C::TriggerVel},
    {"Polyphony", 14, 1, 64},
    {"FiltAtten", 35, 0, 5, C::Int, sGainNames},
    {"XFadeOn", 9, 0, 2, C::Int, sOffOnNames},
    {"XFadeCurve", 10, 0, 2, C::Int, sCurveNames},
    {"Level", 17, -600, 60, C::Db},
    {"Tune", 16, -3600, 3600, C::Tuning},
};

}  // namespace

CKeygroupMainList::CKeygroupMainList(CKeygroupData* keygroup, ParamListID id) : CKeygroupParamList(keygroup, id) {
  CreateParameters();
}
unsigned char CKeygroupMainList::CreateParameters() { return CreateFromTable(kMain, sizeof kMain / sizeof kMain[0]); }

}  // namespace VELMO_NS
