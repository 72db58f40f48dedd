/*
 * Finds this family's USB units, keeps them open in mUnits and hangs one device node per unit
 * under the given parent, or two demo devices when no unit was found and demos are allowed. Each
 * attach first closes the units of the one before. A device's link only borrows its unit, so the
 * devices must be gone before mUnits is cleared.
 */
#include "USBManager.h"

#include <algorithm>
#include <cstdio>

#include "CHub.h"
#include "CK34Device.h"
#include "CUSBConnect.h"
#include "DebugLog.h"
#include "Profile.h"
#include "UsbTransport.h"

namespace VELMO_NS {

namespace {
// Profile values read with this default count as absent (also when 64 is stored).
constexpr int32_t kAbsent = 64;
}

USBManager::~USBManager() { CloseAllPipes(); }

void USBManager::CloseAllPipes() { mUnits.clear(); }

bool USBManager::EnumerateAndAttach(CNode* parent) {
  // The devices of an earlier attach are gone (the hub deletes them before it enumerates
  // again), so their units can close.
  CloseAllPipes();
  // A missing hub gives false just as a null parent does, and by then the earlier units are
  // already closed.
  if (!parent || !CNode::mpHub) return false;

  std::vector<std::unique_ptr<velmo::UsbUnit>> found =
      velmo::CurrentUsbTransport().OpenUnits(velmo::UsbIdsFromProfile("k34"));
  if (found.size() > kMaxUnits) found.resize(kMaxUnits);
  mUnits = std::move(found);

  velmo::Profile& profile = velmo::Profile::App();
  int32_t priority = profile.GetInt("options", "USB task priority", kAbsent);
  if (priority == kAbsent) {
    profile.WriteInt("options", "USB task priority", 3);
    priority = 3;
  }
  DebugLog::Out(" USB priority = %d \n", priority);
  // The limit applies after logging and is not stored: a stored 15 is logged as 15 and sent as 10.
  priority = std::clamp<int32_t>(priority, 3, 10);

  int32_t demos = profile.GetInt("options", "Run Demos", kAbsent);
  const bool demosAllowed = demos == kAbsent || demos != 0;
  // With nothing stored, demos are allowed for this call, while the 0 written here turns them off
  // for later ones.
  if (demos == kAbsent) profile.WriteInt("options", "Run Demos", 0);

  if (mUnits.empty()) {
    if (!demosAllowed) return true;
    for (int i = 1; i <= 2; ++i) {
      auto* device = dynamic_cast<CK34Device*>(CNode::mpHub->CreateDevice(eDevK34));
      if (!device) continue;
      char name[32];
      std::snprintf(name, sizeof name, "Demo K34K %d", i);
      device->SetName(name);
      device->SetDemoMode(1);
      parent->AddChild(device);
    }
    return true;
  }
  for (auto& unit : mUnits) {
    auto* device = dynamic_cast<CK34Device*>(CNode::mpHub->CreateDevice(eDevK34));
    if (!device) continue;
    parent->AddChild(device);
    if (CUSBConnect* link = device->GetUSBConnect()) {
      // The link has no unit until this call, so it must come before the two commands.
      link->SetUnit(unit.get());
      link->SendStartCommand(20);
      link->SetUSBTaskPriority(static_cast<uint8_t>(priority));
    }
  }
  return true;
}

}  // namespace VELMO_NS
