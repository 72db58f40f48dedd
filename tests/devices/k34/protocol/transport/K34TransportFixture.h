#pragma once
// A hub with one older-family device whose link talks to the fake K34 unit through an
// in-process USB unit that behaves like the libusb back-end in the one way that matters here:
// a bulk read of zero bytes waits for a packet that never comes and times out.
#include <gtest/gtest.h>

#include <QWidget>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "framework/CHub.h"
#include "WavFiles.h"
#include "model/CK34Device.h"
#include "framework/COSConnect.h"
#include "protocol/CUSBConnect.h"
#include "framework/CVelmoMsg.h"
#include "FakeK34Unit.h"
#include "model/K34Module.h"
#include "protocol/USBManager.h"
#include "FakeHost.h"

extern "C" int Init();
extern "C" CBaseDevice* NewDevice();
extern "C" void EnumerateDevices(CNode* parent);

namespace k34test {

using velmo::test::FakeK34Unit;
using Bytes = FakeK34Unit::Bytes;

// Esc as the shell reports it to the plug-in.
inline bool gEscape = false;
// Or Esc from the n-th time the plug-in asks (0: never).
inline int gEscapeFromQuery = 0;
inline int gEscapeQueries = 0;
// Run each time the plug-in asks for Esc (a test's way to act in the middle of a transfer).
inline std::function<void(int query)> gOnEscapeQuery;
// Each failed load the device reports to the application: the file and the reason noted for it.
inline std::vector<std::string> gFailedLoads;

inline uint32_t HubCallback(e_VelmoAppCallBackMsg code, void* arg, void*) {
  if (code == eCBLoadPlugins)
    static_cast<SPluginEntry*>(arg)[eDevK34] = SPluginEntry{&Init, &NewDevice, &EnumerateDevices};
  if (code == eCBIsEscapePressed) {
    ++gEscapeQueries;
    if (gOnEscapeQuery) gOnEscapeQuery(gEscapeQueries);
    return gEscape || (gEscapeFromQuery && gEscapeQueries >= gEscapeFromQuery) ? 1 : 0;
  }
  if (code == eCBTransferFailed) {
    // As the application does: the one report names the file and takes the reason.
    const auto* data = static_cast<VelmoDownloadData*>(arg);
    gFailedLoads.push_back((data && data->mpPath ? *data->mpPath : std::string()) + "|" +
                           CHub::mpOSConnect->TakeTransferError());
  }
  return 0;
}

class LibusbLikeUnit : public velmo::FakeUsbUnit {
 public:
  using FakeUsbUnit::FakeUsbUnit;
  velmo::UsbResult Read(uint8_t* buf, size_t max, unsigned timeoutMs) override {
    readSizes.push_back(max);
    if (max == 0) return {velmo::UsbStatus::Timeout, 0};
    return FakeUsbUnit::Read(buf, max, timeoutMs);
  }
  std::vector<size_t> readSizes;
};

class TransportTest : public ::testing::Test {
 protected:
  void SetUp() override { Reset(); }
  void TearDown() override {
    gEscape = false;
    gEscapeFromQuery = 0;
    gOnEscapeQuery = nullptr;
    hub.reset();
    COSConnect::SetHost(nullptr);
  }
  // A fresh hub, device, unit and host (for tables of cases inside one test).
  void Reset() {
    hub.reset();
    gEscape = false;
    gEscapeFromQuery = gEscapeQueries = 0;
    gFailedLoads.clear();
    host.boxes.clear();
    host.statusTexts.clear();
    usb = std::make_unique<LibusbLikeUnit>("k34-test");
    unit = std::make_unique<FakeK34Unit>();
    COSConnect::SetHost(&host);
    CHub::newDevID = 0;
    hub = std::make_unique<CHub>(&HubCallback, nullptr);
    CHub::mpOSConnect->ConnectMainFrame(&window);
    CHub::mpOSConnect->SetAbortOpFlag(0);
    unit->Attach(*usb);
    dev = new k34::CK34Device(1);
    hub->AddChild(dev);
    link()->SetUnit(usb.get());
  }
  k34::CUSBConnect* link() { return dev->GetUSBConnect(); }
  bool AbortFlag() const { return CHub::mpOSConnect->GetAbortOpFlag() != 0; }

  FakeHost host{FakeHost::kNoWatcher};
  QWidget window;
  std::unique_ptr<CHub> hub;
  std::unique_ptr<LibusbLikeUnit> usb;
  std::unique_ptr<FakeK34Unit> unit;
  k34::CK34Device* dev = nullptr;
};

inline Bytes Pattern(size_t n, uint32_t seed = 1) {
  Bytes b(n);
  for (size_t i = 0; i < n; ++i) b[i] = static_cast<uint8_t>((i * 2654435761u + seed) >> 13);
  return b;
}

// Pattern(n) as a sample file the unit takes: a 16-bit mono WAV header over the rest.
inline Bytes WavPattern(size_t n, uint32_t seed = 1) {
  Bytes b = Pattern(n, seed);
  const std::string header = velmo::test::WavOfDataBytes(static_cast<uint32_t>((n - 44) & ~size_t{1})).substr(0, 44);
  std::copy(header.begin(), header.end(), b.begin());
  return b;
}

}  // namespace k34test
