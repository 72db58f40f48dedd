/*
 * Creates a program's editor window on demand and forwards changes to it. The active state is kept
 * here, so it can be set before the window exists and is applied at the end of Show. Updates that
 * arrive without a window are only counted.
 */
#include "editors/CProgramEditorCreator.h"

#include "model/CProgram.h"
#include "model/CW26Device.h"
#include "editors/CW26ProgramEditorFrame.h"
#include "devices/common/editors/EditorWindowFactory.h"

namespace VELMO_NS {

CProgramEditorCreator::~CProgramEditorCreator() {
  delete mpFrame;
  mpFrame = nullptr;
}

void CProgramEditorCreator::Show(CProgram* program, bool show) {
  if (!program) return;
  mpProgram = program;
  mShown = show;
  // An existing window is only shown or hidden: its title and theme stay as they were when it was
  // made.
  if (mpFrame) {
    mpFrame->Show(show, false);
    return;
  }
  mpFrame = EditorWindowFactory<CW26ProgramEditorFrame>::New(this);
  if (!mpFrame) return;
  CNode* device = program->GetDeviceNode();
  auto* w26 = dynamic_cast<CW26Device*>(device);
  if (w26) mTheme = w26->GetProgramThemeModule();
  const std::string title = program->GetName() + " [" + (device ? device->GetName() : std::string()) + "]";
  mpFrame->CreateWnd(kWindowRect, kWindowRect, title, mTheme.get(), program, 0, true, true);
  mpFrame->UpdateSizes();
  mpFrame->SetActive(mActive);
}

void CProgramEditorCreator::SetActive(bool active) {
  mActive = active;
  if (mpFrame) mpFrame->SetActive(active);
}

void CProgramEditorCreator::UpdateFromNode() {
  ++mUpdates;
  if (mpFrame) mpFrame->UpdateFromNode();
}

void CProgramEditorCreator::OnResourceHandleChange() {
  auto* device = mpProgram ? dynamic_cast<CW26Device*>(mpProgram->GetDeviceNode()) : nullptr;
  if (!mpFrame || !device) return;
  // Holding the module in mTheme keeps it loaded while the view uses the raw handle taken from it.
  mTheme = device->GetProgramThemeModule();
  mpFrame->GetView()->SetResourceHandle(mTheme.get());
  mpFrame->OnResourceHandleChange();
}

void CProgramEditorCreator::UpdateSharedModeButtons() {
  ++mModeUpdates;
  if (mpFrame) mpFrame->UpdateSharedModeButtons();
}

bool CProgramEditorCreator::IsWindowOpen() const { return mpFrame && mpFrame->IsWindowVisible(); }

}  // namespace VELMO_NS
