#include "editors/CPadEditorCreator.h"

#include "model/CW26Device.h"
#include "editors/CW26PadEditorFrame.h"

namespace VELMO_NS {

void CPadEditorCreator::Show(CW26Device* device, bool show) {
  if (!device || !ShowOrMake(device, show)) return;
  mTheme = device->GetProgramThemeModule();
  // The front panel edits the device node too: the pad editor keeps its own placement.
  mpFrame->SetPlacementEntry(device->GetName() + " Pads WP");
  mpFrame->CreateWnd(kWindowRect, kWindowRect, "PE [" + device->GetName() + "]", mTheme.get(), device, 0, true, true);
}

unsigned char CPadEditorCreator::GetCurrentBank() const { return mpFrame ? mpFrame->GetCurrentBank() : 0; }

void CPadEditorCreator::UpdatePads(CPad* pad) {
  if (mpFrame) mpFrame->UpdatePads(pad);
}

}  // namespace VELMO_NS
