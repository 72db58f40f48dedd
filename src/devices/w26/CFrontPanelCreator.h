#pragma once
// Owner of one device's front-panel window: made on the first Show, then only shown or
// hidden, deleted with the creator. While the device has no panel theme nothing opens.
#include <memory>

#include "ControlTypes.h"

namespace velmo {
class ResourceModule;
}

namespace VELMO_NS {

class CW26Device;
class CW26FrontPanelFrame;

class CFrontPanelCreator {
 public:
  static constexpr UINT kSkinBitmap = 12020;
  static constexpr CRect kWindowRect{0, 0, 652, 244};

  CFrontPanelCreator() = default;
  virtual ~CFrontPanelCreator();
  CFrontPanelCreator(const CFrontPanelCreator&) = delete;
  CFrontPanelCreator& operator=(const CFrontPanelCreator&) = delete;

  // Nothing at all while the device has no panel theme; otherwise shows or hides the panel
  // (the first call makes the window, visible whatever `show` says).
  void Show(CW26Device* device, bool show);
  bool IsShown() const { return mShown; }
  // The window was closed by the user: the device's menu entry loses its check mark.
  void OnWindowClosed() { mShown = false; }
  // The device's panel theme changed: the window reloads its pictures and its shape.
  void OnResourceHandleChange();

  CW26FrontPanelFrame* GetFrame() const { return mpFrame; }
  CW26Device* GetDevice() const { return mpDevice; }

 private:
  CW26FrontPanelFrame* mpFrame = nullptr;
  CW26Device* mpDevice = nullptr;
  bool mShown = false;
  // The theme pack the window draws from, kept alive for as long as the window uses it.
  std::shared_ptr<velmo::ResourceModule> mTheme;
};

}  // namespace VELMO_NS
