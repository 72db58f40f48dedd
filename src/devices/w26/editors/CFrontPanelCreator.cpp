#include "CFrontPanelCreator.h"

#include "CSurfaceContainer.h"
#include "CW26Device.h"
#include "CW26FrontPanelFrame.h"

namespace VELMO_NS {

template class CFrontPanelCreatorBase<CFrontPanelCreator, CW26Device, CW26FrontPanelFrame>;

}  // namespace VELMO_NS
