#pragma once
// Owner of one device's front-panel window: made on the first Show, then only shown or
// hidden, deleted with the creator. While the device has no panel theme nothing opens.
#include "model/EditorWindows.h"
#include "controls/ControlTypes.h"
#include "devices/common/editors/CFrontPanelCreatorBase.h"

namespace VELMO_NS {

class CK34Device;
class CK34FrontPanelFrame;

class CFrontPanelCreator : public CFrontPanelCreatorBase<CFrontPanelCreator, CK34Device, CK34FrontPanelFrame>,
                           public CFrontPanelWindow {
 public:
  static constexpr UINT kSkinBitmap = 12020;
  static constexpr CRect kWindowRect{0, 0, 540, 368};

  // The device's 200 ms tick: the display mirror grabs once.
  void Show(CK34Device* device, bool show) override { CFrontPanelCreatorBase::Show(device, show); }
  bool IsShown() const override { return CFrontPanelCreatorBase::IsShown(); }
  void OnResourceHandleChange() override { CFrontPanelCreatorBase::OnResourceHandleChange(); }
  void OnTimer() override;
};

extern template class CFrontPanelCreatorBase<CFrontPanelCreator, CK34Device, CK34FrontPanelFrame>;

}  // namespace VELMO_NS
