#pragma once
// The program-wide level, tuning, bend, portamento and crossfade settings of one program
// (list id 2). Every request names the program by its handle; a change is sent at once and
// marks the program modified when the unit took it.
#include "framework/CParameterList.h"

namespace VELMO_NS {

class CProgram;

class CProgramLevelList : public CParameterList {
 public:
  explicit CProgramLevelList(CProgram* program);
  ~CProgramLevelList() override;

  unsigned char CreateParameters() override;
  unsigned char ReadFromDevice() override;
  unsigned char WriteToDevice() override;

  CProgram* GetProgram() const { return mpProgram; }

  // The change callback of both program lists (context: the list). Sync 1 reads the value
  // back from the unit; sync 0 sends it and marks the program modified on 'D'.
  static void OnParameterChange(CIntParameter* param, void* list, unsigned char sync, unsigned char adjust);
  // Whole-chain read and write of a program list.
  static unsigned char ReadChain(CProgram* program, CIntParameter* head);
  static unsigned char WriteChain(CProgram* program, CIntParameter* head);

 private:
  CProgram* mpProgram = nullptr;
};

}  // namespace VELMO_NS
