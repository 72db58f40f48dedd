/*
 * Describes the settings of one keygroup zone as a table and turns that table into the parameter
 * list the editors work on. Construction fixes the zone number as the request argument, then
 * builds the parameters from the table. A later read goes through the base class first, and the
 * sample name it leaves is then checked against the device's samples folder and marked when
 * absent.
 */
#include "model/CZoneParamList.h"

#include "model/CProgram.h"
#include "model/CFolderNode.h"
#include "model/CW26Device.h"
#include "protocol/CW26SysEx.h"
#include "framework/CNode.h"
#include "framework/VelmoTypes.h"

namespace VELMO_NS {

namespace {

using enum EW26Param;

using C = EW26ParamClass;

// The row count is taken with sizeof, so an added row becomes a parameter without further changes.
SW26ParamDesc kZone[] = {
    {"Sample", kZoneSample, 0, 0, C::Text},
    {"Level", kZoneLevel, -600, 60, C::Db},
    {"Pan", kZonePan, 0, 100, C::Pan},
    {"Output", kZoneOutput, 0, 15},
    {"Filter", kZoneFilter, -100, 100},
    {"Tune", kZoneTune, -3600, 3600, C::Tuning},
    {"KeyTrack", kZoneKeyTrack, 0, 1},
    {"Playback", kZonePlayback, 0, 6},
    {"ModStart", kZoneModStart, -9999, 9999},
    {"LowVel", kZoneLowVelocity, 0, 255},
    {"HiVel", kZoneHighVelocity, 0, 255},
    {"Mute", kZoneMute, 0, 1, C::Int, sOffOnNames},
    {"Solo", kZoneSolo, 0, 1, C::Int, sOffOnNames},
};

}  // namespace

// An out-of-range zone is clamped, not refused: 0 becomes 1 and 7 becomes 4.
CZoneParamList::CZoneParamList(CKeygroupData* keygroup, unsigned char zone, ParamListID id)
    : CKeygroupParamList(keygroup, id),
      mZone(zone < 1   ? 1
            : zone > 4 ? 4
                       : zone) {
  SetFamily(eFamilyZone);
  SetArgument(CW26SysEx::eTypeByte, mZone);
  CreateParameters();
  mSampleName[0] = 0;
}

unsigned char CZoneParamList::CreateParameters() {
  return CreateFromTable(kZone, sizeof kZone / sizeof kZone[0], mSampleName);
}

// A null device or an absent samples folder counts as not found, so "Kick" then gives "?Kick".
std::string CZoneParamList::DisplayName(CW26Device* device, const std::string& name) {
  CNode* samples = device ? device->GetFolderNodeFromType(eNodeSamplesFolder) : nullptr;
  CNode* sample = samples ? samples->GetChildItemByName(name) : nullptr;
  return sample ? name : "?" + name;
}

unsigned char CZoneParamList::ReadFromDevice() {
  CKeygroupParamList::ReadFromDevice();
  CIntParameter* sample = CIntParameter::FindParameterByID(GetParameterList(), 0x61, ItemOf(EW26Param::kZoneSample));
  CW26Device* device = mpProgram ? mpProgram->GetDevice() : nullptr;
  // An empty name is left alone; otherwise a zone without a sample would show a lone "?".
  if (sample && device && sample->GetText()[0]) {
    std::string shown = DisplayName(device, sample->GetText());
    sample->SetValueDirect(CParamVal(shown.data()));
  }
  return 1;
}

}  // namespace VELMO_NS
