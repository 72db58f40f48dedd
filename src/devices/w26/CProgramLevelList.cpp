/*
 * Builds a program's level parameters from a table and moves them through the program, which
 * reads, writes and sends them. MakeChain and OnParameterChange also serve CProgramVoiceList, so a
 * change to either affects both lists.
 */
#include "CProgramLevelList.h"

#include <string>

#include "CProgram.h"
#include "CProgramVoiceList.h"

namespace VELMO_NS {

namespace {

// Columns are name, item number, minimum and maximum: "Transpose" is item 21 and runs from -36 to
// 36.
CProgramLevelList::SDesc kLevel[] = {
    {"Level", 12, -600, 60},     {"Tune", 48, -3600, 3600}, {"BendUp", 64, 0, 24},      {"BendDown", 65, 0, 24},
    {"BendMode", 66, 0, 1},      {"Aftertouch", 67, -12, 12}, {"PortaOn", 69, 0, 2},    {"PortaMode", 70, 0, 1},
    {"PortaTime", 71, 0, 100},   {"GlissMode", 72, 0, 100}, {"Legato", 68, 0, 2},       {"XFadeOn", 10, 0, 1},
    {"XFadeType", 11, 0, 2},     {"Transpose", 21, -36, 36},
};

// The context was stored as a CParameterList pointer, so it must be cast back to exactly that type
// before the dynamic casts tell the two lists apart.
CProgram* ProgramOf(void* list) {
  auto* base = static_cast<CParameterList*>(list);
  if (auto* level = dynamic_cast<CProgramLevelList*>(base)) return level->GetProgram();
  if (auto* voice = dynamic_cast<CProgramVoiceList*>(base)) return voice->GetProgram();
  return nullptr;
}

}  // namespace

// Keeps table order, the first entry becoming the head; a count of 0 gives null.
CIntParameter* CProgramLevelList::MakeChain(SDesc* table, size_t count, CParameterList* list) {
  CIntParameter* head = nullptr;
  for (size_t i = 0; i < count; ++i) {
    auto* p = new CIntParameter(CParamVal(uint32_t(0)), &table[i].name, table[i].min, table[i].max, 0x62, table[i].item,
                                &CProgramLevelList::OnParameterChange, list, nullptr);
    if (head)
      head->AppendParameterToList(p);
    else
      head = p;
  }
  return head;
}

CProgramLevelList::CProgramLevelList(CProgram* program) : CParameterList(ParamListID(2)), mpProgram(program) {
  CreateParameters();
}

CProgramLevelList::~CProgramLevelList() = default;

// An existing chain is kept, so a repeated call builds nothing twice.
unsigned char CProgramLevelList::CreateParameters() {
  if (!GetParameterList()) SetParameterList(MakeChain(kLevel, sizeof kLevel / sizeof kLevel[0], this));
  return 1;
}

unsigned char CProgramLevelList::ReadFromDevice() {
  if (mpProgram) mpProgram->ReadParameterChain(GetParameterList());
  return 1;
}

unsigned char CProgramLevelList::WriteToDevice() {
  return mpProgram ? mpProgram->WriteParameterChain(GetParameterList()) : 0;
}

void CProgramLevelList::OnParameterChange(CIntParameter* param, void* list, unsigned char sync, unsigned char) {
  CProgram* program = list ? ProgramOf(list) : nullptr;
  if (!param || !program) return;
  program->SendParameter(param, sync, 1);
}

}  // namespace VELMO_NS
