#pragma once
// A device with its link attached to a fake W26 unit through the in-process USB back-end,
// with the program's services (Esc, boxes, status line, cursor, abort flag) recorded.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "protocol/CUSBConnect.h"
#include "FakeW26Unit.h"
#include "protocol/USBManager.h"
#include "framework/CBaseDevice.h"
#include "framework/CVelmoMsg.h"
#include "platform/UsbTransport.h"

namespace w26test {

using fakew26::Bytes;

class TestDevice : public CBaseDevice {
 public:
  explicit TestDevice(std::string name = "Unit") : link(this) {
    link.Open();
    SetName(std::move(name));
  }
  w26::CUSBConnect link;
};

struct Recorded {
  bool esc = false;
  std::vector<std::string> boxes;  // "caption|text"
  std::vector<std::string> status;
  std::vector<bool> cursor;
  int aborts = 0;
};

// Services that record instead of showing anything.
inline w26::USBServices RecordingServices(Recorded& r) {
  w26::USBServices s;
  s.escapePressed = [&r] { return r.esc; };
  s.messageBox = [&r](const std::string& caption, const std::string& text) { r.boxes.push_back(caption + "|" + text); };
  s.statusText = [&r](const std::string& text) { r.status.push_back(text); };
  s.busyCursor = [&r](bool busy) { r.cursor.push_back(busy); };
  s.setAbortFlag = [&r] { ++r.aborts; };
  s.createDevice = [](CNode*) -> CBaseDevice* { return new TestDevice(); };
  s.openSimulators = [] { return std::vector<std::shared_ptr<velmo::UsbUnit>>(); };
  s.closeSimulators = [] {};
  s.unitIds = [] { return std::vector<velmo::UsbId>{{0x1234, 0x5678}}; };
  return s;
}

class LinkFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    velmo::SetUsbTransport(&transport);
    w26::USBManager::Instance().SetServices(RecordingServices(rec));
    auto u = std::make_unique<velmo::FakeUsbUnit>("u1");
    usb = u.get();
    unit.Attach(*usb);
    transport.AddUnit(std::move(u));
    parent = std::make_unique<CNode>();
    ASSERT_TRUE(w26::USBManager::Instance().EnumerateAndAttach(parent.get()));
    device = static_cast<TestDevice*>(parent->GetChild());
    ASSERT_NE(device, nullptr);
    link = &device->link;
    ASSERT_NE(link->ReadPipe(), nullptr);
    usb->mWrites.clear();
  }
  void TearDown() override {
    parent.reset();
    w26::USBManager::Instance().SetServices({});
    velmo::SetUsbTransport(nullptr);
  }

  // A request with a reply (kind 0) of the newer protocol.
  std::unique_ptr<CVelmoMsg> Request(const Bytes& frame, uint32_t bufferSize = 80, uint32_t kind = 0) {
    auto msg = std::make_unique<CVelmoMsg>(nullptr, bufferSize, 0);
    msg->SetProtocol(2);
    msg->SetKind(kind);
    std::copy(frame.begin(), frame.end(), msg->GetData());
    msg->SetDataLen(static_cast<uint32_t>(frame.size()));
    return msg;
  }
  Bytes ReplyOf(const CVelmoMsg& m) const { return Bytes(m.GetData(), m.GetData() + m.GetDataLen()); }
  bool LinkDead() const { return link->IsDead(); }

  velmo::FakeUsbTransport transport;
  velmo::FakeUsbUnit* usb = nullptr;  // owned by the manager and the link while attached
  fakew26::FakeW26Unit unit;
  Recorded rec;
  std::unique_ptr<CNode> parent;
  TestDevice* device = nullptr;
  w26::CUSBConnect* link = nullptr;
};

// The unit's name request: F0 47 5F 00 04 01 F7.
inline Bytes NameRequest() { return {0xF0, 0x47, 0x5F, 0x00, 0x04, 0x01, 0xF7}; }

}  // namespace w26test
