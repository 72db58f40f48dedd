#pragma once
// The older family's multi editor window, as far as its creator uses it (UpdateFromNode is
// the editor frame's own). The multi editor replaces this declaration with its own class
// (keeping these operations) and registers the window with
// VELMO_EDITOR_WINDOW(CK34MultiEditorFrame) in its source file; until then the creator opens
// nothing.
#include <cstdint>

#include "CContainerFrame.h"

namespace VELMO_NS {

class CK34MultiEditorFrame : public CContainerFrame {
 public:
  // Whether the multi is the unit's current multi (re-titles the window).
  virtual void SetActive(bool active) { (void)active; }
  // One activity byte per part; byte i lights the LED of strip i.
  virtual void SetPartLEDs(const uint8_t* activity) { (void)activity; }
};

}  // namespace VELMO_NS
