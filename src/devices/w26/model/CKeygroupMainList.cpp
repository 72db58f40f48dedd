/*
 * Describes the keygroup's own settings, each with its range and, where a plain number will not
 * do, a value class or a table of names. The base class builds the parameter chain from this
 * table.
 */
#include "model/CKeygroupMainList.h"

#include "protocol/CW26SysEx.h"

namespace VELMO_NS {

namespace {

using enum EW26Param;

using C = EW26ParamClass;

// CKeygroupData and OnParameterChange look up LowNote and HiNote by item. Without these rows the
// note getters would return 0 and the range check would be skipped.
SW26ParamDesc kMain[] = {
    {"GroupID", kGroupId, 0, 100},
    {"EditMode", kEditMode, 0, 2, C::Int, sSingleAbsRelNames},
    {"LowNote", kLowNote, 0, 127, C::Note},
    {"HiNote", kHighNote, 0, 127, C::Note},
    {"MuteGroup", kMuteGroup, 0, 64, C::ProgNum},
    {"FXOverride", kFxOverride, 0, 8, C::Int, sMultiOffABCDNames},
    {"FXSEndLev", kFxSendLevel, -400, 60, C::FXdb},
    {"PlayTrig", kPlayTrigger, 0, 2, C::Int, sNoteTriggerNames},
    {"TriggerVel", kTriggerVelocity, 0, 130, C::TriggerVel},
    {"Polyphony", kPolyphony, 1, 64},
    {"FiltAtten", kFilterAttenuation, 0, 5, C::Int, sGainNames},
    {"XFadeOn", kXFadeOn, 0, 2, C::Int, sOffOnNames},
    {"XFadeCurve", kXFadeCurve, 0, 2, C::Int, sCurveNames},
    {"Level", kLevel, -600, 60, C::Db},
    {"Tune", kTune, -3600, 3600, C::Tuning},
};

}  // namespace

CKeygroupMainList::CKeygroupMainList(CKeygroupData* keygroup, ParamListID id) : CKeygroupParamList(keygroup, id) {
  // No argument is set first, so Build passes on the one the base class starts with.
  CreateParameters();
}
unsigned char CKeygroupMainList::CreateParameters() { return CreateFromTable(kMain, sizeof kMain / sizeof kMain[0]); }

}  // namespace VELMO_NS
