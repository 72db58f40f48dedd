/*
 * Opens a device's front-panel window on demand, keeps it for later calls, and hands theme changes
 * and timer ticks on to it.
 */
#include "CFrontPanelCreator.h"

#include "CK34Device.h"
#include "CK34FrontPanelFrame.h"
#include "devices/common/EditorWindowFactory.h"

namespace VELMO_NS {

CFrontPanelCreator::~CFrontPanelCreator() {
  // Deleted in the body, while mTheme still holds the theme module; members are destroyed only
  // afterwards.
  delete mpFrame;
  mpFrame = nullptr;
}

void CFrontPanelCreator::Show(CK34Device* device, bool show) {
  if (!device || !device->GetThemeResource()) return;
  mShown = show;
  mpDevice = device;
  if (mpFrame) {
    mpFrame->Show(show, false);
    return;
  }
  mpFrame = EditorWindowFactory<CK34FrontPanelFrame>::New(this);
  // With no frame made, the next Show gets past the check above and tries again.
  if (!mpFrame) return;
  mTheme = device->GetPanelThemeModule();
  mpFrame->CreateWnd(kWindowRect, kWindowRect, device->GetName(), device->GetThemeResource(), device, kSkinBitmap,
                     false, true);
}

void CFrontPanelCreator::OnResourceHandleChange() {
  if (!mpFrame || !mpDevice) return;
  mTheme = mpDevice->GetPanelThemeModule();
  mpFrame->GetView()->SetResourceHandle(mpDevice->GetThemeResource());
  mpFrame->OnResourceHandleChange();
}

void CFrontPanelCreator::OnTimer() {
  if (mpFrame) mpFrame->OnTimer();
}

}  // namespace VELMO_NS
