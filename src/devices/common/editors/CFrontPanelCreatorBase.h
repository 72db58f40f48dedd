#pragma once
// What both families' front-panel creators share: the window opens only while the device has
// a panel theme, borderless and as large as the skin, titled with the device's name; a new
// panel theme goes to the open window, which reloads its pictures and its shape. `Self` is the
// family's creator, which names the window's rectangle (kWindowRect) and skin (kSkinBitmap).
//
// The members are made once, in the family's creator source, where the window class is
// complete: the family's header declares them made there (extern template).
#include "devices/common/editors/CEditorWindowCreator.h"
#include "controls/ControlTypes.h"

namespace VELMO_NS {

template <class Self, class Device, class Frame>
class CFrontPanelCreatorBase : public CEditorWindowCreator<Self, Device, Frame> {
 public:
  // Nothing at all while the device has no panel theme; otherwise shows or hides the panel
  // (the first call makes the window, visible whatever `show` says).
  void Show(Device* device, bool show);
  // The device's panel theme changed: the window reloads its pictures and its shape.
  void OnResourceHandleChange();

  Device* GetDevice() const { return this->mpOwner; }
};

template <class Self, class Device, class Frame>
void CFrontPanelCreatorBase<Self, Device, Frame>::Show(Device* device, bool show) {
  if (!device || !device->GetThemeResource()) return;
  if (!this->ShowOrMake(device, show)) return;
  this->mTheme = device->GetPanelThemeModule();
  this->mpFrame->CreateWnd(Self::kWindowRect, Self::kWindowRect, device->GetName(), device->GetThemeResource(), device,
                           Self::kSkinBitmap, false, true);
}

template <class Self, class Device, class Frame>
void CFrontPanelCreatorBase<Self, Device, Frame>::OnResourceHandleChange() {
  if (!this->mpFrame || !this->mpOwner) return;
  this->mTheme = this->mpOwner->GetPanelThemeModule();
  this->mpFrame->GetView()->SetResourceHandle(this->mpOwner->GetThemeResource());
  this->mpFrame->OnResourceHandleChange();
}

}  // namespace VELMO_NS
