// The program with the real newer-family plug-in, loaded from its "devices" folder, and a
// fake W26 unit served over the local simulator link: the unit shows as a device in the
// browser tree, with its memory folders and items once expanded.
#include <gtest/gtest.h>

#include <QApplication>
#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include "CPrompt.h"
#include "CVelmoTreeView.h"
#include "FakeW26Unit.h"
#include "MainFrm.h"
#include "TestEnv.h"
#include "framework/CHub.h"
#include "framework/COSConnect.h"
#include "platform/SimulatorLink.h"
#include "platform/UsbTransport.h"

namespace fs = std::filesystem;

namespace {

TEST(W26Program, UnitOnTheSimulatorLinkShowsInTheBrowserTree) {
  // The plug-in folder holds the newer family's plug-in only.
  const std::string dir = velmo::test::MakeTempDir("devices");
  fs::create_symlink(W26_PLUGIN, dir + "/W26.so");
  setenv("VELMO_PLUGIN_DIR", dir.c_str(), 1);
  // No USB units: the simulator's unit is the only one.
  velmo::FakeUsbTransport noUnits;
  velmo::SetUsbTransport(&noUnits);
  std::vector<std::string> boxes;
  CPrompt::SetHook([&boxes](const CPrompt::Request& r) {
    boxes.push_back(r.text);
    return CPrompt::DefaultAnswer(r.buttons);
  });

  velmo::SimulatorHost host;
  ASSERT_TRUE(host.Create());
  fakew26::FakeW26Unit unit;
  unit.Populate();
  unit.mName = "Simulated W6";
  unit.mModel = 1;
  std::atomic<bool> stop{false};
  std::thread simulator([&] { unit.Serve(host, [&stop] { return stop.load(); }); });

  {
    CHub::newDevID = 0;
    COSConnect::ResetFatalExitCode();
    auto frame = std::make_unique<CMainFrame>();
    frame->SetQuitOnClose(false);
    ASSERT_TRUE(frame->Create());
    CHub* hub = frame->Hub();
    ASSERT_NE(hub, nullptr);
    CNode* device = hub->GetChild();
    ASSERT_NE(device, nullptr);
    EXPECT_EQ(device->GetSibling(), nullptr);
    // Named "KLD prototype" until its start-up read the unit's own name.
    EXPECT_EQ(device->GetName(), "Simulated W6");
    EXPECT_EQ(device->GetNodeType(), eNodeW26Device);
    EXPECT_EQ(device->GetDataString(0), "W6 v1.15 C");
    frame->DoIdle();
    EXPECT_NE(frame->TreeView()->ItemForNode(device), nullptr);

    device->Expand(1);
    frame->DoIdle();
    CNode* memory = device->GetChild();
    ASSERT_NE(memory, nullptr);
    CNode* samples = memory->GetChildItemByName("Samples");
    ASSERT_NE(samples, nullptr);
    CNode* kick = samples->GetChildItemByName("Kick");
    ASSERT_NE(kick, nullptr);
    EXPECT_NE(frame->TreeView()->ItemForNode(memory), nullptr);
    EXPECT_NE(frame->TreeView()->ItemForNode(samples), nullptr);
    EXPECT_EQ(memory->GetDataString(0), "4");
  }
  stop = true;
  simulator.join();
  EXPECT_TRUE(unit.mStillAlive);
  EXPECT_TRUE(unit.mStartValues.empty());  // the simulator's unit gets no start command
  CPrompt::SetHook({});
  velmo::SetUsbTransport(nullptr);
}

}  // namespace
