/*
 * Creates a program's editor window on demand, keeps it for later calls and deletes it at the end.
 * Show sets it up once with theme, title and active state; after that the program's changes are
 * forwarded to the frame while there is one.
 */
#include "editors/CProgramEditorCreator.h"

#include "editors/CK34ProgramEditorFrame.h"
#include "model/CProgram.h"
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
  // An existing frame is only shown or hidden, so the setup below runs once per frame.
  if (mpFrame) {
    mpFrame->Show(show, false);
    return;
  }
  mpFrame = EditorWindowFactory<CK34ProgramEditorFrame>::New(this);
  if (!mpFrame) return;
  CK34Device* device = program->GetMaster();
  // The frame receives a plain pointer to the theme module, and this shared pointer keeps the
  // module alive while the window uses it.
  if (device) mTheme = device->GetProgramThemeModule();
  const std::string title = program->GetName() + " [" + (device ? device->GetName() : std::string()) + "]";
  mpFrame->CreateWnd(kWindowRect, kWindowRect, title, mTheme.get(), program, 0, true, true);
  mActive = program->IsCurrent() != 0;
  mpFrame->SetActive(mActive);
}

void CProgramEditorCreator::UpdateFromNode() {
  if (mpFrame) mpFrame->UpdateFromNode();
}

void CProgramEditorCreator::OnResourceHandleChange() {
  CK34Device* device = mpProgram ? mpProgram->GetMaster() : nullptr;
  if (!mpFrame || !device) return;
  // The assignment may release the old module, so the view is handed the new pointer before the
  // frame reacts to the change.
  mTheme = device->GetProgramThemeModule();
  mpFrame->GetView()->SetResourceHandle(mTheme.get());
  mpFrame->OnResourceHandleChange();
}

void CProgramEditorCreator::SetActive(bool active) {
  // Remembered even when no frame exists, so IsActive still answers correctly.
  mActive = active;
  if (mpFrame) mpFrame->SetActive(active);
}

bool CProgramEditorCreator::IsWindowOpen() const { return mpFrame && mpFrame->IsWindowVisible(); }

}  // namespace VELMO_NS
