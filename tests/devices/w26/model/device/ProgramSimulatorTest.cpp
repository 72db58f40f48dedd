// The program with the real newer-family plug-in, loaded from its "devices" folder, and a
// fake W26 unit served over the local simulator link: the unit shows as a device in the
// browser tree, with its memory folders and items once expanded.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <chrono>
#include <thread>

#include "app/CHubListView.h"
#include "app/CHubListViewModel.h"
#include "app/CPrompt.h"
#include "app/CVelmoTreeView.h"
#include "FakeW26Unit.h"
#include "app/MainFrm.h"
#include "OpenProgram.h"
#include "TestEnv.h"
#include "framework/CHub.h"
#include "framework/COSConnect.h"
#include "platform/SimulatorLink.h"

#include <unistd.h>
#include "platform/UsbTransport.h"

namespace fs = std::filesystem;

namespace {

class W26Program : public ::testing::Test {
 protected:
  void SetUp() override {
    // The plug-in folder holds the newer family's plug-in only.
    UseOnlyPlugin(W26_PLUGIN, "W26.so");
    // No USB units: the simulator's unit is the only one.
    velmo::SetUsbTransport(&noUnits);
    CPrompt::SetHook([this](const CPrompt::Request& r) {
      boxes.push_back(r.text);
      return CPrompt::DefaultAnswer(r.buttons);
    });
    ASSERT_TRUE(host.Create());
    unit.Populate();
    unit.mName = "Simulated W6";
    unit.mModel = 1;
    simulator = std::thread([this] { unit.Serve(host, [this] { return stop.load(); }); });
    OpenProgram(frame);
    device = frame->Hub()->GetChild();
    ASSERT_NE(device, nullptr);
  }
  void TearDown() override {
    frame.reset();
    stop = true;
    if (simulator.joinable()) simulator.join();
    CPrompt::SetHook({});
    velmo::SetUsbTransport(nullptr);
  }
  // The device expanded and shown, with its memory folders read.
  CNode* Memory() {
    device->Expand(1);
    frame->DoIdle();
    return device->GetChild();
  }
  // What the program's timers do between two user actions.
  void Tick() {
    frame->Hub()->OnTimer(2);
    frame->Hub()->OnTimer(3);
    frame->DoIdle();
  }

  velmo::FakeUsbTransport noUnits;
  // Names of this test process's own, so that suites running side by side never meet.
  static std::string Stem() {
    static const std::string stem = "VelmoW26Prog" + std::to_string(getpid());
    velmo::SetProcessSimulatorStem(stem);
    return stem;
  }
  velmo::SimulatorHost host{Stem()};
  fakew26::FakeW26Unit unit;
  std::atomic<bool> stop{false};
  std::thread simulator;
  std::vector<std::string> boxes;
  std::unique_ptr<CMainFrame> frame;
  CNode* device = nullptr;
};

TEST_F(W26Program, UnitOnTheSimulatorLinkShowsInTheBrowserTree) {
  EXPECT_EQ(device->GetSibling(), nullptr);
  // Named "KLD prototype" until its start-up read the unit's own name.
  EXPECT_EQ(device->GetName(), "Simulated W6");
  EXPECT_EQ(device->GetNodeType(), eNodeW26Device);
  EXPECT_EQ(device->GetDataString(0), "W6 v1.15 C");
  frame->DoIdle();
  EXPECT_NE(frame->TreeView()->ItemForNode(device), nullptr);

  CNode* memory = Memory();
  ASSERT_NE(memory, nullptr);
  CNode* samples = memory->GetChildItemByName("Samples");
  ASSERT_NE(samples, nullptr);
  CNode* kick = samples->GetChildItemByName("Kick");
  ASSERT_NE(kick, nullptr);
  EXPECT_NE(frame->TreeView()->ItemForNode(memory), nullptr);
  EXPECT_NE(frame->TreeView()->ItemForNode(samples), nullptr);
  EXPECT_EQ(memory->GetDataString(0), "4");
  EXPECT_TRUE(unit.mStillAlive);
  EXPECT_TRUE(unit.mStartValues.empty());  // the simulator's unit gets no start command
}

// Renaming in place in the list: the name typed reaches the unit, even when the program's
// timers refresh the row while the user types.
TEST_F(W26Program, RenameInTheListReachesTheUnit) {
  CNode* memory = Memory();
  ASSERT_NE(memory, nullptr);
  CNode* samples = memory->GetChildItemByName("Samples");
  ASSERT_NE(samples, nullptr);
  frame->show();
  frame->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(frame.get()));
  frame->TreeView()->SelectNode(samples);
  CHubListView* list = frame->ListView();
  list->CurrentPane()->setFocus();
  QApplication::processEvents();
  CNode* kick = samples->GetChildItemByName("Kick");
  ASSERT_NE(kick, nullptr);
  auto* edit = qobject_cast<QLineEdit*>(list->EditNodeLabel(kick));
  ASSERT_NE(edit, nullptr);
  QTest::keyClicks(edit, "Kick 2");
  for (int i = 0; i < 3; ++i) Tick();
  ASSERT_EQ(edit->text(), "Kick 2");
  QTest::keyClick(edit, Qt::Key_Return);
  QApplication::processEvents();
  EXPECT_EQ(kick->GetName(), "Kick 2");
  const fakew26::Item* item = nullptr;
  for (const auto& it : unit.mFolders[0x1C])
    if (it.name == "Kick 2") item = &it;
  EXPECT_NE(item, nullptr) << "the unit was told";
}

