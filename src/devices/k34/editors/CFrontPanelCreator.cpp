#include "CFrontPanelCreator.h"

#include "CK34Device.h"
#include "CK34FrontPanelFrame.h"
#include "CSurfaceContainer.h"

namespace VELMO_NS {

template class CFrontPanelCreatorBase<CFrontPanelCreator, CK34Device, CK34FrontPanelFrame>;

void CFrontPanelCreator::OnTimer() {
  if (mpFrame) mpFrame->OnTimer();
}

}  // namespace VELMO_NS
