// The hub: plug-in table, device IDs, enumeration, idle and timer passes, routing, menu.
#include <QWidget>
#include <algorithm>
#include <iterator>
#include <set>

#include "FakeHost.h"
#include "TestNodes.h"
#include "platform/UsbTransport.h"

namespace {

struct Dev : CBaseDevice {
  std::string tag;
  std::function<void(Dev*)> onIdle, onTimer;
  std::vector<std::string>* log;
  CNode* handles = nullptr;  // what RouteMessage answers
  explicit Dev(std::vector<std::string>* l) : log(l) {}
  void OnIdle() override {
    log->push_back("idle " + tag);
    if (onIdle) onIdle(this);
  }
  void OnTimer(unsigned short id) override {
    log->push_back("timer " + tag + " " + std::to_string(id));
    if (onTimer) onTimer(this);
  }
  CNode* RouteMessage(CVelmoMsg*) override {
    log->push_back("route " + tag);
    return handles;
  }
  uchar IsBusy() override { return tag == "busy"; }
};

// The scripted plug-ins of the tests: each NewDevice call makes a Dev (or null when asked).
struct Plugins {
  static inline std::vector<std::string> log;
  static inline int inits = 0;
  static inline int nullDevices = 0;  // the next NewDevice calls answer null this often
  static inline int unitsPerFamily = 2;
  static inline std::vector<Dev*> made;

  static int Init() {
    ++inits;
    return 1;
  }
  static CBaseDevice* NewDevice() {
    if (nullDevices > 0) {
      --nullDevices;
      return nullptr;
    }
    auto* d = new Dev(&log);
    d->tag = "d" + std::to_string(made.size());
    made.push_back(d);
    return d;
  }
  static void Enumerate(e_VelmoDevTypes family, CNode* parent) {
    for (int i = 0; i < unitsPerFamily; ++i)
      if (CBaseDevice* d = CNode::mpHub->CreateDevice(family)) parent->AddChild(d);
  }
  static void EnumerateK34(CNode* parent) { Enumerate(eDevK34, parent); }
  static void EnumerateW26(CNode* parent) { Enumerate(eDevW26, parent); }
  static void Reset() {
    log.clear();
    inits = 0;
    nullDevices = 0;
    unitsPerFamily = 2;
    made.clear();
  }
};

struct HubTest : HubFixture {
  ScopedFakeHost ui;
  QWidget mainWindow;
  void SetUp() override {
    Plugins::Reset();
    HubFixture::SetUp();
    loadPlugins = [](SPluginEntry* table) {
      table[eDevK34] = {&Plugins::Init, &Plugins::NewDevice, &Plugins::EnumerateK34};
      table[eDevW26] = {&Plugins::Init, &Plugins::NewDevice, &Plugins::EnumerateW26};
    };
    Remake();
    CHub::mpOSConnect->ConnectMainFrame(&mainWindow);
  }
  std::vector<CNode*> Devices() {
    std::vector<CNode*> out;
    for (CNode* n = hub->GetChild(); n; n = n->GetSibling()) out.push_back(n);
    return out;
  }
};

// The hub on a clock of the test's own, with a newer-family plug-in whose looks for new units
// are logged at that clock's time and attach the units that appeared since the last look.
struct LookRig {
  static inline int64_t now = 0;
  static inline std::vector<int64_t> looks;
  static inline int appeared = 0;  // units waiting for the next look
  static int Look(CNode* parent) {
    looks.push_back(now);
    int added = 0;
    for (; appeared > 0; --appeared, ++added)
      if (CBaseDevice* d = CNode::mpHub->CreateDevice(eDevW26)) parent->AddChild(d);
    return added;
  }
  explicit LookRig(HubTest& test) {
    now = 0;
    looks.clear();
    appeared = 0;
    test.loadPlugins = [](SPluginEntry* table) {
      table[eDevW26] = {&Plugins::Init, &Plugins::NewDevice, &Plugins::EnumerateW26, &LookRig::Look};
    };
    test.Remake();
    CHub::SetClock([] { return now; });
  }
  ~LookRig() { CHub::SetClock(nullptr); }
};

}  // namespace

