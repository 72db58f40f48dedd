#pragma once
// Owner of one device's pad editor window (pad-based model): made on the first Show, then only
// shown or hidden, deleted with the creator. The window keeps the program theme it was made
// with.
#include "model/EditorWindows.h"
#include "controls/ControlTypes.h"
#include "devices/common/editors/CEditorWindowCreator.h"

namespace VELMO_NS {

class CW26Device;
class CW26PadEditorFrame;
class CPad;

class CPadEditorCreator : public CEditorWindowCreator<CPadEditorCreator, CW26Device, CW26PadEditorFrame>,
                          public CPadEditorWindow {
 public:
  // Client size of the pad editor.
  static constexpr CRect kWindowRect{0, 0, 590, 376};

  void Show(CW26Device* device, bool show) override;
  // The bank shown; 0 while there is no window.
  unsigned char GetCurrentBank() const override;
  // Hands the device's current pad map to the window.
  void UpdatePads(CPad* pad) override;
};

}  // namespace VELMO_NS
