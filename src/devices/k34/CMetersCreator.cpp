/*
 * Keeps one meters window for a K34 device, remembering the latest device and shown state across
 * calls.
 */
#include "CMetersCreator.h"

#include "CK34Device.h"
#include "CK34MetersFrame.h"
#include "devices/common/EditorWindowFactory.h"

namespace VELMO_NS {

CMetersCreator::~CMetersCreator() {
  delete mpFrame;
  mpFrame = nullptr;
}

void CMetersCreator::Show(CK34Device* device, bool show) {
  // Null changes nothing, not even mShown.
  if (!device) return;
  mpDevice = device;
  mShown = show;
  if (mpFrame) {
    mpFrame->Show(show, false);
    return;
  }
  mpFrame = EditorWindowFactory<CK34MetersFrame>::New(this);
  if (mpFrame) mpFrame->Open(device);
}

}  // namespace VELMO_NS
