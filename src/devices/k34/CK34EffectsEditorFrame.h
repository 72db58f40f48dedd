#pragma once
// The effects editor window, as far as its creator uses it. The effects editor replaces this
// declaration with its own class (keeping these operations) and registers the window with
// VELMO_EDITOR_WINDOW(CK34EffectsEditorFrame) in its source file; until then the creator
// opens nothing.
#include "CContainerFrame.h"

namespace VELMO_NS {

class CMulti;

class CK34EffectsEditorFrame : public CContainerFrame {
 public:
  // Re-reads the preset and channel names for the multi (null: no current multi).
  virtual void SyncNames(CMulti* multi) { (void)multi; }
};

}  // namespace VELMO_NS
