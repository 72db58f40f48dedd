#pragma once
// The plug-in's USB manager: finds the older family's units and attaches a device for each.
// Here the discovery and attach the plug-in entry needs; block transfers, display reads and
// the item transfer protocols belong to the full manager.
#include <memory>
#include <vector>

#include "UsbTransport.h"

class CNode;

namespace VELMO_NS {

class USBManager {
 public:
  static constexpr size_t kMaxUnits = 32;
  USBManager() = default;
  ~USBManager();
  USBManager(const USBManager&) = delete;
  USBManager& operator=(const USBManager&) = delete;

  // Opens every unit, creates a device for each under `parent` (or two demo units when none
  // was found and demos are allowed). False only for a null parent.
  bool EnumerateAndAttach(CNode* parent);
  void CloseAllPipes();
  size_t GetUnitCount() const { return mUnits.size(); }

 private:
  std::vector<std::unique_ptr<velmo::UsbUnit>> mUnits;
};

}  // namespace VELMO_NS