// The unit reports in its polls what changed in its memory; the program's timers then read the
// folder again, so an item deleted on the unit leaves the list without a refresh by hand.
TEST_F(W26Program, TheUnitsChangesReachTheListsThroughThePolls) {
  CNode* memory = Memory();
  ASSERT_NE(memory, nullptr);
  CNode* samples = memory->GetChildItemByName("Samples");
  ASSERT_NE(samples, nullptr);
  CNode* snare = samples->GetChildItemByName("Snare");
  ASSERT_NE(snare, nullptr);
  ASSERT_EQ(snare->DeleteDeviceItem(), 1);
  EXPECT_NE(samples->GetChildItemByName("Snare"), nullptr) << "the node waits for the unit's report";
  for (int i = 0; i < 3 && samples->GetChildItemByName("Snare"); ++i) Tick();
  EXPECT_EQ(samples->GetChildItemByName("Snare"), nullptr);
  EXPECT_NE(samples->GetChildItemByName("Kick"), nullptr);
}

}  // namespace

// More simulators of the family, started while the program runs, appear at the first device
// timer tick once the last look for new units is the look interval old; one that ends goes away
// with one message, and the others stay.
TEST_F(W26Program, SimulatorsComeAndGoWhileTheProgramRuns) {
  static int64_t now;
  now = 0;
  CHub::SetClock([] { return now; });
  struct RestoreClock {
    ~RestoreClock() { CHub::SetClock(nullptr); }
  } restoreClock;
  frame->Hub()->PollDevices();  // a look at 0, before the second simulator is there
  velmo::SimulatorHost second{Stem()};
  ASSERT_TRUE(second.Create(velmo::kSimFamilyW26));
  fakew26::FakeW26Unit other;
  other.Populate();
  other.mName = "Second W6";
  std::atomic<bool> stopOther{false};
  std::thread serving([&] { other.Serve(second, [&] { return stopOther.load(); }); });
  // A simulator of the other family is not this plug-in's.
  velmo::SimulatorHost k34{Stem()};
  ASSERT_TRUE(k34.Create(velmo::kSimFamilyK34));

  auto names = [this] {
    std::vector<std::string> n;
    for (CNode* d = frame->Hub()->GetChild(); d; d = d->GetSibling()) n.push_back(d->GetName());
    return n;
  };
  now = 1000;
  frame->Hub()->OnTimer(eTimerDeviceSlow);
  EXPECT_EQ(names(), (std::vector<std::string>{"Simulated W6"})) << "no look within the look interval";
  now = CHub::kLookIntervalMs;
  frame->Hub()->OnTimer(eTimerDeviceFast);
  EXPECT_EQ(names(), (std::vector<std::string>{"Simulated W6", "Second W6"}));
  frame->DoIdle();
  EXPECT_NE(frame->TreeView()->ItemForNode(frame->Hub()->GetChild()->GetSibling()), nullptr);
  now += CHub::kLookIntervalMs;
  frame->Hub()->OnTimer(eTimerDeviceSlow);
  EXPECT_EQ(names().size(), 2u) << "a simulator is attached once";

  // The first simulator ends: its device goes at the next poll of its unit, with one message.
  stop = true;
  simulator.join();
  host.Destroy();
  boxes.clear();
  for (int i = 0; i < 3; ++i) Tick();
  EXPECT_EQ(names(), (std::vector<std::string>{"Second W6"}));
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_NE(boxes[0].find("Simulated W6"), std::string::npos) << boxes[0];
  stopOther = true;
  serving.join();
}

