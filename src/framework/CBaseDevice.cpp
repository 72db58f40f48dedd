/*
 * Gives the hub's calls do-nothing defaults, so a device overrides only what it needs, and
 * announces a theme change by broadcast.
 */
#include "framework/CBaseDevice.h"

#include "framework/CInternalMsg.h"

CBaseDevice::CBaseDevice() { SetDeviceID(0); }

CBaseDevice::~CBaseDevice() = default;

void CBaseDevice::SendMessage(CVelmoMsg*) {}
void CBaseDevice::OnIdle() {}
void CBaseDevice::OnTimer(unsigned short) {}
unsigned short CBaseDevice::GetFreeMem(e_MemType) { return 0; }

void CBaseDevice::SetThemeResource(velmo::ResourceModule* module) {
  // Stored before the broadcast, so a listener that asks for the theme during it already gets the
  // new module.
  mpThemeResource = module;
  CInternalMsg msg(eIntMsgThemeChanged, nullptr);
  BroadcastMessage(&msg);
}
