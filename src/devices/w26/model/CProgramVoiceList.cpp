/*
 * Builds the voice parameters of one program from a table and leaves all traffic with the unit to
 * the static functions of CProgramLevelList.
 */
#include "model/CProgramVoiceList.h"

#include "model/CProgramLevelList.h"
#include "model/W26ParamTable.h"

namespace VELMO_NS {

namespace {

using enum EW26Param;

SW26ParamDesc kVoice[] = {
    {"Polyphony", kProgramPolyphony, 1, 64}, {"Reassign", kReassign, 0, 1, EW26ParamClass::Int, sVoiceStealNames},
    {"SPLR", kSoftPedalSPLR, 0, 100},        {"SPAS", kSoftPedalSPAS, 0, 100},
    {"SPFC", kSoftPedalSPFC, 0, 100},
};

}  // namespace

CProgramVoiceList::CProgramVoiceList(CProgram* program) : CParameterList(ParamListID(3)), mpProgram(program) {
  CreateParameters();
}

CProgramVoiceList::~CProgramVoiceList() = default;

unsigned char CProgramVoiceList::CreateParameters() {
  // An existing chain is kept with its values. The callback gets this list back as its context and
  // finds the program by a cast to this class, so ProgramOf must keep its branch for it.
  if (!GetParameterList())
    SetParameterList(MakeW26ParamChain(kVoice, 0x62, &CProgramLevelList::OnParameterChange, this));
  return 1;
}

unsigned char CProgramVoiceList::ReadFromDevice() {
  return CProgramLevelList::ReadChain(mpProgram, GetParameterList());
}

unsigned char CProgramVoiceList::WriteToDevice() {
  return CProgramLevelList::WriteChain(mpProgram, GetParameterList());
}

}  // namespace VELMO_NS