TEST_F(HubTest, ConstructionNamesTheHubLoadsThePluginsAndCallsInit) {
  EXPECT_EQ(hub->GetName(), "Velmo");
  EXPECT_EQ(hub->GetNodeType(), eNodeHub);
  EXPECT_EQ(CNode::mpHub, hub);
  ASSERT_NE(CHub::mpOSConnect, nullptr);
  ASSERT_FALSE(calls.empty());
  EXPECT_EQ(calls.front().first, eCBLoadPlugins);
  EXPECT_EQ(calls.front().second, hub->GetPluginTable());
  EXPECT_EQ(Plugins::inits, 2);
  EXPECT_TRUE(Devices().empty());  // enumeration waits for the first Expand
}

TEST_F(HubTest, DeferredPluginsLoadOnceJustBeforeTheFirstEnumeration) {
  delete hub;
  calls.clear();
  Plugins::Reset();
  CHub::newDevID = 0;
  hub = new CHub(&AppCallback, this, CHub::PluginLoad::BeforeFirstEnumeration);
  CHub::mpOSConnect->ConnectMainFrame(&mainWindow);
  EXPECT_EQ(Count(eCBLoadPlugins), 0);
  EXPECT_FALSE(hub->PluginsLoaded());
  EXPECT_EQ(Plugins::inits, 0);

  EXPECT_EQ(hub->Expand(1), 1);
  ASSERT_FALSE(calls.empty());
  EXPECT_EQ(calls.front().first, eCBLoadPlugins);
  EXPECT_EQ(Count(eCBLoadPlugins), 1);
  EXPECT_EQ(Plugins::inits, 2);
  EXPECT_EQ(Devices().size(), 4u);

  hub->LoadPlugins();  // already done: neither the table nor Init is asked again
  hub->PollDevices();
  EXPECT_EQ(Count(eCBLoadPlugins), 1);
  EXPECT_EQ(Plugins::inits, 2);
}

TEST_F(HubTest, FirstExpandEnumeratesInitialisesAndStartsTheDeviceTimers) {
  EXPECT_EQ(hub->Expand(1), 1);
  auto devs = Devices();
  ASSERT_EQ(devs.size(), 4u);
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(devs[i]->GetDeviceID(), i);
    EXPECT_TRUE(devs[i]->IsInitialised());
  }
  EXPECT_TRUE(hub->IsExpanded());
  EXPECT_TRUE(hub->IsFolderOpen());
  EXPECT_EQ(ui.host.timers, (std::map<uint16_t, uint32_t>{{2, 200}, {3, 4000}}));
  EXPECT_EQ(hub->Expand(1), 0);  // has children: nothing more
  EXPECT_EQ(Devices().size(), 4u);
}

