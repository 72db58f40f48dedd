/*
 * Makes a device's panel window on demand and keeps it for reuse: once the frame exists, Show only
 * toggles it, a theme change feeds it new resources, and the destructor deletes it.
 */
#include "CFrontPanelCreator.h"

#include "CW26Device.h"
#include "CW26FrontPanelFrame.h"
#include "devices/common/EditorWindowFactory.h"

namespace VELMO_NS {

CFrontPanelCreator::~CFrontPanelCreator() {
  delete mpFrame;
  mpFrame = nullptr;
}

void CFrontPanelCreator::Show(CW26Device* device, bool show) {
  if (!device || !device->GetThemeResource()) return;
  mShown = show;
  mpDevice = device;
  if (mpFrame) {
    mpFrame->Show(show, false);
    return;
  }
  mpFrame = EditorWindowFactory<CW26FrontPanelFrame>::New(this);
  if (!mpFrame) return;
  // Held before CreateWnd, because the window is handed the theme's resources in that call.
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

}  // namespace VELMO_NS
