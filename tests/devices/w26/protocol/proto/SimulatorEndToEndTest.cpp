// A simulated unit found by the USB manager's enumeration and asked through the device link
// with request messages, as a device asks a real unit: in another process, and in this one
// for what the link asks of the system while it polls and reads the display, and when the
// simulator ends.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "protocol/CUSBConnect.h"
#include "FakeW26Unit.h"
#include "ForkedW26Unit.h"
#include "protocol/USBManager.h"
#include "protocol/CW26Msg.h"
#include "protocol/CW26SysEx.h"
#include "framework/CBaseDevice.h"
#include "framework/CVelmoMsg.h"
#include "controls/CDisplayPicture.h"
#include "platform/SimulatorLink.h"

using w26::CW26Msg;
using w26::CW26SysEx;

namespace {

class SimDevice : public CBaseDevice {
 public:
  SimDevice() : link(this) { link.Open(); }
  void SendIOMessage(CVelmoMsg* msg, uint32_t) override { link.SendMessage(msg); }
  w26::CUSBConnect link;
};

// The manager's services with no program around it: devices are SimDevices, no unit is on
// USB, the simulators are the plug-in's own way to its family's simulators under `stem`, and
// each box goes to `box`.
w26::USBServices SimulatorServices(const std::string& stem, std::function<void(const std::string&)> box) {
  w26::USBServices services;
  services.messageBox = [box](const std::string&, const std::string& text) { box(text); };
  services.statusText = [](const std::string&) {};
  services.busyCursor = [](bool) {};
  services.escapePressed = [] { return false; };
  services.setAbortFlag = [] {};
  services.createDevice = [](CNode*) -> CBaseDevice* { return new SimDevice(); };
  auto pool = std::make_shared<velmo::SimulatorPool>(velmo::kSimFamilyW26, stem);
  services.openSimulators = [pool] { return pool->OpenNew(); };
  services.closeSimulators = [pool] { pool->Forget(); };
  services.unitIds = [] { return std::vector<velmo::UsbId>{}; };
  return services;
}

TEST(SimulatorEndToEnd, DeviceOnTheSimulatorLinkGetsRealAnswers) {
  const std::string stem = "VelmoE2E" + std::to_string(getpid());
  w26test::ForkedW26Unit sim(stem, "Far Unit", 30);
  ASSERT_TRUE(sim.Running());

  velmo::FakeUsbTransport noUnits;
  velmo::SetUsbTransport(&noUnits);
  w26::USBManager::Instance().SetServices(
      SimulatorServices(stem, [](const std::string& text) { ADD_FAILURE() << text; }));

  {
    CNode parent;
    // Now and then the simulator is looking whether a program left it just as the link opens,
    // and refuses it for that moment (the program attaches it at its next look): the test
    // looks again as the program would, a few times.
    for (int look = 0; look < 20 && !parent.GetChild(); ++look) {
      if (look > 0) std::this_thread::sleep_for(std::chrono::milliseconds(20));
      ASSERT_TRUE(w26::USBManager::Instance().EnumerateAndAttach(&parent));
    }
    auto* device = static_cast<SimDevice*>(parent.GetChild());
    ASSERT_NE(device, nullptr);
    EXPECT_EQ(device->GetName(), "KLD prototype");

    CW26Msg name(device, device, 80);
    name.SetDataLen(CW26SysEx::MakeGetSystemMsg(name.GetData(), 1));
    name.Send();
    ASSERT_EQ(name.GetReplyStatus(), 'R');
    const w26::SW26Value* v = name.GetNextValue();
    ASSERT_TRUE(v);
    EXPECT_EQ(v->mText, "Far Unit");

    CW26Msg count(device, device, 80);
    count.SetDataLen(CW26SysEx::MakeGetItemCountMsg(count.GetData(), 0x1C));
    count.Send();
    ASSERT_TRUE(v = count.GetNextValue());
    const uint32_t n = v->Get32();
    EXPECT_EQ(n, 4u);

    CW26Msg list(device, device, CW26Msg::ListBufferSize(n));
    list.SetDataLen(CW26SysEx::MakeGetItemListMsg(list.GetData(), 0x1C, 3));
    list.Send();
    ASSERT_TRUE(v = list.GetNextValue());
    ASSERT_EQ(v->mType, 32u);
    auto rest = list.GetRestReader();
    w26::SW26Value item;
    std::vector<std::string> names;
    while (rest.Next(item) && item.mType == 4 && rest.Next(item) && item.mType == 8) names.push_back(item.mText);
    EXPECT_EQ(names, (std::vector<std::string>{"Kick", "Snare", "Hat", "Pad C3"}));

    CW26Msg refused(device, device, 80);
    refused.SetDataLen(CW26SysEx::MakeGetItemNameMsg(refused.GetData(), 0x1C, 0x7777));
    refused.Send();
    EXPECT_EQ(refused.GetReplyStatus(), 'E');
    EXPECT_EQ(refused.GetErrorCode(), 2);

    uint8_t activity[128];
    EXPECT_EQ(device->link.Poll(activity), 0u);
    EXPECT_FALSE(device->link.IsDead());
  }

  sim.Stop();
  w26::USBManager::Instance().SetServices({});
  velmo::SetUsbTransport(nullptr);
}

// A simulator in this process, attached by the manager's enumeration as the plug-in attaches
// it; the boxes the link shows are kept. The simulator's side is driven by hand: each answer is
// sent before the request it answers, so that no wait is ever needed.
struct OnTheLink : ::testing::Test {
  std::string stem = "VelmoPoll" + std::to_string(getpid());
  velmo::SimulatorHost host{stem};
  velmo::FakeUsbTransport noUnits;
  std::vector<std::string> boxes;
  std::unique_ptr<CNode> parent = std::make_unique<CNode>();
  SimDevice* device = nullptr;

