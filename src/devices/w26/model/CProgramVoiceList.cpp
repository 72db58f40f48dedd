#include "model/CProgramVoiceList.h"

#include "model/CProgramLevelList.h"
#include "model/W26ParamTable.h"

namespace VELMO_NS {

namespace {

SW26ParamDesc kVoice[] = {
    {"Polyphony", 16, 1, 64}, {"Reassign", 17, 0, 1, EW26ParamClass::Int, sVoiceStealNames},
    {"SPLR", 18, 0, 100},     {"SPAS", 19, 0, 100},
    {"SPFC", 20, 0, 100},
};

}  // namespace

CProgramVoiceList::CProgramVoiceList(CProgram* program) : CParameterList(ParamListID(3)), mpProgram(program) {
  CreateParameters();
}

CProgramVoiceList::~CProgramVoiceList() = default;

unsigned char CProgramVoiceList::CreateParameters() {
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
