#pragma once
// Owner of one multi's editor window: made on the first Show, then only shown or hidden,
// deleted with the creator. It also keeps what the multi told it last (active state, part
// lights), which the window takes over when it is made.
#include <array>
#include <cstdint>

#include "model/EditorWindows.h"
#include "controls/ControlTypes.h"
#include "devices/common/editors/CEditorWindowCreator.h"

namespace VELMO_NS {

class CMulti;
class CW26MultiEditorFrame;

class CMultiEditorCreator : public CEditorWindowCreator<CMultiEditorCreator, CMulti, CW26MultiEditorFrame>,
                            public CMultiEditorWindow {
 public:
  // Whether the window is on the screen now (a window closed with its close button is not).
  bool IsWindowOpen() const override;
  static constexpr int kMaxParts = 128;
  static constexpr int kStripWidth = 50;
  static constexpr int kMaxOpenStrips = 16;

  struct Rects {
    CRect visible, maximum;
  };
  // The window opens with at most 16 strips of 50 pixels, 30 pixels from the top of the
  // screen, and can be widened to all parts; `scrollBar` is the scroll bars' room.
  static Rects WindowRects(unsigned short parts, int scrollBar);

  // Shows or hides the editor of the multi (whose parts must be built); null does nothing.
  void Show(CMulti* multi, bool show) override;
  // The multi's part count or parts changed: every strip is rebuilt from the parts.
  void UpdateFromNode() override;
  // The device's panel theme changed.
  void OnResourceHandleChange() override;
  // One activity byte per part, kMaxParts bytes.
  void SetPartLEDs(const uint8_t* activity) override;
  // Whether the multi is the unit's current multi.
  void SetActive(bool active) override;

  CMulti* GetMulti() const { return mpOwner; }
  bool IsActive() const { return mActive; }
  unsigned GetRebuildCount() const { return mRebuilds; }
  const std::array<uint8_t, kMaxParts>& GetPartLEDs() const { return mLEDs; }

 private:
  bool mActive = false;
  unsigned mRebuilds = 0;
  std::array<uint8_t, kMaxParts> mLEDs{};
};

}  // namespace VELMO_NS
