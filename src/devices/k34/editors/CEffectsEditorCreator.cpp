/*
 * Opens the window on the first request and re-aims it on later ones. Show goes through Sync both
 * times, and Sync brings the board up to date first and tells the window last, because the
 * window's title is built from the board's name. The device of the latest Show is remembered
 * because a theme change arrives without one.
 */
#include "editors/CEffectsEditorCreator.h"

#include "model/CK34Device.h"
#include "editors/CK34EffectsEditorFrame.h"
#include "model/CMF60.h"
#include "model/CMulti.h"
#include "devices/common/editors/EditorWindowFactory.h"

namespace VELMO_NS {

CEffectsEditorCreator::~CEffectsEditorCreator() {
  delete mpFrame;
  mpFrame = nullptr;
}

void CEffectsEditorCreator::Show(CK34Device* device, CMulti* multi) {
  if (!device || !multi) return;
  mpDevice = device;
  if (mpFrame) {
    Sync(device, multi);
    mpFrame->Show(true, false);
    return;
  }
  mpFrame = EditorWindowFactory<CK34EffectsEditorFrame>::New(this);
  if (!mpFrame) return;
  // Holding the shared pointer keeps the theme module alive for as long as this creator refers to
  // it.
  mTheme = device->GetPanelThemeModule();
  const std::string title = "MF60  " + multi->GetName() + " [" + device->GetName() + "]";
  // The front panel edits the device node too: the effects editor keeps its own placement.
  mpFrame->SetPlacementEntry(device->GetName() + " Effects WP");
  mpFrame->CreateWnd(kWindowRect, kWindowRect, title, device->GetThemeResource(), device, 0, true, false);
  Sync(device, multi);
}

void CEffectsEditorCreator::OnResourceHandleChange() {
  if (!mpFrame || !mpDevice) return;
  mTheme = mpDevice->GetPanelThemeModule();
  mpFrame->GetView()->SetResourceHandle(mpDevice->GetThemeResource());
  mpFrame->OnResourceHandleChange();
}

void CEffectsEditorCreator::Sync(CK34Device* device, CMulti* multi) {
  if (!mpFrame) return;
  if (multi && device && device->GetMF60()) {
    CMF60* board = device->GetMF60();
    board->SetName(multi->GetName());
    board->RefreshModules();
    board->SyncWithHardware();
  }
  mpFrame->SyncNames(multi);
}

}  // namespace VELMO_NS