TEST_F(HubTest, DeviceIdsFollowCreationAndTheThirtySecondCreationThrows) {
  Plugins::nullDevices = 1;
  EXPECT_EQ(hub->CreateDevice(eDevK34), nullptr);  // null keeps the counter
  EXPECT_EQ(CHub::newDevID, 0);
  EXPECT_EQ(hub->CreateDevice(eDevSlot3), nullptr);  // empty table entry
  EXPECT_EQ(hub->CreateDevice(static_cast<e_VelmoDevTypes>(77)), nullptr);
  for (int i = 0; i < 31; ++i) {
    CBaseDevice* d = hub->CreateDevice(eDevW26);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->GetDeviceID(), i);
    hub->AddChild(d);
  }
  try {
    hub->CreateDevice(eDevW26);
    FAIL() << "no exception";
  } catch (CVelmoException& e) {
    EXPECT_EQ(e.GetCode(), eNVErrCantCreateDeviceObject);
    EXPECT_EQ(e.GetLevel(), eNVLevelError);
  }
  EXPECT_EQ(hub->GetMenuItemText(0), "Refresh");
  EXPECT_EQ(hub->GetMenuItemText(1), "");
  EXPECT_EQ(hub->GetMenuItemFlags(0, 0), 2);
  EXPECT_EQ(hub->GetMenuItemFlags(1, 0), 0);
  EXPECT_EQ(hub->GetDataHeaders(0), "Device");
  EXPECT_EQ(hub->GetDataHeaders(1), "");
  // "Refresh" deletes every device and enumerates again from ID 0.
  EXPECT_EQ(hub->OnMenuCommand(0), 1);
  auto devs = Devices();
  ASSERT_EQ(devs.size(), 4u);
  EXPECT_EQ(devs[0]->GetDeviceID(), 0);
  EXPECT_EQ(CHub::newDevID, 4);
  EXPECT_EQ(hub->OnMenuCommand(5), 1);
}

TEST_F(HubTest, EnumerationThatRunsOutOfIdsIsReportedAndKeepsItsDevices) {
  Plugins::unitsPerFamily = 20;  // 40 units: the K34 family gets 20, the W26 family 11
  EXPECT_EQ(hub->Expand(1), 1);
  EXPECT_EQ(Devices().size(), 31u);
  EXPECT_TRUE(Devices().back()->IsInitialised());
  EXPECT_EQ(ui.host.timers.size(), 2u);  // the hub went on after the failure
  EXPECT_TRUE(ui.host.boxes.empty());    // code 6 is reported without a box
  EXPECT_EQ(COSConnect::GetFatalExitCode(), 0);
}

// A unit the user listed that is there but cannot be opened is told in one box once every
// plug-in has enumerated (the units that did open are attached all the same), and again at a
// Refresh that meets it again; a pass that meets none says nothing.
TEST_F(HubTest, UnitsThatCouldNotBeOpenedAreToldOnceEveryFamilyEnumerated) {
  velmo::FakeUsbTransport transport;
  velmo::SetUsbTransport(&transport);
  struct Restore {
    ~Restore() { velmo::SetUsbTransport(nullptr); }
  } restore;
  loadPlugins = [](SPluginEntry* table) {
    table[eDevK34] = {&Plugins::Init, &Plugins::NewDevice, [](CNode* parent) {
                        velmo::CurrentUsbTransport().OpenUnits({});
                        Plugins::EnumerateK34(parent);
                      }};
    table[eDevW26] = {&Plugins::Init, &Plugins::NewDevice, [](CNode* parent) {
                        velmo::CurrentUsbTransport().OpenUnits({});
                        Plugins::EnumerateW26(parent);
                      }};
  };
  Remake();
  CHub::mpOSConnect->ConnectMainFrame(&mainWindow);
  const velmo::UsbOpenFailure denied{"usb:1-3", {0x09e8, 0x0071}, "Access denied (insufficient permissions)"};
  transport.AddOpenFailure(denied);
  hub->Expand(1);
  EXPECT_EQ(Devices().size(), 4u);
  ASSERT_EQ(ui.host.boxes.size(), 1u);
  EXPECT_EQ(ui.host.boxes[0].text, velmo::UsbOpenFailuresText({denied}));
  EXPECT_EQ(ui.host.boxes[0].icon, COSHost::BoxIcon::Warning);

  transport.AddOpenFailure(denied);
  hub->OnMenuCommand(0);  // Refresh
  EXPECT_EQ(ui.host.boxes.size(), 2u);
  hub->OnMenuCommand(0);  // the unit opens now (the rule was installed)
  EXPECT_EQ(ui.host.boxes.size(), 2u);
  EXPECT_EQ(Devices().size(), 4u);
}

