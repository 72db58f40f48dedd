#pragma once
// Creator of a multi's editor window. The window itself comes with the editors; here is what
// the multi calls: show or hide, re-read the controls, the active mark, the part activity
// lights and the theme.
#include <cstdint>

#include "K34EditorCreators.h"

namespace VELMO_NS {

class CMultiEditorCreator : public CEditorCreatorBase {
 public:
  // The multi became, or stopped being, the unit's current multi.
  virtual void SetActive(bool active) { mActive = active; }
  bool IsActive() const { return mActive; }
  // The unit's 128-byte part activity block (one byte per part).
  virtual void SetPartLEDs(const uint8_t* block) { (void)block; }

 protected:
  bool mActive = false;
};

}  // namespace VELMO_NS
