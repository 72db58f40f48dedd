/*
 * Instantiates the shared creator template once, as the header's extern declaration requires.
 */
#include "editors/CFrontPanelCreator.h"

#include "controls/CSurfaceContainer.h"
#include "model/CW26Device.h"
#include "editors/CW26FrontPanelFrame.h"

namespace VELMO_NS {

template class CFrontPanelCreatorBase<CFrontPanelCreator, CW26Device, CW26FrontPanelFrame>;

}  // namespace VELMO_NS
