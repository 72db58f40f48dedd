#pragma once
// Hides the busy popup of a transfer on every way out of it, a throw included; a null popup is
// left alone.
#include "devices/common/dialogs/CBusyIndicator.h"

namespace VELMO_NS {

class CIndicatorGuard {
 public:
  explicit CIndicatorGuard(CBusyIndicator* busy) : mBusy(busy) {}
  ~CIndicatorGuard() {
    if (mBusy) mBusy->Hide();
  }
  CIndicatorGuard(const CIndicatorGuard&) = delete;
  CIndicatorGuard& operator=(const CIndicatorGuard&) = delete;

 private:
  CBusyIndicator* mBusy;
};

}  // namespace VELMO_NS