  void SetUp() override {
    ASSERT_TRUE(host.Create());
    velmo::SetUsbTransport(&noUnits);
    w26::USBManager::Instance().SetServices(
        SimulatorServices(stem, [this](const std::string& text) { boxes.push_back(text); }));
    ASSERT_TRUE(w26::USBManager::Instance().EnumerateAndAttach(parent.get()));
    device = static_cast<SimDevice*>(parent->GetChild());
    ASSERT_NE(device, nullptr);
  }
  void TearDown() override {
    parent.reset();
    w26::USBManager::Instance().SetServices({});
    velmo::SetUsbTransport(nullptr);
  }
  // A display read as the newer mirror asks for it.
  void Grab(CVelmoMsg& msg, CDisplayPicture& picture) {
    msg.SetKind(3);
    msg.GetData()[0] = 1;
    msg.GetData()[1] = 1;
    msg.SetDataLen(2);
    msg.SetReply(picture.Block());
    device->link.SendMessage(&msg);
  }
};

// The 200 ms poll and the display read of an attached simulator ask the file system nothing:
// no object is opened again, looked at or locked.
TEST_F(OnTheLink, PollsAndDisplayReadsAskTheFileSystemNothing) {
  const std::vector<uint8_t> quiet = {0, 0, 0, 0};
  std::vector<uint8_t> screen(1860 + 18, 0);
  CDisplayPicture picture(248, 60);
  CVelmoMsg grab;
  uint8_t activity[128];
  const velmo::SimulatorFileCalls before = velmo::SimulatorFileCallsSoFar();
  for (int i = 0; i < 20; ++i) {
    ASSERT_TRUE(host.Send(quiet.data(), quiet.size()));
    EXPECT_EQ(device->link.Poll(activity), 0u);
    auto poll = host.Take(1000);
    ASSERT_TRUE(poll);
    EXPECT_EQ(*poll, std::vector<uint8_t>{0x30});

    screen[0] = static_cast<uint8_t>(0x80 >> (i % 8));
    ASSERT_TRUE(host.Send(screen.data(), screen.size()));
    Grab(grab, picture);
    EXPECT_EQ(grab.GetStatus(), 'D');
    EXPECT_EQ(grab.GetDataLen(), 18u);
    EXPECT_TRUE(picture.Pixel(i % 8, 0));
    auto request = host.Take(1000);
    ASSERT_TRUE(request);
    EXPECT_EQ(*request, (std::vector<uint8_t>{1, 1}));
  }
  const velmo::SimulatorFileCalls after = velmo::SimulatorFileCallsSoFar();
  EXPECT_EQ(after.Total(), before.Total())
      << "names " << after.names - before.names << ", stats " << after.stats - before.stats << ", locks "
      << after.locks - before.locks << ", listings " << after.listings - before.listings;
  EXPECT_FALSE(device->link.IsDead());
  EXPECT_TRUE(boxes.empty());
}

// A simulator that ends is noticed by the next poll, which takes no longer than a moment: the
// unit goes with one message, and nothing the device asks afterwards tells it again.
TEST_F(OnTheLink, ASimulatorThatEndsGoesWithOneMessage) {
  host.Destroy();
  uint8_t activity[128];
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(device->link.Poll(activity), 0u);
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
  EXPECT_TRUE(device->link.IsDead());
  EXPECT_TRUE(device->IsPleaseDeleteMe());
  EXPECT_EQ(device->link.Poll(activity), 0u);
  CDisplayPicture picture(248, 60);
  CVelmoMsg grab;
  Grab(grab, picture);
  ASSERT_EQ(boxes.size(), 1u);
  // A read or a write may be the one that finds the simulator gone.
  EXPECT_TRUE(boxes[0] == "USB error 16 on KLD prototype - it may have been unplugged ?" ||
              boxes[0] == "USB error 17 on KLD prototype - it may have been unplugged ?")
      << boxes[0];
}

}  // namespace
