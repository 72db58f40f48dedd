// libusb back-end of the units' transport (placeholder: finds no unit until the transport
// work lands).
#include "UsbTransport.h"

namespace velmo {

namespace {
class NoUsbTransport : public UsbTransport {
 public:
  std::vector<std::unique_ptr<UsbUnit>> OpenUnits(const std::vector<UsbId>&) override { return {}; }
};
}  // namespace

UsbTransport& LibusbTransport() {
  static NoUsbTransport t;
  return t;
}

}  // namespace velmo
