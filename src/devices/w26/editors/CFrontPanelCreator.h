#pragma once
// Owner of one device's front-panel window: made on the first Show, then only shown or
// hidden, deleted with the creator. While the device has no panel theme nothing opens.
#include "ControlTypes.h"
#include "devices/common/editors/CEditorWindowCreator.h"

namespace VELMO_NS {

class CW26Device;
class CW26FrontPanelFrame;

class CFrontPanelCreator : public CEditorWindowCreator<CFrontPanelCreator, CW26Device, CW26FrontPanelFrame> {
 public:
  static constexpr UINT kSkinBitmap = 12020;
  static constexpr CRect kWindowRect{0, 0, 652, 244};

  // Nothing at all while the device has no panel theme; otherwise shows or hides the panel
  // (the first call makes the window, visible whatever `show` says).
  void Show(CW26Device* device, bool show);
  // The device's panel theme changed: the window reloads its pictures and its shape.
  void OnResourceHandleChange();

  CW26Device* GetDevice() const { return mpOwner; }
};

}  // namespace VELMO_NS
