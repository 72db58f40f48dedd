#pragma once
// A hub whose plug-in table holds the newer family's entry points, one fake W26 unit on the
// in-process USB back-end, and a scripted user interface. Start() enumerates as the program
// does at start-up: the plug-in attaches the unit and the hub post-initialises the device.
#include <gtest/gtest.h>

#include <QWidget>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "model/CW26Device.h"
#include "FakeHost.h"
#include "FakeW26Unit.h"
#include "protocol/USBManager.h"
#include "framework/CHub.h"
#include "framework/COSConnect.h"
#include "framework/CInternalMsg.h"
#include "platform/Profile.h"
#include "platform/UsbTransport.h"

extern "C" int Init();
extern "C" CBaseDevice* NewDevice();
extern "C" void EnumerateDevices(CNode* parent);

namespace w26test {

using fakew26::Bytes;

// A newer-protocol request frame: F0 47 5F 00, the bytes, F7.
inline Bytes Frame(std::initializer_list<uint8_t> body) {
  Bytes f{0xF0, 0x47, 0x5F, 0x00};
  for (uint8_t b : body) f.push_back(b);
  f.push_back(0xF7);
  return f;
}

// A node that records the internal messages broadcast to it.
class ProbeNode : public CNode {
 public:
  uchar OnBroadcastMessage(CInternalMsg* msg) override {
    types.push_back(msg->GetType());
    if (msg->GetData()) {
      auto** names = static_cast<std::string**>(msg->GetData());
      texts.push_back(*names[0] + "->" + *names[1]);
    }
    return 1;
  }
  std::vector<uint32_t> types;
  std::vector<std::string> texts;
};

class DeviceFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    velmo::Profile::App().Clear();
    velmo::SetUsbTransport(&transport);
    w26::USBServices s;
    s.openSimulators = [] { return std::vector<std::shared_ptr<velmo::UsbUnit>>(); };
    s.closeSimulators = [] {};
    s.unitIds = [] { return std::vector<velmo::UsbId>{{0x1234, 0x5678}}; };
    w26::USBManager::Instance().SetServices(s);
    unit.Populate();
    CHub::newDevID = 0;
    NewHub();
  }
  void NewHub() {
    hub.reset();
    CHub::newDevID = 0;
    hub = std::make_unique<CHub>(&HubCallback, this);
    CHub::mpOSConnect->ConnectMainFrame(&mainWindow);
  }
  void TearDown() override {
    hub.reset();
    w26::USBManager::Instance().SetServices({});
    velmo::SetUsbTransport(nullptr);
  }

  // Attaches the unit and runs the start-up; the device, or null when none was attached.
  w26::CW26Device* Start() {
    auto u = std::make_unique<velmo::FakeUsbUnit>("u1");
    usb = u.get();
    unit.Attach(*usb);
    transport.AddUnit(std::move(u));
    hub->EnumerateDevices();
    device = dynamic_cast<w26::CW26Device*>(hub->GetChild());
    return device;
  }

  static uint32_t HubCallback(e_VelmoAppCallBackMsg code, void* arg, void* context) {
    auto* self = static_cast<DeviceFixture*>(context);
    self->callbacks.push_back(code);
    if (self->callbackHook)
      if (std::optional<uint32_t> answer = self->callbackHook(code, arg)) return *answer;
    if (code == eCBLoadPlugins)
      static_cast<SPluginEntry*>(arg)[eDevW26] = SPluginEntry{&Init, &NewDevice, &EnumerateDevices};
    if (self->answer) return self->answer(code, arg);
    return 0;
  }
  // Answers the application would give (other than loading the plug-ins); 0 when unset.
  std::function<uint32_t(e_VelmoAppCallBackMsg, void*)> answer;

  // Frames received since `from`, without the header and F7: what the tests compare.
  std::vector<Bytes> Bodies(size_t from = 0) const {
    std::vector<Bytes> out;
    for (size_t i = from; i < unit.mFrames.size(); ++i) {
      const Bytes& f = unit.mFrames[i];
      out.emplace_back(f.begin() + 4, f.end() - 1);
    }
    return out;
  }
  CNode* Child(CNode* parent, const std::string& name) const {
    return parent ? parent->GetChildItemByName(name) : nullptr;
  }
  std::vector<std::string> Names(CNode* parent) const {
    std::vector<std::string> out;
    for (CNode* n = parent ? parent->GetChild() : nullptr; n; n = n->GetSibling()) out.push_back(n->GetName());
    return out;
  }

  ScopedFakeHost ui;
  QWidget mainWindow;
  velmo::FakeUsbTransport transport;
  velmo::FakeUsbUnit* usb = nullptr;
  fakew26::FakeW26Unit unit;
  std::vector<uint32_t> callbacks;
  // Answers application callbacks before the fixture does (nothing: the fixture's answer).
  std::function<std::optional<uint32_t>(e_VelmoAppCallBackMsg, void*)> callbackHook;
  std::unique_ptr<CHub> hub;
  w26::CW26Device* device = nullptr;
};

}  // namespace w26test
