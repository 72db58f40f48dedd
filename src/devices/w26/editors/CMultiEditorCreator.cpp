/*
 * Creates a multi's editor window and passes later changes on to it. Show builds the window from
 * the multi's part count, name and device theme. The other calls may come before that: the active
 * state and the part lights are stored first and forwarded only if a window exists.
 */
#include "editors/CMultiEditorCreator.h"

#include <algorithm>

#include "model/CMulti.h"
#include "model/CW26Device.h"
#include "editors/CW26MultiEditorFrame.h"
#include "devices/common/editors/EditorWindowMetrics.h"

namespace VELMO_NS {

// Before the scroll bars are added, 32 parts give a visible width of 16 * 50 = 800 and a maximum
// of 1600, while 8 parts give 400 for both.
CMultiEditorCreator::Rects CMultiEditorCreator::WindowRects(unsigned short parts, int scrollBar) {
  const int shown = std::min<int>(parts, kMaxOpenStrips);
  Rects r;
  r.visible = WithScrollBars(CRect(0, 30, kStripWidth * shown, 593), scrollBar);
  r.maximum = WithScrollBars(CRect(0, 30, kStripWidth * parts, 593), scrollBar);
  return r;
}

void CMultiEditorCreator::Show(CMulti* multi, bool show) {
  if (!multi || !ShowOrMake(multi, show)) return;
  CNode* device = multi->GetDeviceNode();
  auto* w26 = dynamic_cast<CW26Device*>(device);
  if (w26) mTheme = w26->GetPanelThemeModule();
  const Rects r = WindowRects(multi->GetPartCount(), ScrollBarExtent());
  const std::string title = multi->GetName() + " [" + (device ? device->GetName() : std::string()) + "]";
  mpFrame->CreateWnd(r.visible, r.maximum, title, w26 ? w26->GetThemeResource() : nullptr, multi, 0, true, false);
  // The multi may have become current before its editor existed: the window opens as the
  // multi stands now.
  mActive = multi->IsCurrent() != 0;
  mpFrame->SetActive(mActive);
}

void CMultiEditorCreator::UpdateFromNode() {
  ++mRebuilds;
  if (mpFrame) mpFrame->Rebuild();
}

void CMultiEditorCreator::OnResourceHandleChange() {
  auto* device = mpOwner ? dynamic_cast<CW26Device*>(mpOwner->GetDeviceNode()) : nullptr;
  if (!mpFrame || !device) return;
  mTheme = device->GetPanelThemeModule();
  // The view gets the new theme's handle before the frame is told of the change.
  mpFrame->GetView()->SetResourceHandle(device->GetThemeResource());
  mpFrame->OnResourceHandleChange();
}

void CMultiEditorCreator::SetPartLEDs(const uint8_t* activity) {
  if (!activity) return;
  // Always reads kMaxParts bytes, however many parts the multi has, so the caller's array must be
  // that long.
  std::copy(activity, activity + kMaxParts, mLEDs.begin());
  if (mpFrame) mpFrame->SetPartLEDs(mLEDs.data());
}

void CMultiEditorCreator::SetActive(bool active) {
  mActive = active;
  if (mpFrame) mpFrame->SetActive(active);
}

bool CMultiEditorCreator::IsWindowOpen() const { return mpFrame && mpFrame->IsWindowVisible(); }

}  // namespace VELMO_NS
