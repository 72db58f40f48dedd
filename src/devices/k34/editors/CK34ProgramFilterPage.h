#pragma once
// The filter page of an older-family program's editor: the current keygroup's tuning, level,
// effects send, filter and their modulation amounts, and six program-wide modulation source
// choices.
#include "editors/CK34ProgramPage.h"

namespace VELMO_NS {

class CK34ProgramFilterPage : public CK34ProgramPage {
 public:
  static const SPageRow kRows[23];
  CK34ProgramFilterPage(CSurfaceContainer* container, CRect rect, UINT bitmapId, CProgram* program);
};

// Value lists of the filter and LFO pages.
extern const char* const sEffectSends[5];
extern const char* const sFilterGains[6];
extern const char* const sFilterTypes[26];
extern const char* const sLfoWaves[9];
extern const char* const sLfoSync[2];
extern const char* const* TempoRatioNames();  // 69 entries
constexpr unsigned kTempoRatioCount = 69;

}  // namespace VELMO_NS
