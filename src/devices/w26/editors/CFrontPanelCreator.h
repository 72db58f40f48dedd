#pragma once
// Owner of one device's front-panel window: made on the first Show, then only shown or
// hidden, deleted with the creator. While the device has no panel theme nothing opens.
#include "model/EditorWindows.h"
#include "controls/ControlTypes.h"
#include "devices/common/editors/CFrontPanelCreatorBase.h"

namespace VELMO_NS {

class CW26Device;
class CW26FrontPanelFrame;

class CFrontPanelCreator : public CFrontPanelCreatorBase<CFrontPanelCreator, CW26Device, CW26FrontPanelFrame>,
                           public CFrontPanelWindow {
 public:
  static constexpr UINT kSkinBitmap = 12020;
  static constexpr CRect kWindowRect{0, 0, 652, 244};

  void Show(CW26Device* device, bool show) override { CFrontPanelCreatorBase::Show(device, show); }
  bool IsShown() const override { return CFrontPanelCreatorBase::IsShown(); }
  void OnResourceHandleChange() override { CFrontPanelCreatorBase::OnResourceHandleChange(); }
};

extern template class CFrontPanelCreatorBase<CFrontPanelCreator, CW26Device, CW26FrontPanelFrame>;

}  // namespace VELMO_NS
