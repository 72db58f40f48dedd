#include "CFrontPanelCreator.h"

#include "CK34Device.h"
#include "CK34FrontPanelFrame.h"

namespace VELMO_NS {

void CFrontPanelCreator::Show(CK34Device* device, bool show) {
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

void CFrontPanelCreator::OnTimer() {
  if (mpFrame) mpFrame->OnTimer();
}

}  // namespace VELMO_NS
