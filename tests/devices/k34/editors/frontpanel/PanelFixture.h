#pragma once
// One older-family device on the fake unit, with the default panel theme and the editors'
// owner window, and the PC's modifier keys under the test's control.
#include <gtest/gtest.h>

#include <QWidget>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "controls/CComCtrls.h"
#include "framework/CHub.h"
#include "model/CK34Device.h"
#include "framework/COSConnect.h"
#include "protocol/CUSBConnect.h"
#include "FakeK34Unit.h"
#include "platform/UsbTransport.h"
#include "devices/common/editors/PanelKeys.h"
#include "FakeHost.h"
#include "platform/ResourceModule.h"

extern "C" int Init();

namespace k34panel {

using Bytes = velmo::test::FakeK34Unit::Bytes;

// A request frame of section 0x20 (the front panel): header, body, checksum, F7.
inline Bytes Panel(std::initializer_list<uint8_t> body) {
  Bytes f = {0xF0, 0x47, 0x5E, 0x20, 0x00, 0x00, 0x20};
  unsigned sum = 0x20;
  for (uint8_t b : body) f.push_back(b), sum += b;
  f.push_back(static_cast<uint8_t>(sum & 0x7F));
  f.push_back(0xF7);
  return f;
}
inline Bytes KeyDown(uint8_t code) { return Panel({0x01, code}); }
inline Bytes KeyUp(uint8_t code) { return Panel({0x02, code}); }
inline Bytes Char(uint8_t c) { return Panel({0x04, c}); }

class PanelFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    COSConnect::SetHost(&host);
    CComCtrls::Init();
    Init();  // the plug-in starts: the front panel and meters windows can be made
    k34::panelkeys::SetModifierSource([this] { return mods; });
    CHub::newDevID = 0;
    hub = std::make_unique<CHub>(
        +[](e_VelmoAppCallBackMsg, void*, void*) -> uint32_t { return 0; }, nullptr);
    CHub::mpOSConnect->ConnectMainFrame(&window);
    unit.mName = "Studio";
    unit.Attach(usb);
    dev = new k34::CK34Device(1);
    dev->SetName("Studio");
    hub->AddChild(dev);
    dev->GetUSBConnect()->SetUnit(&usb);
    dev->InstallPanelTheme(std::make_shared<velmo::FileResourceModule>("K34Panel", ":/velmo/K34Panel"));
  }
  void TearDown() override {
    hub.reset();
    k34::panelkeys::SetModifierSource({});
    COSConnect::SetHost(nullptr);
  }
  size_t Sent() const { return unit.SysExFrames().size(); }
  std::vector<Bytes> SentSince(size_t from) const {
    const auto all = unit.SysExFrames();
    return std::vector<Bytes>(all.begin() + static_cast<long>(from), all.end());
  }

  Qt::KeyboardModifiers mods = Qt::NoModifier;
  FakeHost host{FakeHost::kNoWatcher};
  QWidget window;
  std::unique_ptr<CHub> hub;
  velmo::FakeUsbUnit usb;
  velmo::test::FakeK34Unit unit;
  k34::CK34Device* dev = nullptr;
};

}  // namespace k34panel
