// Attaching units through the plug-in's entry point: one device per unit found, with the
// start command and the task priority; two demo units exactly when no unit was found and the
// profile allows them; the limit of 32 units.
#include "K34TransportFixture.h"
#include "platform/Profile.h"

using namespace k34test;

namespace {

// Sets up a hub, a fake USB transport and a fake host, then checks which devices and open units an
// attach leaves behind. Tests add fake units to the transport and call the hub's EnumerateDevices,
// or drive the USB manager directly where the hub's own limit would get in the way. The profile,
// the device counter and the manager outlive a single test, so SetUp clears the two options and
// the counter. Devices must be gone before the fake units they talk to.
class AttachTest : public ::testing::Test {
 protected:
  void SetUp() override {
    COSConnect::SetHost(&host);
    velmo::Profile::App().Remove("options", "Run Demos");
    velmo::Profile::App().Remove("options", "USB task priority");
    CHub::newDevID = 0;
    hub = std::make_unique<CHub>(&HubCallback, nullptr);
    velmo::SetUsbTransport(&transport);
    Init();
  }
  // The hub goes first, while the transport and host its devices may use are still installed. A
  // test may already have reset it; a second reset does nothing.
  void TearDown() override {
    hub.reset();
    velmo::SetUsbTransport(nullptr);
    COSConnect::SetHost(nullptr);
  }
  std::vector<std::string> DeviceNames() {
    std::vector<std::string> names;
    for (CNode* n = hub->GetChild(); n; n = n->GetSibling()) names.push_back(n->GetName());
    return names;
  }
  FakeHost host{FakeHost::kNoWatcher};
  std::unique_ptr<CHub> hub;
  velmo::FakeUsbTransport transport;
};

TEST_F(AttachTest, DemoUnitsExactlyWhenNoUnitIsFound) {
  struct Case {
    const char* what;
    int units;
    int runDemos;  // -1: absent
    std::vector<std::string> names;
    int runDemosAfter;
  };
  // With the option absent, the demo units appear and 0 is written, so the next attach without a
  // unit behaves like the "off" row. A stored 1 stays 1 and keeps them coming.
  const Case cases[] = {
      {"none, absent", 0, -1, {"Demo K34K 1", "Demo K34K 2"}, 0},
      {"none, off", 0, 0, {}, 0},
      {"none, on", 0, 1, {"Demo K34K 1", "Demo K34K 2"}, 1},
      {"none, stored 64 counts as absent", 0, 64, {"Demo K34K 1", "Demo K34K 2"}, 0},
      {"one unit", 1, 1, {"Unit 0"}, 1},
      {"two units", 2, -1, {"Unit 0", "Unit 1"}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Undoes the SetUp that came before, from the framework or the last case, so each row starts
    // with a new hub and both options absent.
    TearDown();
    SetUp();
    if (c.runDemos >= 0) velmo::Profile::App().WriteInt("options", "Run Demos", c.runDemos);
    std::vector<std::unique_ptr<FakeK34Unit>> fakes;
    for (int i = 0; i < c.units; ++i) {
      fakes.push_back(std::make_unique<FakeK34Unit>());
      fakes.back()->mName = "Unit " + std::to_string(i);
      transport.AddUnit(fakes.back()->MakeUsbUnit("u" + std::to_string(i)));
    }
    hub->EnumerateDevices();
    EXPECT_EQ(DeviceNames(), c.names);
    // The default 99 is in no row, so an option that was not written fails here.
    EXPECT_EQ(velmo::Profile::App().GetInt("options", "Run Demos", 99), c.runDemosAfter);
    for (CNode* n = hub->GetChild(); n; n = n->GetSibling()) {
      auto* dev = dynamic_cast<k34::CK34Device*>(n);
      ASSERT_NE(dev, nullptr);
      EXPECT_EQ(dev->IsDemoMode() != 0, c.units == 0);
      EXPECT_EQ(dev->GetUSBConnect()->GetUnit() != nullptr, c.units > 0);
    }
    for (auto& f : fakes) {
      // The start command comes first, then the priority, which is 3 because SetUp removed that
      // option.
      const auto raw = f->RawCommands();
      ASSERT_GE(raw.size(), 2u);
      EXPECT_EQ(raw[0], (Bytes{0x03, 20}));
      EXPECT_EQ(raw[1], (Bytes{0x04, 3}));
    }
    hub.reset();  // the devices go before their fake units
  }
}

TEST_F(AttachTest, TaskPriorityIsClampedAndWrittenWhenAbsent) {
  // The range sent is 3 to 10: 1 is raised to 3, 15 is lowered to 10, and -1 leaves the option
  // absent.
  const std::pair<int, int> cases[] = {{-1, 3}, {1, 3}, {7, 7}, {15, 10}};
  for (const auto& [stored, sent] : cases) {
    SCOPED_TRACE(stored);
    TearDown();
    SetUp();
    if (stored >= 0) velmo::Profile::App().WriteInt("options", "USB task priority", stored);
    FakeK34Unit fake;
    transport.AddUnit(fake.MakeUsbUnit());
    hub->EnumerateDevices();
    ASSERT_GE(fake.RawCommands().size(), 2u);
    EXPECT_EQ(fake.RawCommands()[1], (Bytes{0x04, static_cast<uint8_t>(sent)}));
    // Only the value sent is clamped: a stored 15 stays 15 in the profile while the unit gets 10.
    EXPECT_EQ(velmo::Profile::App().GetInt("options", "USB task priority", 99), stored >= 0 ? stored : 3);
    // The fake unit ends with this pass of the loop, so its device must go now.
    hub.reset();
  }
}

TEST_F(AttachTest, AtMost32UnitsWithOneMessage) {
  std::vector<std::unique_ptr<FakeK34Unit>> fakes;
  for (int i = 0; i < 33; ++i) {
    fakes.push_back(std::make_unique<FakeK34Unit>());
    transport.AddUnit(fakes.back()->MakeUsbUnit());
  }
  k34::USBManager& manager = k34::TheUSBManager();
  // Called without the hub, which would stop at 31 devices before the manager's limit of 32
  // showed.
  manager.OpenAllPipes();
  EXPECT_EQ(manager.GetUnitCount(), 32u);
  ASSERT_EQ(host.boxes.size(), 1u);
  EXPECT_EQ(host.boxes[0].caption, "Velmo");
  EXPECT_EQ(host.boxes[0].text, "Velmo can only support 32 samplers !!");
  manager.CloseAllPipes();
  EXPECT_EQ(manager.GetUnitCount(), 0u);

  // Exactly 32: no message.
  host.boxes.clear();
  // The same fakes are offered again through new USB units; any left over from the first round
  // would push the count past 32 and bring the box back.
  for (int i = 0; i < 32; ++i) transport.AddUnit(fakes[i]->MakeUsbUnit());
  manager.OpenAllPipes();
  EXPECT_EQ(manager.GetUnitCount(), 32u);
  EXPECT_TRUE(host.boxes.empty());
  manager.CloseAllPipes();
}

// The hub holds at most 31 devices: a unit beyond them is closed, not left open unused.
TEST_F(AttachTest, UnitsBeyondTheHubsDevicesAreClosed) {
  std::vector<std::unique_ptr<FakeK34Unit>> fakes;
  // 32 units are within the manager's own limit, so it is the hub that turns the last one away.
  for (int i = 0; i < 32; ++i) {
    fakes.push_back(std::make_unique<FakeK34Unit>());
    transport.AddUnit(fakes.back()->MakeUsbUnit());
  }
  hub->EnumerateDevices();
  EXPECT_EQ(DeviceNames().size(), 31u);
  EXPECT_EQ(k34::TheUSBManager().GetUnitCount(), 31u);
  // The surplus unit is closed before even the start command goes out to it.
  EXPECT_TRUE(fakes[31]->mReceived.empty());
  hub.reset();
}

// A refresh closes the units of the last attach; a link still holding one lets go of it.
TEST_F(AttachTest, RefreshLetsGoOfTheOldUnits) {
  FakeK34Unit fake;
  transport.AddUnit(fake.MakeUsbUnit());
  hub->EnumerateDevices();
  auto* dev = dynamic_cast<k34::CK34Device*>(hub->GetChild());
  ASSERT_NE(dev, nullptr);
  ASSERT_NE(dev->GetUSBConnect()->GetUnit(), nullptr);
  // Only the manager is told; the device stays in the hub, and its link must drop its pointer to
  // the closed unit.
  k34::TheUSBManager().CloseAllPipes();
  EXPECT_EQ(dev->GetUSBConnect()->GetUnit(), nullptr);
  // A link without a unit polls as 0 and does not count as failed, unlike one whose unit was lost.
  EXPECT_EQ(dev->GetUSBConnect()->Poll(nullptr), 0u);
  EXPECT_FALSE(dev->GetUSBConnect()->IsFailed());
}

}  // namespace
