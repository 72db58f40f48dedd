#pragma once
// The top page of an older-family program's editor: the program-wide parameters (tuning,
// level, portamento, pitch bend, modulation sources and amounts, the mono and legato
// switches), each control bound to one program parameter.
#include "editors/CK34ProgramPage.h"

namespace VELMO_NS {

class CK34ProgramMainPage : public CK34ProgramPage {
 public:
  static const SPageRow kRows[22];
  CK34ProgramMainPage(CSurfaceContainer* container, CRect rect, UINT bitmapId, CProgram* program);
};

}  // namespace VELMO_NS
