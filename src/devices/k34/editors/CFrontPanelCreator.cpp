/*
 * Instantiates the shared creator logic for this device and window, and passes the device's tick
 * to an existing window.
 */
#include "editors/CFrontPanelCreator.h"

#include "model/CK34Device.h"
#include "editors/CK34FrontPanelFrame.h"
#include "controls/CSurfaceContainer.h"

namespace VELMO_NS {

template class CFrontPanelCreatorBase<CFrontPanelCreator, CK34Device, CK34FrontPanelFrame>;

void CFrontPanelCreator::OnTimer() {
  if (mpFrame) mpFrame->OnTimer();
}

}  // namespace VELMO_NS
