#pragma once
// One unit of the older family on a fresh hub, for the suites that drive that plug-in: the
// recording host, a main window, the fake unit on the in-process USB back-end and the device
// node below the hub; and the answer to the hub's request for the plug-in's entry points.
#include <gtest/gtest.h>

#include <QWidget>
#include <memory>
#include <vector>

#include "framework/CHub.h"
#include "model/CK34Device.h"
#include "framework/COSConnect.h"
#include "FakeHost.h"
#include "FakeK34Unit.h"
#include "platform/UsbTransport.h"

extern "C" int Init();
extern "C" CBaseDevice* NewDevice();
extern "C" void EnumerateDevices(CNode* parent);

namespace velmo::test {

// Fills the plug-in table when the hub asks for it; false for every other request, which the
// suite's own callback answers.
inline bool LoadK34Plugin(e_VelmoAppCallBackMsg code, void* arg) {
  if (code != eCBLoadPlugins) return false;
  static_cast<SPluginEntry*>(arg)[eDevK34] = SPluginEntry{&Init, &NewDevice, &EnumerateDevices};
  return true;
}

class K34UnitFixture : public ::testing::Test {
 public:
  // A fresh hub answering through `callback`, with the device of `unit` below it.
  void StartHub(VelmoAppCallback callback) {
    COSConnect::SetHost(&host);
    CHub::newDevID = 0;
    hub = std::make_unique<CHub>(callback, nullptr);
    CHub::mpOSConnect->ConnectMainFrame(&window);
    unit.Attach(usb);
    dev = new k34::CK34Device(1);
    hub->AddChild(dev);
    dev->GetUSBConnect()->SetUnit(&usb);
  }
  void StopHub() {
    hub.reset();
    COSConnect::SetHost(nullptr);
  }

  FakeHost host{FakeHost::kNoWatcher};
  QWidget window;
  std::unique_ptr<CHub> hub;
  velmo::FakeUsbUnit usb;
  FakeK34Unit unit;
  k34::CK34Device* dev = nullptr;
};

}  // namespace velmo::test
