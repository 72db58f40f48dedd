#include "model/CKeygroupLfoList.h"

#include "protocol/CW26SysEx.h"

namespace VELMO_NS {

namespace {

SW26ParamDesc kLfo[] = {
    {"Rate", 80, 0, 100},   {"Delay", 81, 0, 100},
    {"Depth", 82, 0, 100},  {"Waveform", 83, 0, 6, EW26ParamClass::Int, sLFOWaveNames},
    {"Phase", 84, 0, 360},  {"Shift", 85, -50, 50},
    {"MIDISync", 86, 0, 1}, {"MIDIClockDiv", 87, 0, 68, EW26ParamClass::Int, sTempoSyncNames},
    {"Retrig", 88, 0, 1},   {"LFOSync", 89, 0, 1},
};

}  // namespace

CKeygroupLfoList::CKeygroupLfoList(CKeygroupData* keygroup, unsigned char lfo, ParamListID id)
    : CKeygroupParamList(keygroup, id) {
  SetFamily(eFamilyLfo);
  SetArgument(CW26SysEx::eTypeByte, lfo ? 1 : 0);
  CreateParameters();
}

unsigned char CKeygroupLfoList::CreateParameters() { return CreateFromTable(kLfo, sizeof kLfo / sizeof kLfo[0]); }

}  // namespace VELMO_NS