TEST_F(HubTest, IdleDeletesOneFlaggedDevicePerPass) {
  hub->Expand(1);
  auto devs = Devices();
  static_cast<CBaseDevice*>(devs[1])->PleaseDeleteMe();
  static_cast<CBaseDevice*>(devs[2])->PleaseDeleteMe();
  Plugins::log.clear();
  calls.clear();
  hub->OnIdle();
  EXPECT_EQ(Plugins::log, std::vector<std::string>{"idle d0"});
  EXPECT_EQ(Devices().size(), 3u);
  EXPECT_EQ(Count(eCBSelectNode), 1);
  EXPECT_EQ(Count(eCBTreeChanged), 1);
  hub->OnIdle();
  EXPECT_EQ(Devices().size(), 2u);
  Plugins::log.clear();
  hub->OnIdle();
  EXPECT_EQ(Plugins::log, (std::vector<std::string>{"idle d0", "idle d3"}));
}

// A unit that goes takes the browser back to the hub only when the node shown lies in it: the
// place the user was at in another unit stays.
TEST_F(HubTest, DeletedDeviceSelectsTheHubOnlyWhenTheActiveNodeWasInIt) {
  const struct {
    const char* active;  // "" none, "hub", "d0 folder" (the unit deleted), "d1 folder", "d1"
    int selects;
  } cases[] = {{"", 1}, {"hub", 0}, {"d0 folder", 1}, {"d0", 1}, {"d1 folder", 0}, {"d1", 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.active);
    Remake();
    hub->Expand(1);
    auto devs = Devices();
    auto* folder0 = new RecNode("folder");
    auto* folder1 = new RecNode("folder");
    devs[0]->AddChild(folder0);
    devs[1]->AddChild(folder1);
    const std::string active = c.active;
    CNode* node = active == "hub"         ? static_cast<CNode*>(hub)
                  : active == "d0 folder" ? folder0
                  : active == "d0"        ? devs[0]
                  : active == "d1 folder" ? folder1
                  : active == "d1"        ? devs[1]
                                          : nullptr;
    if (node) node->SetActiveNode(1);
    static_cast<CBaseDevice*>(devs[0])->PleaseDeleteMe();
    calls.clear();
    hub->OnIdle();
    EXPECT_EQ(Devices().size(), 3u);
    EXPECT_EQ(Count(eCBSelectNode), c.selects);
    EXPECT_EQ(Count(eCBTreeChanged), 1);
    if (c.selects == 0) {
      EXPECT_TRUE(node->IsActiveNode());
    }
  }
}

TEST_F(HubTest, DeviceThatFlagsItselfInItsIdleGoesOnTheNextPass) {
  hub->Expand(1);
  Plugins::made[0]->onIdle = [](Dev* d) { d->PleaseDeleteMe(); };
  hub->OnIdle();
  EXPECT_EQ(Devices().size(), 4u);  // all four got their idle
  hub->OnIdle();
  EXPECT_EQ(Devices().size(), 3u);
}

TEST_F(HubTest, NestedIdleOrTimerPassNeverDeletesADevice) {
  hub->Expand(1);
  Dev* d0 = Plugins::made[0];
  d0->PleaseDeleteMe();
  Plugins::made[1]->onTimer = [this](Dev*) { hub->OnIdle(); };  // e.g. a modal loop inside
  hub->OnTimer(2);
  EXPECT_EQ(Devices().size(), 4u);
  EXPECT_EQ(Devices().front(), d0);
  hub->OnIdle();
  EXPECT_EQ(Devices().size(), 3u);
}

TEST_F(HubTest, TimerTickSurvivesADeviceThatDeletesItselfOrItsNeighbour) {
  hub->Expand(1);
  Plugins::made[1]->onTimer = [](Dev* d) { d->Delete(1); };
  hub->OnTimer(3);
  EXPECT_EQ(Plugins::log.back(), "timer d3 3");
  EXPECT_EQ(Devices().size(), 3u);
  Plugins::log.clear();
  Plugins::made[0]->onTimer = [](Dev* d) { d->GetSibling()->Delete(1); };  // removes d2
  hub->OnTimer(2);
  EXPECT_EQ(Plugins::log, std::vector<std::string>{"timer d0 2"});  // stops safely
  EXPECT_EQ(Devices().size(), 2u);
}

