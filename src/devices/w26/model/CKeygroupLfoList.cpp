/*
 * Describes the settings both LFOs share and sets the form of their requests: the argument byte
 * picks the LFO, and the family tells the base class how to size and write messages.
 */
#include "model/CKeygroupLfoList.h"

#include "protocol/CW26SysEx.h"

namespace VELMO_NS {

namespace {

using enum EW26Param;

SW26ParamDesc kLfo[] = {
    {"Rate", kLfoRate, 0, 100},       {"Delay", kLfoDelay, 0, 100},
    {"Depth", kLfoDepth, 0, 100},     {"Waveform", kLfoWaveform, 0, 6, EW26ParamClass::Int, sLFOWaveNames},
    {"Phase", kLfoPhase, 0, 360},     {"Shift", kLfoShift, -50, 50},
    {"MIDISync", kLfoMidiSync, 0, 1}, {"MIDIClockDiv", kLfoClockDivision, 0, 68, EW26ParamClass::Int, sTempoSyncNames},
    {"Retrig", kLfoRetrigger, 0, 1},  {"LFOSync", kLfoSync, 0, 1},
};

}  // namespace

CKeygroupLfoList::CKeygroupLfoList(CKeygroupData* keygroup, unsigned char lfo, ParamListID id)
    : CKeygroupParamList(keygroup, id) {
  // Makes Build use an indexed message for whole-list writes and raises the smallest buffer from
  // 80 to 256 bytes.
  SetFamily(eFamilyLfo);
  SetArgument(CW26SysEx::eTypeByte, lfo ? 1 : 0);
  CreateParameters();
}

unsigned char CKeygroupLfoList::CreateParameters() { return CreateFromTable(kLfo, sizeof kLfo / sizeof kLfo[0]); }

}  // namespace VELMO_NS
