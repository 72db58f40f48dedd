#pragma once
// The multi editor window, as far as its creator uses it. The multi editor replaces this
// declaration with its own class (keeping these operations) and registers the window with
// VELMO_EDITOR_WINDOW(CW26MultiEditorFrame) in its source file; until then the creator opens
// nothing.
#include "CContainerFrame.h"

namespace VELMO_NS {

class CW26MultiEditorFrame : public CContainerFrame {
 public:
  // Remakes one part strip per part after the multi's part count changed.
  virtual void Rebuild() {}
  // One activity byte per part; byte i lights the LED of strip i.
  virtual void SetPartLEDs(const unsigned char* activity) { (void)activity; }
  // Whether the multi is the unit's current multi (re-titles the window).
  virtual void SetActive(bool active) { (void)active; }
};

}  // namespace VELMO_NS
