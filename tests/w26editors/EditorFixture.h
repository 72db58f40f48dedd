#pragma once
// A started device with its memory open and one program's data loaded, for the editors.
#include "CKeygroupData.h"
#include "CProgramData.h"
#include "ProgramFixture.h"

namespace w26test {

class EditorFixture : public ProgramFixture {
 protected:
  // Opens the memory and loads the program data of `name`; null when that failed.
  w26::CProgramData* Load(const std::string& name) {
    Open();
    program = Program(name);
    if (!program) return nullptr;
    program->LoadProgramData();
    return program->GetProgramData();
  }
  size_t Mark() const { return unit.mFrames.size(); }
  w26::CProgram* program = nullptr;
};

}  // namespace w26test
