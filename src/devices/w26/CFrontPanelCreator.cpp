#include "CFrontPanelCreator.h"

#include "CW26Device.h"

namespace VELMO_NS {

void CFrontPanelCreator::Show(CW26Device* device, bool show) {
  if (!device || !device->GetThemeResource()) return;
  mpDevice = device;
  mShown = show;
}

}  // namespace VELMO_NS
