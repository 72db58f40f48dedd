/*
 * Makes a sample's editor window on demand and passes parameter changes on to it; once the window
 * exists, Show leaves the theme lookup and creation out.
 */
#include "editors/CSampleEditorCreator.h"

#include "model/CSample.h"
#include "model/CW26Device.h"
#include "editors/CW26SampleEditorFrame.h"
#include "devices/common/editors/EditorWindowFactory.h"

namespace VELMO_NS {

CSampleEditorCreator::~CSampleEditorCreator() {
  // The window must go first: members are destroyed after this body, so mTheme still holds the
  // theme while the frame is deleted.
  delete mpFrame;
  mpFrame = nullptr;
}

void CSampleEditorCreator::Show(CSample* sample, bool show) {
  if (!sample) return;
  mpSample = sample;
  mShown = show;
  if (mpFrame) {
    mpFrame->Show(show, false);
    return;
  }
  mpFrame = EditorWindowFactory<CW26SampleEditorFrame>::New(this);
  if (!mpFrame) return;
  CNode* device = sample->GetDeviceNode();
  if (auto* w26 = dynamic_cast<CW26Device*>(device)) mTheme = w26->GetProgramThemeModule();
  mpFrame->CreateWnd(kWindowRect, kWindowRect, CW26SampleEditorFrame::TitleFor(sample), mTheme.get(), sample, 0, true,
                     true);
}

void CSampleEditorCreator::UpdateFromNode() {
  ++mUpdates;
  if (mpFrame) mpFrame->UpdateFromNode();
}

}  // namespace VELMO_NS
