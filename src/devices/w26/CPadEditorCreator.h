#pragma once
// Owner of one device's pad editor window (pad-based model): made on the first Show, then only
// shown or hidden, deleted with the creator. The window keeps the program theme it was made
// with.
#include <memory>

#include "ControlTypes.h"

namespace velmo {
class ResourceModule;
}

namespace VELMO_NS {

class CW26Device;
class CW26PadEditorFrame;
class CPad;

class CPadEditorCreator {
 public:
  // Client size of the pad editor.
  static constexpr CRect kWindowRect{0, 0, 590, 376};

  CPadEditorCreator() = default;
  virtual ~CPadEditorCreator();
  CPadEditorCreator(const CPadEditorCreator&) = delete;
  CPadEditorCreator& operator=(const CPadEditorCreator&) = delete;

  void Show(CW26Device* device, bool show);
  bool IsShown() const { return mShown; }
  // The bank shown; 0 while there is no window.
  unsigned char GetCurrentBank() const;
  // Hands the device's current pad map to the window.
  void UpdatePads(CPad* pad);

  CW26PadEditorFrame* GetFrame() const { return mpFrame; }

 private:
  CW26PadEditorFrame* mpFrame = nullptr;
  CW26Device* mpDevice = nullptr;
  bool mShown = false;
  std::shared_ptr<velmo::ResourceModule> mTheme;
};

}  // namespace VELMO_NS