namespace {

// What the process holds of the links to its units: descriptors, shared memory mapped and
// threads.
struct Held {
  size_t fds = 0, shmMaps = 0, threads = 0;
  bool operator==(const Held&) const = default;
};
Held HeldNow() {
  Held h;
  for ([[maybe_unused]] const auto& e : fs::directory_iterator("/proc/self/fd")) ++h.fds;
  for ([[maybe_unused]] const auto& e : fs::directory_iterator("/proc/self/task")) ++h.threads;
  std::ifstream maps("/proc/self/maps");
  for (std::string line; std::getline(maps, line);)
    if (line.find("/dev/shm/") != std::string::npos) ++h.shmMaps;
  return h;
}
std::ostream& operator<<(std::ostream& o, const Held& h) {
  return o << h.fds << " descriptors, " << h.shmMaps << " shared memory mappings, " << h.threads << " threads";
}

}  // namespace

// A unit lost and found again all day long (its simulator ended and started anew): it comes
// back into the tree at the next look every time, with one message for each loss, and the
// program holds after many rounds what it held after the first.
TEST_F(W26Program, AUnitLostAndFoundAgainManyTimesComesBackEveryTimeAndLeavesNothingBehind) {
  auto names = [this] {
    std::vector<std::string> n;
    for (CNode* d = frame->Hub()->GetChild(); d; d = d->GetSibling()) n.push_back(d->GetName());
    return n;
  };
  // The editors' warm-ups (their fonts, the picture decoding's threads) begin at the idle pass
  // after the units came into the tree: they belong to the program, not to a unit's link.
  for (int pass = 0; pass < 3 && frame->WarmUpsDue(); ++pass) frame->DoIdle();
  ASSERT_FALSE(frame->WarmUpsDue());
  stop = true;
  simulator.join();
  Held first;
  for (int round = 0; round < 40; ++round) {
    host.Destroy();
    boxes.clear();
    for (int i = 0; i < 3 && !names().empty(); ++i) Tick();
    ASSERT_TRUE(names().empty()) << "round " << round;
    ASSERT_EQ(boxes.size(), 1u) << "round " << round;
    ASSERT_TRUE(host.Create(velmo::kSimFamilyW26));
    fakew26::FakeW26Unit again;
    again.Populate();
    again.mName = "Simulated W6";
    stop = false;
    simulator = std::thread([&] { again.Serve(host, [this] { return stop.load(); }); });
    // The looks the timers bring every four seconds: one that comes just as the simulator
    // starts serving may find its objects taken for that moment.
    for (int look = 0; look < 3 && names().empty(); ++look) {
      frame->Hub()->PollDevices();
      frame->DoIdle();
    }
    EXPECT_EQ(names(), (std::vector<std::string>{"Simulated W6"})) << "the unit did not come back at round " << round;
    stop = true;
    simulator.join();
    if (round == 0) first = HeldNow();
    if (HasFailure()) break;
  }
  // A thread that is just ending (one the program started for other work, under a loaded
  // machine) may still be counted: what a link keeps stays, what ends is gone within moments.
  Held last = HeldNow();
  for (int look = 0; look < 100 && !(last == first); ++look) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    last = HeldNow();
  }
  EXPECT_EQ(last, first);
}
