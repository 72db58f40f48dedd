// Discovery: every unit the transport opens becomes a device with its pipes and a start
// command; the simulator's unit is named and gets none; the table holds 32.
#include "LinkFixture.h"
#include "framework/CVelmoException.h"

namespace w26test {
namespace {

// Checks how the USB manager turns opened units into devices hung under a parent node, using a
// fake transport in place of real USB. Setup installs the transport and prepares recording
// services, but each test installs those services itself, after swapping in any hooks it needs and
// before it enumerates. Results are read back from three places: the parent's child chain, the
// manager's unit count, and what the fake units and the recorder took down.
class EnumerateFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    velmo::SetUsbTransport(&transport);
    services = RecordingServices(rec);
  }
  void TearDown() override {
    parent.reset();
    // The recording hooks hold references to `rec`, so the manager must drop them before the
    // fixture's members are destroyed.
    w26::USBManager::Instance().SetServices({});
    velmo::SetUsbTransport(nullptr);
  }
  std::vector<TestDevice*> Devices() const {
    std::vector<TestDevice*> out;
    // The cast holds only while every `createDevice` hook in these tests makes a `TestDevice`.
    for (CNode* n = parent ? parent->GetChild() : nullptr; n; n = n->GetSibling())
      out.push_back(static_cast<TestDevice*>(n));
    return out;
  }
  velmo::FakeUsbUnit* AddUnit(const std::string& id) {
    auto u = std::make_unique<velmo::FakeUsbUnit>(id);
    // Taken before the move, which leaves `u` null. The caller gets a pointer to compare or
    // inspect, not ownership.
    velmo::FakeUsbUnit* raw = u.get();
    transport.AddUnit(std::move(u));
    return raw;
  }

  velmo::FakeUsbTransport transport;
  Recorded rec;
  w26::USBServices services;
  std::unique_ptr<CNode> parent = std::make_unique<CNode>();
};

TEST_F(EnumerateFixture, NoUnitFindsNothingAndDoesNothing) {
  w26::USBManager::Instance().SetServices(services);
  EXPECT_TRUE(w26::USBManager::Instance().EnumerateAndAttach(parent.get()));
  EXPECT_TRUE(Devices().empty());
  EXPECT_TRUE(rec.boxes.empty());
  // A missing parent is a failure, whereas finding no units is not.
  EXPECT_FALSE(w26::USBManager::Instance().EnumerateAndAttach(nullptr));
}

TEST_F(EnumerateFixture, SimulatorFirstThenEveryUnitWithItsStartCommand) {
  auto sim = std::make_shared<velmo::FakeUsbUnit>("sim");
  services.openSimulators = [sim] { return std::vector<std::shared_ptr<velmo::UsbUnit>>{sim}; };
  // The second device cannot be made (as when the plug-in has no device): its unit is let go
  // and hides none of the others.
  int made = 0;
  // The simulator is call 1, a is 2, b is 3 and c is 4, so b is the one refused.
  services.createDevice = [&made](CNode*) -> CBaseDevice* { return ++made == 3 ? nullptr : new TestDevice("d"); };
  w26::USBManager::Instance().SetServices(services);
  velmo::FakeUsbUnit* a = AddUnit("a");
  AddUnit("b");
  velmo::FakeUsbUnit* c = AddUnit("c");

  ASSERT_TRUE(w26::USBManager::Instance().EnumerateAndAttach(parent.get()));
  const auto devices = Devices();
  ASSERT_EQ(devices.size(), 3u);
  EXPECT_EQ(devices[0]->GetName(), "KLD prototype");
  EXPECT_EQ(devices[0]->link.ReadPipe(), sim.get());
  EXPECT_TRUE(sim->mWrites.empty());
  EXPECT_EQ(devices[1]->link.ReadPipe(), a);
  EXPECT_EQ(devices[2]->link.ReadPipe(), c);
  EXPECT_EQ(a->mWrites, (std::vector<Bytes>{{0x03, 0x01}}));
  EXPECT_EQ(c->mWrites, (std::vector<Bytes>{{0x03, 0x01}}));
  // Only a and c count here; the simulator's device takes no place in the unit count.
  EXPECT_EQ(w26::USBManager::Instance().UnitCount(), 2u);
  EXPECT_TRUE(w26::USBManager::Instance().SimulatorTried());

  // A device deleted by the hub lets its unit go.
  CNode* second = devices[1];
  // Unlink the device from both neighbours before deleting it, so the parent's chain runs from the
  // first device straight to the third.
  devices[0]->SetSibling(devices[2]);
  second->SetSibling(nullptr);
  delete second;
  EXPECT_EQ(w26::USBManager::Instance().UnitCount(), 1u);
}

TEST_F(EnumerateFixture, ThirtyTwoUnitsAtMost) {
  w26::USBManager::Instance().SetServices(services);
  for (int i = 0; i < 33; ++i) AddUnit("u" + std::to_string(i));
  ASSERT_TRUE(w26::USBManager::Instance().EnumerateAndAttach(parent.get()));
  EXPECT_EQ(Devices().size(), 32u);
  // The 33rd unit brings up one box, and enumeration still succeeds with the first 32.
  EXPECT_EQ(rec.boxes, (std::vector<std::string>{"Velmo|Velmo can only support 32 samplers !!"}));
}

TEST_F(EnumerateFixture, HubRefusingMoreDevicesLetsTheRestGo) {
  int made = 0;
  services.createDevice = [&made](CNode*) -> CBaseDevice* {
    if (++made > 2) throw CVelmoException("CHub", 1, eNVErrCantCreateDeviceObject, eNVLevelError);
    return new TestDevice("d");
  };
  w26::USBManager::Instance().SetServices(services);
  for (int i = 0; i < 4; ++i) AddUnit("u" + std::to_string(i));
  // The third creation throws through to the caller, yet the two devices already made stay
  // attached with their units.
  EXPECT_THROW(w26::USBManager::Instance().EnumerateAndAttach(parent.get()), CVelmoException);
  EXPECT_EQ(Devices().size(), 2u);
  EXPECT_EQ(w26::USBManager::Instance().UnitCount(), 2u);
}

TEST_F(EnumerateFixture, RefreshReleasesTheOldPipesFirst) {
  w26::USBManager::Instance().SetServices(services);
  AddUnit("a");
  ASSERT_TRUE(w26::USBManager::Instance().EnumerateAndAttach(parent.get()));
  TestDevice* old = Devices().at(0);
  // The hub keeps the old device (it would have deleted it): its link loses its pipes.
  CNode* keep = parent.release();
  parent = std::make_unique<CNode>();
  AddUnit("a again");
  ASSERT_TRUE(w26::USBManager::Instance().EnumerateAndAttach(parent.get()));
  EXPECT_EQ(old->link.ReadPipe(), nullptr);
  // One, not two: the first unit's entry went before the new one was added.
  EXPECT_EQ(w26::USBManager::Instance().UnitCount(), 1u);
  delete keep;
}

}  // namespace
}  // namespace w26test
