#pragma once
// The older family's program editor window, as far as its creator uses it (UpdateFromNode is
// the editor frame's own). The program editor replaces this declaration with its own class
// (keeping these operations) and registers the window with
// VELMO_EDITOR_WINDOW(CK34ProgramEditorFrame) in its source file; until then the creator
// opens nothing.
#include "CContainerFrame.h"

namespace VELMO_NS {

class CK34ProgramEditorFrame : public CContainerFrame {
 public:
  // Whether the program is the unit's current program (re-titles the window).
  virtual void SetActive(bool active) { (void)active; }
};

}  // namespace VELMO_NS
