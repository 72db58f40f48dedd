#pragma once
// The LFO page of an older-family program's editor: the program's two LFOs (rate, depth,
// delay, wave, sync or tempo ratio, three modulation sources with their amounts).
#include "editors/CK34ProgramPage.h"

namespace VELMO_NS {

class CK34ProgramLfoPage : public CK34ProgramPage {
 public:
  static const SPageRow kRows[26];
  CK34ProgramLfoPage(CSurfaceContainer* container, CRect rect, UINT bitmapId, CProgram* program);
};

}  // namespace VELMO_NS
