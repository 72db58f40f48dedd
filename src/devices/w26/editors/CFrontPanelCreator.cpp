#include "CFrontPanelCreator.h"

#include "CW26Device.h"
#include "CW26FrontPanelFrame.h"

namespace VELMO_NS {

void CFrontPanelCreator::Show(CW26Device* device, bool show) {
  if (!device || !device->GetThemeResource()) return;
  if (!ShowOrMake(device, show)) return;
  mTheme = device->GetPanelThemeModule();
  mpFrame->CreateWnd(kWindowRect, kWindowRect, device->GetName(), device->GetThemeResource(), device, kSkinBitmap,
                     false, true);
}

void CFrontPanelCreator::OnResourceHandleChange() {
  if (!mpFrame || !mpOwner) return;
  mTheme = mpOwner->GetPanelThemeModule();
  mpFrame->GetView()->SetResourceHandle(mpOwner->GetThemeResource());
  mpFrame->OnResourceHandleChange();
}

}  // namespace VELMO_NS
