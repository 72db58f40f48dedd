#pragma once
// The program editor window, as far as its creator uses it. The program editor replaces this
// declaration with its own class (keeping these operations) and registers the window with
// VELMO_EDITOR_WINDOW(CW26ProgramEditorFrame) in its source file; until then the creator
// opens nothing.
#include "CContainerFrame.h"

namespace VELMO_NS {

class CW26ProgramEditorFrame : public CContainerFrame {
 public:
  // Scroll sizes and largest size for the expanded or collapsed state.
  virtual void UpdateSizes() {}
  // The header's three exclusive mode buttons from the setting all program editors share.
  virtual void UpdateSharedModeButtons() {}
  // Whether the program is the unit's current program (re-titles the window).
  virtual void SetActive(bool active) { (void)active; }
};

}  // namespace VELMO_NS
