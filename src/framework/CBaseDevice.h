#pragma once
// The node class every device of a plug-in derives from: the please-delete-me flag, the panel
// theme of the device's editor windows, and the operations the hub calls for messages, idle
// time, timer ticks and the free-memory display.
#include <cstdint>
#include <string>

#include "framework/CNode.h"

class CBaseDevice : public CNode {
 public:
  CBaseDevice();
  ~CBaseDevice() override;
  CBaseDevice(const CBaseDevice&) = delete;
  CBaseDevice& operator=(const CBaseDevice&) = delete;

  // ---- Virtual operations added after CNode's, in this order ----
  virtual void SendMessage(CVelmoMsg* msg);
  // Called by the hub on every top-level idle pass.
  virtual void OnIdle();
  // Called by the hub for every timer tick of the main window but the frame's own 1000.
  virtual void OnTimer(unsigned short id);
  // Percentage of free memory of the given kind.
  virtual unsigned short GetFreeMem(e_MemType type);

  // A plug-in sets this when its unit is gone; the hub deletes the device on its next idle
  // pass. A device never deletes itself.
  uchar IsPleaseDeleteMe() const { return mPleaseDeleteMe; }
  void PleaseDeleteMe() { mPleaseDeleteMe = 1; }

  velmo::ResourceModule* GetThemeResource() const { return mpThemeResource; }
  // Stores the module, then broadcasts eIntMsgThemeChanged from this device (which also
  // reaches the devices that follow it in the hub's chain).
  void SetThemeResource(velmo::ResourceModule* module);
  std::string GetThemeName() const { return mThemeName; }
  void SetThemeName(std::string name) { mThemeName = std::move(name); }
  uint32_t GetMacDeviceIndex() const { return mMacDeviceIndex; }
  void SetMacDeviceIndex(uint32_t index) { mMacDeviceIndex = index; }

 protected:
  uchar mPleaseDeleteMe = 0;
  velmo::ResourceModule* mpThemeResource = nullptr;
  std::string mThemeName;
  uint32_t mMacDeviceIndex = 0xFFFFFFFFu;
};
