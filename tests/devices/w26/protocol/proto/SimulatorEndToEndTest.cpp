// A simulated unit in another process, found by the USB manager's enumeration and asked
// through the device link with request messages, as a device asks a real unit.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <memory>

#include "protocol/CUSBConnect.h"
#include "FakeW26Unit.h"
#include "protocol/USBManager.h"
#include "protocol/CW26Msg.h"
#include "protocol/CW26SysEx.h"
#include "framework/CBaseDevice.h"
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

// The simulated unit's process; ends when the test writes to (or closes) `stop`.
pid_t StartSimulatedUnit(const std::string& stem, int* stopFd) {
  int ready[2], stop[2];
  if (pipe(ready) != 0 || pipe(stop) != 0) return -1;
  const pid_t child = fork();
  if (child == 0) {
    close(ready[0]);
    close(stop[1]);
    fcntl(stop[0], F_SETFL, O_NONBLOCK);
    {
      velmo::SimulatorHost host(stem);
      const char ok = host.Create() ? 1 : 0;
      (void)!write(ready[1], &ok, 1);
      if (ok) {
        fakew26::FakeW26Unit unit;
        unit.Populate();
        unit.mName = "Far Unit";
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        unit.Serve(host, [&] {
          char c;
          return read(stop[0], &c, 1) >= 0 || std::chrono::steady_clock::now() > until;
        });
      }
    }
    _exit(0);
  }
  close(ready[1]);
  close(stop[0]);
  char ok = 0;
  if (child < 0 || read(ready[0], &ok, 1) != 1 || ok != 1) {
    close(ready[0]);
    return -1;
  }
  close(ready[0]);
  *stopFd = stop[1];
  return child;
}

TEST(SimulatorEndToEnd, DeviceOnTheSimulatorLinkGetsRealAnswers) {
  const std::string stem = "VelmoE2E" + std::to_string(getpid());
  int stopFd = -1;
  const pid_t child = StartSimulatedUnit(stem, &stopFd);
  ASSERT_GT(child, 0);

  velmo::FakeUsbTransport noUnits;
  velmo::SetUsbTransport(&noUnits);
  w26::USBServices services;
  services.messageBox = [](const std::string&, const std::string& text) { ADD_FAILURE() << text; };
  services.statusText = [](const std::string&) {};
  services.busyCursor = [](bool) {};
  services.escapePressed = [] { return false; };
  services.setAbortFlag = [] {};
  services.createDevice = [](CNode*) -> CBaseDevice* { return new SimDevice(); };
  // The plug-in's own way to its family's simulators, under this test's stem.
  auto pool = std::make_shared<velmo::SimulatorPool>(velmo::kSimFamilyW26, stem);
  services.openSimulators = [pool] { return pool->OpenNew(); };
  services.closeSimulators = [pool] { pool->Forget(); };
  services.unitIds = [] { return std::vector<velmo::UsbId>{}; };
  w26::USBManager::Instance().SetServices(services);

  {
    CNode parent;
    ASSERT_TRUE(w26::USBManager::Instance().EnumerateAndAttach(&parent));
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

  (void)!write(stopFd, "x", 1);
  close(stopFd);
  int status = 0;
  waitpid(child, &status, 0);
  w26::USBManager::Instance().SetServices({});
  velmo::SetUsbTransport(nullptr);
}

}  // namespace