// The look for units that appeared since the enumeration comes with the device timers' ticks,
// never sooner than the look interval after the last look, however many ticks come and whichever
// timer they belong to; a unit that appears just after a look is attached at the next.
TEST_F(HubTest, TimerTicksLookForNewUnitsAtMostOnceAnInterval) {
  LookRig rig(*this);
  int64_t& now = LookRig::now;
  const std::vector<int64_t>& looks = LookRig::looks;
  int& appeared = LookRig::appeared;
  hub->Expand(1);  // the enumeration at 0 is a look of its own
  ASSERT_EQ(Devices().size(), 2u);
  int64_t appearedAt = -1, attachedAt = -1;
  for (now = 0; now <= 12100; now += 200) {
    // Two fast ticks at once (a late one caught up), and the slow timer firing early.
    hub->OnTimer(eTimerDeviceFast);
    hub->OnTimer(eTimerDeviceFast);
    if (now % CHub::kLookIntervalMs == CHub::kLookIntervalMs - 200) hub->OnTimer(eTimerDeviceSlow);
    if (attachedAt < 0 && Devices().size() == 3u) attachedAt = now;
    if (now == 2 * CHub::kLookIntervalMs) appearedAt = now, appeared = 1;  // just after a look
  }
  const int64_t every = CHub::kLookIntervalMs;
  EXPECT_EQ(looks, (std::vector<int64_t>{every, 2 * every, 3 * every}));
  ASSERT_GE(attachedAt, 0);
  EXPECT_LE(attachedAt - appearedAt, CHub::kLookIntervalMs);
  // Asked directly (a test, or a caller that knows a unit is there) the hub looks at once.
  const size_t before = looks.size();
  hub->PollDevices();
  EXPECT_EQ(looks.size(), before + 1);
}

// A unit lost and found again all day long (a simulator ended and started anew, a unit that
// drops off its cable) is a device of its own each time: the look brings it back every time,
// however many devices came and went since the last Refresh, under an ID no device in the tree
// has. Only 31 devices at once fill the hub.
TEST_F(HubTest, UnitsLostAndFoundAgainComeBackAtEveryLook) {
  LookRig rig(*this);
  int64_t& now = LookRig::now;
  hub->Expand(1);
  ASSERT_EQ(Devices().size(), 2u);
  auto distinctIds = [this] {
    std::set<int> ids;
    for (CNode* d : Devices()) ids.insert(d->GetDeviceID());
    return ids.size() == Devices().size() && *ids.rbegin() < CHub::kMaxDevices;
  };
  for (int round = 0; round < 100; ++round) {
    static_cast<CBaseDevice*>(Devices().back())->PleaseDeleteMe();
    hub->OnIdle();
    ASSERT_EQ(Devices().size(), 1u);
    LookRig::appeared = 1;
    now += CHub::kLookIntervalMs;
    hub->OnTimer(eTimerDeviceFast);
    ASSERT_EQ(Devices().size(), 2u) << "the unit did not come back at round " << round;
    ASSERT_TRUE(distinctIds());
  }
  LookRig::appeared = 40;
  now += CHub::kLookIntervalMs;
  hub->OnTimer(eTimerDeviceFast);
  EXPECT_EQ(Devices().size(), 31u);
  EXPECT_TRUE(distinctIds());
  // "Refresh" numbers the units from 0 again.
  hub->OnMenuCommand(0);
  ASSERT_EQ(Devices().size(), 2u);
  EXPECT_EQ(Devices()[0]->GetDeviceID(), 0);
  EXPECT_EQ(CHub::newDevID, 2);
}

