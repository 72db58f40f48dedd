#pragma once
// Owner of one multi's editor window: made on the first Show, then only shown or hidden,
// deleted with the creator. It also keeps what the multi told it last (active state), which
// the window takes over when it is made.
#include <cstdint>
#include <memory>

#include "ControlTypes.h"

namespace velmo {
class ResourceModule;
}

namespace VELMO_NS {

class CMulti;
class CK34MultiEditorFrame;

class CMultiEditorCreator {
 public:
  static constexpr int kStripWidth = 50;

  struct Rects {
    CRect visible, maximum;
  };
  // The window opens wide enough for every part; `scrollBar` is the scroll bars' room.
  static Rects WindowRects(unsigned short parts, int scrollBar);

  CMultiEditorCreator() = default;
  virtual ~CMultiEditorCreator();
  CMultiEditorCreator(const CMultiEditorCreator&) = delete;
  CMultiEditorCreator& operator=(const CMultiEditorCreator&) = delete;

  // Shows or hides the multi's editor; null does nothing.
  void Show(CMulti* multi, bool show);
  bool IsShown() const { return mShown; }
  // The multi changed: every strip re-reads its part.
  void UpdateFromNode();
  void OnResourceHandleChange();
  // The multi became, or stopped being, the unit's current multi.
  void SetActive(bool active);
  bool IsActive() const { return mActive; }
  // The unit's 128-byte part activity block (one byte per part).
  void SetPartLEDs(const uint8_t* block);

  CK34MultiEditorFrame* GetFrame() const { return mpFrame; }

 private:
  CK34MultiEditorFrame* mpFrame = nullptr;
  CMulti* mpMulti = nullptr;
  bool mShown = false;
  bool mActive = false;
  std::shared_ptr<velmo::ResourceModule> mTheme;
};

}  // namespace VELMO_NS
