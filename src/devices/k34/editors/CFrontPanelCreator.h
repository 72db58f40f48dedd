#pragma once
// Owner of one device's front-panel window: made on the first Show, then only shown or
// hidden, deleted with the creator. While the device has no panel theme nothing opens.
#include "ControlTypes.h"
#include "devices/common/editors/CFrontPanelCreatorBase.h"

namespace VELMO_NS {

class CK34Device;
class CK34FrontPanelFrame;

class CFrontPanelCreator : public CFrontPanelCreatorBase<CFrontPanelCreator, CK34Device, CK34FrontPanelFrame> {
 public:
  static constexpr UINT kSkinBitmap = 12020;
  static constexpr CRect kWindowRect{0, 0, 540, 368};

  // The device's 200 ms tick: the display mirror grabs once.
  void OnTimer();
};

extern template class CFrontPanelCreatorBase<CFrontPanelCreator, CK34Device, CK34FrontPanelFrame>;

}  // namespace VELMO_NS