// The toolkit hands the 200 ms ticks over a little late or early (up to 5 %), so the look that
// finds a unit comes with whichever tick is first past the interval: a unit that appears just
// after a look, the longest wait, is still attached within four seconds, with time left to open
// it and draw it.
TEST_F(HubTest, UnitAppearingJustAfterALookIsAttachedWithinFourSecondsOfUnevenTicks) {
  LookRig rig(*this);
  int64_t& now = LookRig::now;
  const std::vector<int64_t>& looks = LookRig::looks;
  int& appeared = LookRig::appeared;
  hub->Expand(1);
  const int64_t kWithinMs = 4000;      // what a user is promised
  const int64_t kOpenAndDrawMs = 150;  // opening a simulator and drawing the tree take a few ms
  uint32_t jitter = 12345;
  int64_t appearedAt = -1;
  size_t devices = Devices().size(), seenLooks = 0;
  int attached = 0;
  while (now < 120000) {
    jitter = jitter * 1103515245u + 12345u;
    now += 190 + static_cast<int64_t>((jitter >> 16) % 21);  // the next tick, 190 to 210 ms on
    hub->OnTimer(eTimerDeviceFast);
    if (Devices().size() != devices) {
      ASSERT_GE(appearedAt, 0);
      EXPECT_LE(now - appearedAt + kOpenAndDrawMs, kWithinMs) << "a unit appeared at " << appearedAt;
      devices = Devices().size();
      appearedAt = -1;
      ++attached;
    }
    if (looks.size() != seenLooks) {
      seenLooks = looks.size();
      if (appearedAt < 0) appearedAt = now + 1, appeared = 1;  // just after this look
    }
  }
  EXPECT_GT(attached, 25);
}

TEST_F(HubTest, RoutingPrefersTheTargetThenTheDeviceIdAndCallsTheUiCallback) {
  hub->Expand(1);
  static std::vector<std::pair<CVelmoMsg*, void*>> seen;
  seen.clear();
  RecNode editorNode("editor");
  editorNode.AttachUICallback(
      [](CVelmoMsg* m, void* ctx) -> uint32_t {
        seen.emplace_back(m, ctx);
        return 0;
      },
      &editorNode);
  Plugins::made[2]->handles = &editorNode;
  Plugins::log.clear();

  CVelmoMsg byId;
  byId.SetDeviceID(2);
  EXPECT_EQ(hub->RouteMessage(&byId), nullptr);
  EXPECT_EQ(Plugins::log, std::vector<std::string>{"route d2"});
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].first, &byId);
  EXPECT_EQ(seen[0].second, &editorNode);

  CVelmoMsg toTarget(Plugins::made[3], 100, 0);
  toTarget.SetDeviceID(2);
  hub->RouteMessage(&toTarget);
  EXPECT_EQ(Plugins::log.back(), "route d3");
  EXPECT_EQ(seen.size(), 1u);  // d3 handled nothing

  Plugins::log.clear();
  CVelmoMsg nobody;
  nobody.SetDeviceID(9);
  hub->RouteMessage(&nobody);
  EXPECT_TRUE(Plugins::log.empty());
  EXPECT_EQ(hub->RouteMessage(nullptr), nullptr);
}

TEST_F(HubTest, MidiSysExIsRoutedToDeviceZeroWithItsLength) {
  hub->Expand(1);
  Plugins::log.clear();
  unsigned char good[] = {0xF0, 0x47, 0x5F, 0x00, 0x01, 0x02, 0x03, 0x04, 0xF7};
  unsigned char open[] = {0xF0, 0x47, 0x5F, 0x00, 0x01, 0x02, 0x03, 0x04, 0x05};
  hub->OnMIDISysEx(good, sizeof(good));
  hub->OnMIDISysEx(open, sizeof(open));
  hub->OnMIDISysEx(good, 0);
  hub->OnMIDISysEx(good, 3);
  hub->OnMIDISysEx(nullptr, 9);
  EXPECT_EQ(Plugins::log, std::vector<std::string>{"route d0"});
}

