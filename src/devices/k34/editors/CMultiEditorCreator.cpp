/*
 * Opens a multi's editor at a width that fits its parts, then forwards the multi's later changes
 * to the frame. Show takes theme, title and active state from the multi when it sets the window
 * up. The other methods work on the frame only if it exists, and the active state is remembered
 * even without one.
 */
#include "editors/CMultiEditorCreator.h"

#include "editors/CK34MultiEditorFrame.h"
#include "model/CMulti.h"
#include "devices/common/editors/EditorWindowMetrics.h"

namespace VELMO_NS {

CMultiEditorCreator::Rects CMultiEditorCreator::WindowRects(unsigned short parts, int scrollBar) {
  // Sixteen parts give 50 * 16 = 800 by 522 before the scroll bars' room is added; visible and
  // maximum size are equal.
  Rects r;
  r.visible = r.maximum = WithScrollBars(CRect(0, 0, kStripWidth * parts, 522), scrollBar);
  return r;
}

void CMultiEditorCreator::Show(CMulti* multi, bool show) {
  if (!multi || !ShowOrMake(multi, show)) return;
  CK34Device* device = multi->GetMaster();
  if (device) mTheme = device->GetPanelThemeModule();
  const Rects r = WindowRects(multi->GetPartCount(), ScrollBarExtent());
  const std::string title = multi->GetName() + " [" + (device ? device->GetName() : std::string()) + "]";
  mpFrame->CreateWnd(r.visible, r.maximum, title, device ? device->GetThemeResource() : nullptr, multi, 0, true, false);
  // The multi is asked again here, so an earlier SetActive cannot leave the new window with an
  // outdated state.
  mActive = multi->IsActive() != 0;
  mpFrame->SetActive(mActive);
}

void CMultiEditorCreator::UpdateFromNode() {
  if (mpFrame) mpFrame->UpdateFromNode();
}

void CMultiEditorCreator::OnResourceHandleChange() {
  CK34Device* device = mpOwner ? mpOwner->GetMaster() : nullptr;
  if (!mpFrame || !device) return;
  mTheme = device->GetPanelThemeModule();
  // The view gets the new resources first, so they are in place when the frame handles the change.
  mpFrame->GetView()->SetResourceHandle(device->GetThemeResource());
  mpFrame->OnResourceHandleChange();
}

void CMultiEditorCreator::SetActive(bool active) {
  mActive = active;
  if (mpFrame) mpFrame->SetActive(active);
}

void CMultiEditorCreator::SetPartLEDs(const uint8_t* block) {
  if (mpFrame && block) mpFrame->SetPartLEDs(block);
}

bool CMultiEditorCreator::IsWindowOpen() const { return mpFrame && mpFrame->IsWindowVisible(); }

}  // namespace VELMO_NS
