/*
 * Holds a program's voice settings as list 3, using the level list's chain builder and so its
 * change callback. Reading and writing go through the program.
 */
#include "CProgramVoiceList.h"

#include "CProgram.h"
#include "CProgramLevelList.h"

namespace VELMO_NS {

namespace {

// These rows become section 0x62 parameters in MakeChain, as the level list's do, so item numbers
// must not collide with that table.
CProgramLevelList::SDesc kVoice[] = {
    {"Polyphony", 16, 1, 64}, {"Reassign", 17, 0, 1}, {"SPLR", 18, 0, 100}, {"SPAS", 19, 0, 100}, {"SPFC", 20, 0, 100},
};

}  // namespace


CProgramVoiceList::CProgramVoiceList(CProgram* program) : CParameterList(ParamListID(3)), mpProgram(program) {
  CreateParameters();
}

CProgramVoiceList::~CProgramVoiceList() = default;

unsigned char CProgramVoiceList::CreateParameters() {
  if (!GetParameterList()) SetParameterList(CProgramLevelList::MakeChain(kVoice, sizeof kVoice / sizeof kVoice[0], this));
  return 1;
}

unsigned char CProgramVoiceList::ReadFromDevice() {
  if (mpProgram) mpProgram->ReadParameterChain(GetParameterList());
  return 1;
}

// Without a program this returns 0, whereas ReadFromDevice returns 1 even then.
unsigned char CProgramVoiceList::WriteToDevice() {
  return mpProgram ? mpProgram->WriteParameterChain(GetParameterList()) : 0;
}

}  // namespace VELMO_NS