TEST_F(HubTest, DoCallbackCatchesFrameworkExceptionsOnly) {
  answer = [](e_VelmoAppCallBackMsg code, void*) -> uint32_t {
    if (code == eCBSortList) VELMO_THROW(static_cast<e_NVErrorCodes>(40), eNVLevelError);
    if (code == eCBEditLabel) throw std::runtime_error("other");
    return 7;
  };
  EXPECT_EQ(hub->DoCallback(eCBSearchInNode, nullptr), 7u);
  EXPECT_EQ(hub->DoCallback(eCBSortList, nullptr), 0u);
  ASSERT_EQ(ui.host.boxes.size(), 1u);
  EXPECT_EQ(ui.host.boxes[0].text, "Unknown Velmo exception thrown");
  EXPECT_THROW(hub->DoCallback(eCBEditLabel, nullptr), std::runtime_error);
}

TEST_F(HubTest, BusyDeviceAndThemeBroadcastReachingFollowingDevices) {
  hub->Expand(1);
  EXPECT_EQ(hub->IsDeviceBusy(), 0);
  Plugins::made[3]->tag = "busy";
  EXPECT_EQ(hub->IsDeviceBusy(), 1);

  struct Holder : CNode {
    int* hits;
    explicit Holder(int* h) : hits(h) {}
    uchar OnBroadcastMessage(CInternalMsg* m) override {
      if (m->GetType() == eIntMsgThemeChanged) ++*hits;
      return 1;
    }
  };
  int first = 0, last = 0;
  Plugins::made[0]->AddChild(new Holder(&first));
  Plugins::made[3]->AddChild(new Holder(&last));
  Plugins::made[0]->SetThemeResource(nullptr);
  EXPECT_EQ(first + last, 2);
  Plugins::made[3]->SetThemeResource(nullptr);
  EXPECT_EQ(first, 1);
  EXPECT_EQ(last, 2);
}

TEST_F(HubTest, DestructionDeletesEveryDeviceWithoutCallingTheApplication) {
  hub->Expand(1);
  const unsigned long before = CNode::nodeCount;
  calls.clear();
  delete hub;
  hub = nullptr;
  EXPECT_EQ(CNode::nodeCount, before - 5);
  EXPECT_TRUE(calls.empty());
  EXPECT_EQ(CNode::mpHub, nullptr);
  EXPECT_EQ(CHub::mpOSConnect, nullptr);
}

TEST(BaseDevice, StartsWithoutThemeAndWithAllBitsIndex) {
  CBaseDevice d;
  EXPECT_EQ(d.IsPleaseDeleteMe(), 0);
  EXPECT_EQ(d.GetThemeResource(), nullptr);
  EXPECT_EQ(d.GetThemeName(), "");
  EXPECT_EQ(d.GetMacDeviceIndex(), 0xFFFFFFFFu);
  EXPECT_EQ(d.GetFreeMem(eMemWave), 0);
  EXPECT_EQ(d.RouteMessage(nullptr), nullptr);
  d.PleaseDeleteMe();
  EXPECT_EQ(d.IsPleaseDeleteMe(), 1);
}

TEST_F(HubTest, LoaderFailureAtStartUpEndsTheProgramWithAFailureCode) {
  loadPlugins = [](SPluginEntry*) { VELMO_THROW(eNVErrCantLoadResource, eNVLevelFatal); };
  Remake();
  EXPECT_EQ(CNode::mpHub, hub);  // the hub is made; the shell ends before its event loop
  ASSERT_EQ(ui.host.quits.size(), 1u);
  EXPECT_NE(ui.host.quits[0], 0);
  EXPECT_EQ(COSConnect::GetFatalExitCode(), ui.host.quits[0]);
  ASSERT_EQ(ui.host.boxes.size(), 1u);
  EXPECT_EQ(ui.host.boxes[0].text, "Fatal exception in Velmo");
}
