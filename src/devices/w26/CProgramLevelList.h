#pragma once
// The program-wide level, tuning, bend, portamento and crossfade settings of one program
// (list id 2). Every request names the program by its handle; a change is sent at once and
// marks the program modified when the unit took it.
#include <cstddef>
#include <string>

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

  // One parameter of a program list; the names live in static tables as long as the
  // plug-in, since parameters keep pointers to them.
  struct SDesc {
    std::string name;
    unsigned char item;
    short min, max;
  };
  // A chain of unsigned 32-bit parameters of section 0x62 from a table, bound to `list`.
  static CIntParameter* MakeChain(SDesc* table, size_t count, CParameterList* list);

  // The change callback of both program lists (context: the list).
  static void OnParameterChange(CIntParameter* param, void* list, unsigned char sync, unsigned char adjust);

 private:
  CProgram* mpProgram = nullptr;
};

}  // namespace VELMO_NS
