#pragma once
// Owner of one device's front-panel window: made on the first Show, then only shown or
// hidden, deleted with the creator. While the device has no panel theme nothing opens.
#include <memory>

#include "ControlTypes.h"

namespace velmo {
class ResourceModule;
}

namespace VELMO_NS {

class CK34Device;
class CK34FrontPanelFrame;

class CFrontPanelCreator {
 public:
  static constexpr UINT kSkinBitmap = 12020;
  static constexpr CRect kWindowRect{0, 0, 540, 368};

  CFrontPanelCreator() = default;
  virtual ~CFrontPanelCreator();
  CFrontPanelCreator(const CFrontPanelCreator&) = delete;
  CFrontPanelCreator& operator=(const CFrontPanelCreator&) = delete;

  void Show(CK34Device* device, bool show);
  bool IsShown() const { return mShown; }
  void OnWindowClosed() { mShown = false; }
  void OnResourceHandleChange();
  // The device's 200 ms tick: the display mirror grabs once.
  void OnTimer();

  CK34FrontPanelFrame* GetFrame() const { return mpFrame; }
  CK34Device* GetDevice() const { return mpDevice; }

 private:
  CK34FrontPanelFrame* mpFrame = nullptr;
  CK34Device* mpDevice = nullptr;
  bool mShown = false;
  std::shared_ptr<velmo::ResourceModule> mTheme;
};

}  // namespace VELMO_NS
