#pragma once
// The pad editor window, as far as its creator uses it. The pad editor replaces this
// declaration with its own class (keeping these operations) and registers the window with
// VELMO_EDITOR_WINDOW(CW26PadEditorFrame) in its source file; until then the creator opens
// nothing.
#include "CContainerFrame.h"

namespace VELMO_NS {

class CPad;

class CW26PadEditorFrame : public CContainerFrame {
 public:
  // Reloads the pads and the note display from the device's current pad map; re-titles.
  virtual void UpdatePads(CPad* pad) { (void)pad; }
  // The pad bank (0 to 5) the editor shows; 0 without a surface.
  virtual unsigned char GetCurrentBank() { return 0; }
};

}  // namespace VELMO_NS
