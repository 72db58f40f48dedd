#pragma once
// Owner of one multi's editor window: made on the first Show, then only shown or hidden,
// deleted with the creator. It also keeps what the multi told it last (active state), which
// the window takes over when it is made.
#include <cstdint>

#include "model/EditorWindows.h"
#include "controls/ControlTypes.h"
#include "devices/common/editors/CEditorWindowCreator.h"

namespace VELMO_NS {

class CMulti;
class CK34MultiEditorFrame;

class CMultiEditorCreator : public CEditorWindowCreator<CMultiEditorCreator, CMulti, CK34MultiEditorFrame>,
                            public CMultiEditorWindow {
 public:
  // Whether the window is on the screen now (a window closed with its close button is not).
  bool IsWindowOpen() const override;
  static constexpr int kStripWidth = 50;

  struct Rects {
    CRect visible, maximum;
  };
  // The window opens wide enough for every part; `scrollBar` is the scroll bars' room.
  static Rects WindowRects(unsigned short parts, int scrollBar);

  // Shows or hides the multi's editor; null does nothing.
  void Show(CMulti* multi, bool show) override;
  // The multi changed: every strip re-reads its part.
  void UpdateFromNode() override;
  void OnResourceHandleChange() override;
  // The multi became, or stopped being, the unit's current multi.
  void SetActive(bool active) override;
  bool IsActive() const { return mActive; }
  // The unit's 128-byte part activity block (one byte per part).
  void SetPartLEDs(const uint8_t* block) override;

 private:
  bool mActive = false;
};

}  // namespace VELMO_NS
