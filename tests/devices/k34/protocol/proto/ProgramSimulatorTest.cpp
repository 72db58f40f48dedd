// The program with the real older-family plug-in, loaded from its "devices" folder, and the
// fake K34 unit served over the local simulator link: the unit shows as a device in the
// browser tree, with its memory folders and items once expanded. A simulator of the other
// family is not taken for one of this family.
#include <gtest/gtest.h>

#include <QElapsedTimer>

#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include "app/CPrompt.h"
#include "app/CVelmoTreeView.h"
#include "FakeK34Unit.h"
#include "app/MainFrm.h"
#include "OpenProgram.h"
#include "TestEnv.h"
#include "framework/CHub.h"
#include "framework/COSConnect.h"
#include "platform/SimulatorLink.h"
#include "platform/UsbTransport.h"

namespace fs = std::filesystem;

namespace {

// The program beside a fake unit served on the simulator link of `family`, the blocks of its
// transfers delayed by `blockDelayMs`: `check` runs once the program has started its units.
void RunBesideSimulator(const char* family, unsigned blockDelayMs, const std::function<void(CMainFrame&)>& check) {
  velmo::SimulatorHost host;
  ASSERT_TRUE(host.Create(family));
  velmo::test::FakeK34Unit unit;
  unit.Populate();
  unit.mBlockDelayMs = blockDelayMs;
  std::atomic<bool> stop{false};
  std::thread simulator([&] { unit.Serve(host, [&stop] { return stop.load(); }); });
  {
    CHub::newDevID = 0;
    COSConnect::ResetFatalExitCode();
    auto frame = std::make_unique<CMainFrame>();
    frame->SetQuitOnClose(false);
    EXPECT_TRUE(frame->Create());
    frame->StartDevices();
    check(*frame);
  }
  stop = true;
  simulator.join();
}

TEST(K34Program, UnitOnTheSimulatorLinkShowsInTheBrowserTree) {
  // This test's own simulator objects, whatever else runs on the machine.
  velmo::SetProcessSimulatorStem("VelmoK34Prog" + std::to_string(getpid()));
  UseOnlyPlugin(K34_PLUGIN, "K34Device.so");
  velmo::FakeUsbTransport noUnits;
  velmo::SetUsbTransport(&noUnits);
  std::vector<std::string> boxes;
  CPrompt::SetHook([&boxes](const CPrompt::Request& r) {
    boxes.push_back(r.text);
    return CPrompt::DefaultAnswer(r.buttons);
  });

  auto run = [](const char* family, const std::function<void(CMainFrame&)>& check) {
    RunBesideSimulator(family, 0, check);
  };

  run(velmo::kSimFamilyK34, [](CMainFrame& frame) {
    CHub* hub = frame.Hub();
    ASSERT_NE(hub, nullptr);
    CNode* device = hub->GetChild();
    ASSERT_NE(device, nullptr);
    // The only unit (no demo units stand in beside a simulator), under the unit's own name.
    EXPECT_EQ(device->GetSibling(), nullptr);
    EXPECT_EQ(device->GetName(), "K34 Simulator");
    EXPECT_EQ(device->GetNodeType(), eNodeK34Device);
    frame.DoIdle();
    EXPECT_NE(frame.TreeView()->ItemForNode(device), nullptr);
    device->Expand(1);
    frame.DoIdle();
    CNode* memory = CNode::FindFirstNode(eNodeMemRoot, device->GetChild());
    ASSERT_NE(memory, nullptr);
    memory->Expand(1);
    frame.DoIdle();
    CNode* programs = CNode::FindFirstNode(eNodeProgramsFolder, memory->GetChild());
    ASSERT_NE(programs, nullptr);
    EXPECT_NE(programs->GetChildItemByName("Grand Piano"), nullptr);
    EXPECT_NE(frame.TreeView()->ItemForNode(memory), nullptr);
  });
  // The newer family's simulator: this plug-in attaches nothing for it.
  run(velmo::kSimFamilyW26, [](CMainFrame& frame) {
    for (CNode* n = frame.Hub()->GetChild(); n; n = n->GetSibling()) EXPECT_NE(n->GetName(), "KLD prototype");
  });
  EXPECT_TRUE(boxes.empty()) << (boxes.empty() ? "" : boxes.front());
  CPrompt::SetHook({});
  velmo::SetUsbTransport(nullptr);
}

// A simulator started with "--slow" waits before the blocks of a transfer only: the unit's
// answers to the start-up exchange, the polls and the listing of its memory come at once, so
// that the program stays usable beside a slow unit.
TEST(K34Program, ASlowSimulatorSlowsOnlyTheBlocksOfATransfer) {
  velmo::SetProcessSimulatorStem("VelmoK34Slow" + std::to_string(getpid()));
  UseOnlyPlugin(K34_PLUGIN, "K34Device.so");
  velmo::FakeUsbTransport noUnits;
  velmo::SetUsbTransport(&noUnits);
  CPrompt::SetHook([](const CPrompt::Request& r) { return CPrompt::DefaultAnswer(r.buttons); });
  QElapsedTimer t;
  t.start();
  RunBesideSimulator(velmo::kSimFamilyK34, 1000, [&t](CMainFrame& frame) {
    CNode* device = frame.Hub()->GetChild();
    ASSERT_NE(device, nullptr);
    device->Expand(1);
    CNode* memory = CNode::FindFirstNode(eNodeMemRoot, device->GetChild());
    ASSERT_NE(memory, nullptr);
    memory->Expand(1);
    frame.DoIdle();
    // Dozens of requests: at a second each they would take a minute.
    EXPECT_LT(t.elapsed(), 8000);
  });
  CPrompt::SetHook({});
  velmo::SetUsbTransport(nullptr);
}

// A simulator that announces empty messages on the link all the time, as no unit does: its
// link ends with one box. It runs on, and the program's look for new simulators does not
// attach it again (which would show the same box every few seconds); a Refresh asked for by
// the user does.
TEST(K34Program, ASimulatorWhoseLinkFailedIsToldOnceAndNotAttachedAgainByItself) {
  velmo::SetProcessSimulatorStem("VelmoK34Bad" + std::to_string(getpid()));
  UseOnlyPlugin(K34_PLUGIN, "K34Device.so");
  velmo::FakeUsbTransport noUnits;
  velmo::SetUsbTransport(&noUnits);
  std::vector<std::string> boxes;
  CPrompt::SetHook([&boxes](const CPrompt::Request& r) {
    boxes.push_back(r.text);
    return CPrompt::DefaultAnswer(r.buttons);
  });
  velmo::SimulatorHost host;
  ASSERT_TRUE(host.Create(velmo::kSimFamilyK34));
  std::atomic<bool> stop{false};
  std::thread simulator([&] {
    while (!stop) {
      host.Take(0);
      host.Send(nullptr, 0, 5);
    }
  });
  {
    CHub::newDevID = 0;
    COSConnect::ResetFatalExitCode();
    auto frame = std::make_unique<CMainFrame>();
    frame->SetQuitOnClose(false);
    ASSERT_TRUE(frame->Create());
    frame->StartDevices();
    CHub* hub = frame->Hub();
    auto devices = [hub] {
      int n = 0;
      for (CNode* d = hub->GetChild(); d; d = d->GetSibling()) ++n;
      return n;
    };
    for (int i = 0; i < 3 && devices() > 0; ++i) frame->DoIdle();  // the failed device goes
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0], "USB error 16 on KLD prototype - it may have been unplugged ?");
    EXPECT_EQ(devices(), 0);
    for (int look = 0; look < 3; ++look) {
      EXPECT_EQ(hub->PollDevices(), 0);
      frame->DoIdle();
    }
    EXPECT_EQ(boxes.size(), 1u);
    // The user's Refresh tries the simulator again; its box comes once the Refresh is over.
    hub->OnMenuCommand(0);
    frame->DoIdle();
    EXPECT_EQ(boxes.size(), 2u);
  }
  stop = true;
  simulator.join();
  CPrompt::SetHook({});
  velmo::SetUsbTransport(nullptr);
}

}  // namespace
