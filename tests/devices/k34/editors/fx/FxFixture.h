/*
 * Connects a real device and effects model to a fake unit whose board answers from plain maps and
 * vectors. SetUp joins host, hub, unit, board and device, but leaves the model unbuilt so that a
 * test can first change the board. Make then builds the model, the lookup helpers walk its
 * channels and parameters, and Sent with SentSince picks out the frames one action caused.
 */
#pragma once
// A unit with an effects board on the fake unit, for the model and preset tests.
#include <gtest/gtest.h>

#include <QWidget>

#include <memory>
#include <string>
#include <vector>

#include "framework/CEffectChannel.h"
#include "framework/CEffectModule.h"
#include "framework/CHub.h"
#include "model/CK34Device.h"
#include "model/CMF60.h"
#include "framework/COSConnect.h"
#include "framework/CParameter.h"
#include "protocol/CUSBConnect.h"
#include "FakeBoard.h"
#include "FakeK34Unit.h"
#include "platform/UsbTransport.h"
#include "FakeHost.h"

extern "C" int Init();
extern "C" CBaseDevice* NewDevice();
extern "C" void EnumerateDevices(CNode* parent);

namespace fxtest {

using Bytes = velmo::test::FakeK34Unit::Bytes;

// Fills only the eDevK34 slot of the table the hub passes in; other codes are ignored and also
// answered with 0.
inline uint32_t HubCallback(e_VelmoAppCallBackMsg code, void* arg, void*) {
  if (code == eCBLoadPlugins) {
    auto* table = static_cast<SPluginEntry*>(arg);
    table[eDevK34] = SPluginEntry{&Init, &NewDevice, &EnumerateDevices};
  }
  return 0;
}

// An effects-board request: header, 0x12, body, checksum, F7.
inline Bytes Fx(const Bytes& body) {
  Bytes f = {0xF0, 0x47, 0x5E, 0x20, 0x00, 0x00, 0x12};
  unsigned sum = 0x12;
  for (uint8_t b : body) f.push_back(b), sum += b;
  f.push_back(uint8_t(sum & 0x7F));
  f.push_back(0xF7);
  return f;
}

class FxTest : public ::testing::Test {
 protected:
  void SetUp() override {
    COSConnect::SetHost(&host);
    CHub::newDevID = 0;
    hub = std::make_unique<CHub>(&HubCallback, nullptr);
    CHub::mpOSConnect->ConnectMainFrame(&window);
    unit.Attach(usb);
    board.Attach(unit);
    dev = new k34::CK34Device(1);
    hub->AddChild(dev);
    dev->GetUSBConnect()->SetUnit(&usb);
    // The board of the unit: two FX channels of six modules, two RV channels of two.
    board.types = {{1, 9, 3, 13, 14, 15}, {1, 9, 2, 10, 14, 15}, {16, 14}, {16, 14}};
  }
  // The model goes first because it was built on dev, which was added to the hub.
  void TearDown() override {
    fx.reset();
    hub.reset();
    COSConnect::SetHost(nullptr);
  }
  // A second call builds the new model before destroying the old one, so references and parameter
  // pointers from the earlier call dangle afterwards.
  k34::CMF60& Make() {
    fx = std::make_unique<k34::CMF60>(dev);
    return *fx;
  }
  CEffectModule* Module(uint32_t c, uint32_t m) {
    CEffectChannel* ch = fx->GetIndexedChannel(c);
    return ch ? ch->GetIndexedModule(m) : nullptr;
  }
  // Returns the first match in list order, so a repeated name such as "-" finds only its first
  // entry. A missing module gives null. Call Make first, as fx is dereferenced.
  CParameter* Param(uint32_t c, uint32_t m, const std::string& name) {
    CEffectModule* mod = Module(c, m);
    for (CParameter* p = mod ? mod->GetParameterList() : nullptr; p; p = p->GetNextParameter())
      if (p->GetName() == name) return p;
    return nullptr;
  }
  std::vector<std::string> Names(CParameter* p) {
    std::vector<std::string> out;
    for (; p; p = p->GetNextParameter()) out.push_back(p->GetName());
    return out;
  }
  // Takes an earlier Sent() result; clearing the unit's record in between makes that mark invalid.
  std::vector<Bytes> SentSince(size_t from) const {
    const auto all = unit.SysExFrames();
    return std::vector<Bytes>(all.begin() + long(from), all.end());
  }
  size_t Sent() const { return unit.SysExFrames().size(); }

  FakeHost host{FakeHost::kNoWatcher};
  QWidget window;
  std::unique_ptr<CHub> hub;
  velmo::FakeUsbUnit usb;
  velmo::test::FakeK34Unit unit;
  FakeBoard board;
  k34::CK34Device* dev = nullptr;
  std::unique_ptr<k34::CMF60> fx;
};

}  // namespace fxtest
