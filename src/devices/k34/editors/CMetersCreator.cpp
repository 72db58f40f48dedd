/*
 * Passes show and hide requests to the shared window owner and opens the meters frame whenever
 * that returns one.
 */
#include "editors/CMetersCreator.h"

#include "model/CK34Device.h"
#include "editors/CK34MetersFrame.h"

namespace VELMO_NS {

void CMetersCreator::Show(CK34Device* device, bool show) {
  if (!device) return;
  if (CK34MetersFrame* frame = ShowOrMake(device, show)) frame->Open(device);
}

}  // namespace VELMO_NS
