// The older family's device node against the fake unit: start-up bytes, reply dispatch,
// unit errors, change polling, disk scan, menus and the plug-in's entry points.
#include <gtest/gtest.h>

#include <QWidget>

#include <array>
#include <memory>
#include <sstream>
#include <string>

#include "disks/CExtDrive.h"
#include "model/CFolderNode.h"
#include "framework/CHub.h"
#include "model/CK34Device.h"
#include "framework/COSConnect.h"
#include "protocol/CUSBConnect.h"
#include "framework/CVelmoException.h"
#include "framework/CVelmoMsg.h"
#include "FakeK34Unit.h"
#include "FakeHost.h"
#include "K34UnitFixture.h"
#include "HexBytes.h"
#include "platform/Profile.h"

using namespace k34;
using velmo::test::FakeK34Unit;
using Bytes = FakeK34Unit::Bytes;

namespace {

using velmo::test::Hex;
Bytes Req(const std::string& body, bool chk = true) { return velmo::test::OlderRequest(Hex(body), chk); }
Bytes Text(const std::string& s) {
  Bytes b(s.begin(), s.end());
  b.push_back(0);
  return b;
}

uint32_t HubCallback(e_VelmoAppCallBackMsg code, void* arg, void*) {
  velmo::test::LoadK34Plugin(code, arg);
  return 0;
}

// A folder that counts its updates.
class CountingFolder : public CMemMltFolder {
 public:
  explicit CountingFolder(CK34Device* master, e_VelmoNodeType type) : CMemMltFolder(master) {
    SetNodeType(type);
    SetCapability(kCapUpdateChildren, true);
  }
  void UpdateFolder(bool) override { ++updates; }
  void OnNotification() override { ++notifications; }
  int updates = 0;
  int notifications = 0;
};

class K34DeviceTest : public velmo::test::K34UnitFixture {
 protected:
  void SetUp() override { StartHub(&HubCallback); }
  void TearDown() override { StopHub(); }
  // Sends a reply frame to the device as the link would deliver it.
  void Deliver(const Bytes& frame, CNode* target = nullptr) {
    CVelmoMsg msg(target ? target : dev, 256, 1);
    std::copy(frame.begin(), frame.end(), msg.GetData());
    msg.SetReply(msg.GetData());
    msg.SetDataLen(static_cast<uint32_t>(frame.size()));
    dev->RouteMessage(&msg);
  }
};

TEST_F(K34DeviceTest, StartUpExchangeBytesAndState) {
  unit.mName = "Studio";
  unit.mModel = 1;
  unit.mOSSub = 2;
  unit.mPiece = 5;  // every reply arrives in pieces of five bytes
  ASSERT_TRUE(dev->PostInit());

  const std::vector<Bytes> expected = {
      Req("00 01 00"), Req("00 03 00"), Req("02 03"), Req("02 04"), Req("02 00"),
      Req("02 01"),    Req("00 07 01"), Req("02 21"), Req("12 01")};  // last: is the effects board fitted?
  EXPECT_EQ(unit.SysExFrames(), expected);
  EXPECT_EQ(dev->GetName(), "Studio");
  EXPECT_EQ(dev->GetDataString(0), "Q7760 v2.10 B");
  EXPECT_TRUE(dev->IsDoingStillAlive());
  EXPECT_TRUE(dev->GetUSBConnect()->GetKeepAlive());
  EXPECT_FALSE(dev->IsPleaseDeleteMe());
  EXPECT_NE(dev->GetThemeResource(), nullptr);
  EXPECT_NE(dev->GetProgramThemeResource(), nullptr);
}

TEST_F(K34DeviceTest, ModelZeroWithoutSubVersionAndRefusedKeepAlive) {
  unit.mOSSub = 0;
  unit.mAcceptStillAlive = false;
  unit.mPanelLock = 1;
  dev->PostInit();
  EXPECT_EQ(dev->GetDataString(0), "Q7750 v2.10");
  EXPECT_FALSE(dev->IsDoingStillAlive());
  EXPECT_FALSE(dev->GetUSBConnect()->GetKeepAlive());
  EXPECT_TRUE(dev->IsPanelLocked());
  EXPECT_EQ(dev->GetIconID(0), CK34Device::kIconDeviceLocked);
}

// An acknowledgement before the reply, and busy frames while keep-alive is on.
TEST_F(K34DeviceTest, AckAndBusyFramesBeforeTheReply) {
  dev->PostInit();
  unit.mAckFirst = true;
  unit.mBusyFrames = 3;
  unit.mPiece = 64;
  EXPECT_EQ(dev->GetFreeMem(eMemWave), 50);
  EXPECT_EQ(dev->GetFreeMem(eMemCPU), 75);
  EXPECT_EQ(unit.SysExFrames().back(), Req("02 31"));
  EXPECT_EQ(usb.PendingReads(), 0u);
}

// Thirty-two busy frames: the status grows to 31 dots, then starts again with one.
TEST_F(K34DeviceTest, BusyFramesGrowTheStatusText) {
  dev->PostInit();
  unit.mBusyFrames = 32;
  host.statusTexts.clear();
  EXPECT_EQ(dev->GetFreeMem(eMemCPU), 75);
  ASSERT_EQ(host.statusTexts.size(), 32u);
  EXPECT_EQ(host.statusTexts[0], "Busy .");
  EXPECT_EQ(host.statusTexts[30], "Busy " + std::string(31, '.'));
  EXPECT_EQ(host.statusTexts[31], "Busy .");
  // Without keep-alive an empty frame is no busy signal: the request simply has no reply...
  dev->GetUSBConnect()->SetKeepAlive(false);
  unit.mBusyFrames = 1;
  EXPECT_EQ(dev->GetFreeMem(eMemCPU), 0);
  // ...and the reply it left behind is not taken by the next request of another section.
  unit.mBusyFrames = 0;
  unit.mPrograms = {{"A", 1, -1}, {"B", 1, -1}};
  CVelmoMsg msg(dev, 80, 0);
  msg.SetDataLen(static_cast<uint32_t>(CK34Device::mSysExBuilder.MakeGetProgramCountMsg(msg.GetData(), 80)));
  dev->SendIOMessage(&msg, 0);
  const auto count = CNorvQ7750SysEx::ReadNumber(COlderReply(msg.GetData(), msg.GetDataLen()), 0x0A, 0x10);
  ASSERT_TRUE(count);
  EXPECT_EQ(*count, 2);
  EXPECT_EQ(usb.PendingReads(), 0u);
}

// A reply too long for its message is drained to its F7 and dropped; the next request still
// gets its own reply.
TEST_F(K34DeviceTest, OverlongReplyIsDrainedNotTakenByTheNextRequest) {
  Bytes name = Text(std::string(100, 'n'));
  unit.Script(0x02, 0x03, FakeK34Unit::Split(FakeK34Unit::Reply('R', 0x02, 0x03, name), 64));
  unit.mModel = 1;
  dev->PostInit();
  EXPECT_EQ(dev->GetName(), "K34");
  EXPECT_EQ(dev->GetDataString(0).substr(0, 5), "Q7760");
  EXPECT_FALSE(dev->IsPleaseDeleteMe());
}

// Replies that lack their values leave the device's state alone.
TEST_F(K34DeviceTest, TruncatedRepliesChangeNothing) {
  unit.Script(0x02, 0x00, {FakeK34Unit::Reply('R', 0x02, 0x00, {2})});
  unit.Script(0x02, 0x04, {FakeK34Unit::Reply('R', 0x02, 0x04, {})});
  unit.Script(0x02, 0x03, {Bytes{0xF0, 0x47, 0x5E, 0x20, 0x00, 0x00, 'R', 0x02, 0x03, 'A', 0x85, 0xF7}});
  dev->PostInit();
  EXPECT_EQ(dev->GetName(), "K34");
  EXPECT_EQ(dev->GetDataString(0), "Q7750 v0.00 A");
}

// A unit that does not answer has timed out (error 15).
TEST_F(K34DeviceTest, SilentUnitFailsTheLinkAndFlagsTheDevice) {
  unit.mSilent = true;
  dev->PostInit();
  EXPECT_TRUE(dev->IsPleaseDeleteMe());
  EXPECT_TRUE(dev->GetUSBConnect()->IsFailed());
  ASSERT_FALSE(host.boxes.empty());
  EXPECT_EQ(host.boxes[0].text, "USB error 15 on K34 - it may have been unplugged ?");
  // Nothing more goes out on a failed link.
  const size_t sent = unit.mReceived.size();
  EXPECT_EQ(dev->GetFreeMem(eMemWave), 0);
  EXPECT_EQ(unit.mReceived.size(), sent);
}

TEST(K34DeviceErrors, ErrorTexts) {
  const std::pair<uint16_t, const char*> cases[] = {
      {0x000, "Unsupported operation"},
      {0x008, "Wave memory full"},
      {0x009, "Unknown error"},
      {0x080, "---"},
      {0x081, "Checksum Invalid"},
      {0x0FF, "Unknown error"},
      {0x10D, "Disk empty"},
      {0x113, "Some items could not be loaded"},
      {0x114, "Unknown error"},
      {0x181, "Keygroup does not exist in current program"},
      {0x200, "Unknown error"},
      {0x1000, "Unknown error"},
  };
  for (const auto& [code, text] : cases) EXPECT_EQ(CK34Device::ErrorText(code), text) << code;
}

// Disk-space errors show their text at once and warn once at the next idle; others only show.
TEST_F(K34DeviceTest, UnitErrorsReachStatusAndOneWarning) {
  Deliver(FakeK34Unit::ErrorReply(0x10, 0x2C, 0x109));
  ASSERT_FALSE(host.statusTexts.empty());
  EXPECT_EQ(host.statusTexts.back(), "Disk space error");
  EXPECT_TRUE(host.boxes.empty());
  dev->OnIdle();
  ASSERT_EQ(host.boxes.size(), 1u);
  EXPECT_EQ(host.boxes[0].text, "Disk space error");
  dev->OnIdle();
  EXPECT_EQ(host.boxes.size(), 1u);

  Deliver(FakeK34Unit::ErrorReply(0x10, 0x02, 0x101));
  EXPECT_EQ(host.statusTexts.back(), "Selected disk is invalid");
  dev->OnIdle();
  EXPECT_EQ(host.boxes.size(), 1u);

  Deliver(FakeK34Unit::ErrorReply(0x10, 0x41, 0x1000));
  dev->OnIdle();
  ASSERT_EQ(host.boxes.size(), 2u);
  EXPECT_EQ(host.boxes[1].text, "There was a problem transferring one or more files from the sampler ");
}

TEST_F(K34DeviceTest, RepliesOutsideTheSystemSectionAreRefused) {
  auto codeOf = [&](const Bytes& frame) {
    try {
      Deliver(frame);
    } catch (CVelmoException& e) {
      return static_cast<int>(e.GetCode());
    }
    return 0;
  };
  EXPECT_EQ(codeOf(FakeK34Unit::Reply('R', 0x02, 0x02, {})), eNVErrUnhandledMessage);
  EXPECT_EQ(codeOf(FakeK34Unit::Reply('R', 0x10, 0x01, {1})), eNVErrUnhandledMessage);
  EXPECT_EQ(codeOf(FakeK34Unit::Reply('R', 0x02, 0x30, {40})), 0);
  CVelmoMsg empty(dev, 80, 1);
  EXPECT_THROW(dev->OnMessage(&empty), CVelmoException);
}

// A change is acted on at the first poll after the unit stops reporting it.
TEST_F(K34DeviceTest, ChangePollingWaitsForTheBurstToSettle) {
  auto* root = new CMemRootNode(dev);
  dev->AddChild(root);
  auto* multis = new CountingFolder(dev, eNodeMultisFolder);
  root->AddChild(multis);

  unit.mPollWords = {0x01, 0x00};
  EXPECT_FALSE(dev->CheckRefresh());
  EXPECT_FALSE(multis->GetRefreshFlag());
  EXPECT_TRUE(dev->CheckRefresh());
  EXPECT_TRUE(multis->GetRefreshFlag());
  dev->OnIdle();
  EXPECT_EQ(multis->updates, 1);
  EXPECT_FALSE(multis->GetRefreshFlag());

  unit.mPollWords = {0x01, 0x01, 0x00};
  dev->CheckRefresh();
  dev->CheckRefresh();
  EXPECT_FALSE(multis->GetRefreshFlag());
  dev->CheckRefresh();
  EXPECT_TRUE(multis->GetRefreshFlag());
  EXPECT_EQ(dev->GetRefreshAccumulator(), 0u);

  // The notification block goes into the multis folder and is handled at idle.
  unit.mNotification.assign(128, 0x11);
  unit.mPollWords = {0x01000000};
  dev->CheckRefresh();
  EXPECT_EQ(multis->GetNotificationBuffer()[127], 0x11);
  dev->OnIdle();
  EXPECT_EQ(multis->notifications, 1);
  EXPECT_EQ(unit.RawCommands().back(), Bytes{0x30});
}

TEST_F(K34DeviceTest, DiskScanKeepsKnownDrivesAndOnlyAnnouncedOnes) {
  unit.mDrives = {{200, 0, 1, 0, 1, "FLOPPY"}, {300, 5, 2, 1, 1, "HD"}, {301, 2, 3, 2, 0, "CD"}};
  dev->Expand(1);  // memory root, then the scan
  std::vector<std::string> names;
  for (CNode* n = dev->GetChild(); n; n = n->GetSibling())
    if (n->GetNodeType() == eNodeExtDrive) names.push_back(n->GetName());
  EXPECT_EQ(names, (std::vector<std::string>{"FLOPPY", "HD", "CD"}));

  CNode* hd = dev->GetChild()->GetSibling()->GetSibling();
  ASSERT_EQ(hd->GetName(), "HD");
  dev->SetCurrentDisk(hd);
  // The unit announces one disk but lists two: only one becomes a node; HD is kept as the
  // same node, renamed, and stays current.
  unit.Script(0x10, 0x04, {FakeK34Unit::Reply('R', 0x10, 0x04, {1})});
  unit.mDrives = {{300, 5, 2, 1, 1, "HD2"}, {200, 0, 1, 0, 1, "FLOPPY"}};
  dev->DoScanDisks();
  CNode* only = dev->GetChild()->GetSibling();
  ASSERT_NE(only, nullptr);
  EXPECT_EQ(only, hd);
  EXPECT_EQ(only->GetName(), "HD2");
  EXPECT_EQ(only->GetSibling(), nullptr);
  EXPECT_EQ(dev->GetCurrentDisk(), hd);

  // A list cut off inside an entry, and an error reply: no drives, no current disk.
  unit.Script(0x10, 0x05, {FakeK34Unit::Reply('R', 0x10, 0x05, {0x02, 0x2C, 5, 2, 1, 1, 'H'})});
  dev->DoScanDisks();
  EXPECT_EQ(dev->GetChild()->GetSibling(), nullptr);
  EXPECT_EQ(dev->GetCurrentDisk(), nullptr);
}

TEST_F(K34DeviceTest, MenuLockAndRename) {
  const char* texts[] = {"Refresh",          "Show Front Panel ...", "Show Meters ...",
                         "Lock Front Panel", "Scan disks",           "Preferences ..."};
  for (unsigned short i = 0; i < 6; ++i) {
    EXPECT_EQ(dev->GetMenuItemText(i), texts[i]);
    EXPECT_EQ(dev->GetMenuItemFlags(i, 0), 2);
  }
  EXPECT_EQ(dev->GetMenuItemText(6), "");

  dev->OnMenuCommand(3);
  EXPECT_EQ(unit.SysExFrames().back(), Req("02 11 01"));
  EXPECT_EQ(dev->GetMenuItemFlags(3, 0), 3);
  EXPECT_EQ(dev->GetIconID(0), CK34Device::kIconDeviceLocked);

  dev->OnMenuCommand(4);  // the drive list's 'D' is no data reply: nothing thrown
  EXPECT_EQ(unit.SysExFrames().back(), Req("10 01"));

  dev->Rename("B\xC3\xBChne 1");
  EXPECT_EQ(unit.SysExFrames().back(), Req("02 02 42 5F 68 6E 65 20 31 00"));
  EXPECT_EQ(dev->GetName(), "B_hne 1");
  ASSERT_FALSE(host.boxes.empty());
  EXPECT_EQ(host.boxes.back().text, "You must save settings to flash to remember your sampler name");

  // A refused rename keeps the old name.
  unit.Script(0x02, 0x02, {FakeK34Unit::ErrorReply(0x02, 0x02, 1)});
  dev->Rename("Other");
  EXPECT_EQ(dev->GetName(), "B_hne 1");
}

TEST_F(K34DeviceTest, DeclinedOverwriteSendsNothing) {
  auto* root = new CMemRootNode(dev);
  dev->AddChild(root);
  auto* programs = new CountingFolder(dev, eNodeProgramsFolder);
  root->AddChild(programs);
  auto* item = new CK34Device(dev);
  item->SetName("Bass");
  programs->AddChild(item);

  host.overwriteAnswer = COSHost::kOverwriteNo;
  std::string path = "/tmp/Bass.nvp";
  VelmoDownloadData data;
  data.mpPath = &path;
  const size_t before = unit.mReceived.size();
  EXPECT_FALSE(dev->LoadFile(&data, 1, 0));
  ASSERT_EQ(host.overwriteTexts.size(), 1u);
  EXPECT_EQ(host.overwriteTexts[0], "Do you want to overwrite : Bass ?");
  EXPECT_EQ(unit.mReceived.size(), before);
}

// The link sends at most 58 characters of a file's name and the unit names the item from
// them: a longer name replaces the item of the cut name, so that item is the one asked about.
TEST_F(K34DeviceTest, AFileNameLongerThanTheLinkSendsIsAskedAboutAsTheItemItReplaces) {
  auto* root = new CMemRootNode(dev);
  dev->AddChild(root);
  auto* programs = new CountingFolder(dev, eNodeProgramsFolder);
  root->AddChild(programs);
  const std::string kept(58, 'L');
  auto* item = new CK34Device(dev);
  item->SetName(kept);
  programs->AddChild(item);
  host.overwriteAnswer = COSHost::kOverwriteNo;
  for (const std::string& file : {kept + ".nvp", kept + "Extra Take.nvp"}) {
    SCOPED_TRACE(file);
    host.overwriteTexts.clear();
    std::string path = "/tmp/" + file;
    VelmoDownloadData data;
    data.mpPath = &path;
    const size_t before = unit.mReceived.size();
    EXPECT_FALSE(dev->LoadFile(&data, 1, 0));
    ASSERT_EQ(host.overwriteTexts.size(), 1u);
    EXPECT_EQ(host.overwriteTexts[0], "Do you want to overwrite : " + kept + " ?");
    EXPECT_EQ(unit.mReceived.size(), before);
  }
}

// Long requests travel in packets of 61 bytes; the unit sees one frame, checksums checked.
TEST_F(K34DeviceTest, PacketsAndChecksumsOnTheWire) {
  std::array<int32_t, kProgramValueCount> values{};
  CVelmoMsg msg(dev, 256, 0);
  const int n = CK34Device::mSysExBuilder.MakeProgramRecordsMsg(msg.GetData(), msg.GetBufferSize(), values, 5);
  ASSERT_EQ(n, 130);
  msg.SetDataLen(static_cast<uint32_t>(n));
  const Bytes sent(msg.GetData(), msg.GetData() + n);
  usb.mWrites.clear();
  dev->SendIOMessage(&msg, 0);
  ASSERT_EQ(usb.mWrites.size(), 3u);
  EXPECT_EQ(usb.mWrites[0].size(), 64u);
  EXPECT_EQ((Bytes{usb.mWrites[0][0], usb.mWrites[0][1], usb.mWrites[0][2]}), (Bytes{0x10, 61, 0x00}));
  EXPECT_EQ(usb.mWrites[2].size(), 3u + 8u);
  ASSERT_EQ(unit.SysExFrames().size(), 1u);
  EXPECT_EQ(unit.SysExFrames()[0], sent);

  // A request whose checksum is wrong is refused by a unit that checks them.
  unit.mRejectBadChecksums = true;
  CVelmoMsg bad(dev, 80, 1);
  const int m = CK34Device::mSysExBuilder.MakeGetProgramCountMsg(bad.GetData(), bad.GetBufferSize());
  EXPECT_TRUE(FakeK34Unit::ChecksumValid(Bytes(bad.GetData(), bad.GetData() + m)));
  bad.GetData()[m - 2] ^= 1;
  bad.SetDataLen(static_cast<uint32_t>(m));
  dev->SendIOMessage(&bad, 0);
  EXPECT_EQ(bad.GetStatus(), 'E');
  EXPECT_EQ(host.statusTexts.back(), "Checksum Invalid");
}

// An instrument file becomes a program: the old one of that name goes after asking, then one
// keygroup per entry gets its sample and key.
TEST_F(K34DeviceTest, ProgramFromInstrumentFile) {
  unit.mPrograms = {{"Other", 1, -1}, {"Kit", 2, -1}};
  const std::vector<SInstrumentEntry> entries = {{"Kick", 36}, {"Sn\xC3\xA4re", 200}};
  EXPECT_TRUE(dev->CreateProgramFromINS("Kit", entries));
  ASSERT_EQ(host.questions.size(), 1u);
  EXPECT_EQ(host.questions[0], "Do you want to overwrite the program : Kit");
  // "Kit" is deleted and created again at the end of the list: number 1.
  const std::vector<Bytes> expected = {Req("0A 05 4B 69 74 00"),
                                       Req("0A 08"),
                                       Req("0A 03 02 4B 69 74 00"),
                                       Req("0A 05 4B 69 74 00"),
                                       Req("0A 12"),
                                       Req("38 00 01 01 01 01 4B 69 63 6B 00", false),
                                       Req("3A 00 01 01 05 24 00 00", false),
                                       Req("3A 00 01 01 04 24 00 00", false),
                                       Req("38 00 01 01 08 01 00 00", false),
                                       Req("38 00 01 02 01 01 53 6E 5F 72 65 00", false),
                                       Req("3A 00 01 02 05 7F 00 00", false),
                                       Req("3A 00 01 02 04 7F 00 00", false),
                                       Req("38 00 01 02 08 01 00 00", false)};
  EXPECT_EQ(unit.SysExFrames(), expected);
}

TEST_F(K34DeviceTest, ProgramImportStopsWhenOverwriteDeclinedOrRefused) {
  unit.mPrograms = {{"Kit", 2, -1}};
  host.okCancelAnswer = false;
  EXPECT_FALSE(dev->CreateProgramFromVOTA("Kit", 4, nullptr));
  EXPECT_EQ(unit.SysExFrames().size(), 1u);

  // More entries than the unit holds keygroups: 99 are created, and the user is told of the rest.
  host.okCancelAnswer = true;
  unit.ClearRecord();
  std::vector<SInstrumentEntry> many(120, SInstrumentEntry{"s", 60});
  const size_t boxes = host.boxes.size();
  EXPECT_TRUE(dev->CreateProgramFromINS("Big", many));
  EXPECT_EQ(unit.SysExFrames()[1], Req("0A 03 63 42 69 67 00"));
  EXPECT_EQ(unit.SysExFrames().size(), 4u + 99u * 4u);
  ASSERT_EQ(host.boxes.size(), boxes + 1) << "the keygroups left out were not told";
  EXPECT_EQ(
      host.boxes.back().text,
      "The program Big was made with the first 99 of the 120 keygroups in its file, the most a program can have.");

  // The unit refuses to create: the user hears of it.
  unit.ClearRecord();
  unit.Script(0x0A, 0x03, {FakeK34Unit::ErrorReply(0x0A, 0x03, 7)});
  EXPECT_FALSE(dev->CreateProgramFromVOTA("New", 1, nullptr));
  ASSERT_FALSE(host.boxes.empty());
  EXPECT_EQ(host.boxes.back().text, "There was an error creating the new program");
  EXPECT_EQ(host.statusTexts.back(), "CPU memory full");
}

// ---- Entry points ----

class K34PluginTest : public ::testing::Test {
 protected:
  void SetUp() override {
    COSConnect::SetHost(&host);
    velmo::Profile::App().Remove("options", "Run Demos");
    CHub::newDevID = 0;
    hub = std::make_unique<CHub>(&HubCallback, nullptr);
  }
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
};

TEST_F(K34PluginTest, NoUnitGivesTwoDemoUnitsOnce) {
  velmo::FakeUsbTransport none;
  velmo::SetUsbTransport(&none);
  EXPECT_EQ(Init(), 1);
  hub->EnumerateDevices();
  EXPECT_EQ(DeviceNames(), (std::vector<std::string>{"Demo K34K 1", "Demo K34K 2"}));
  EXPECT_EQ(velmo::Profile::App().GetInt("options", "Run Demos", 64), 0);
  auto* demo = dynamic_cast<CK34Device*>(hub->GetChild());
  ASSERT_NE(demo, nullptr);
  EXPECT_TRUE(demo->IsDemoMode());
  EXPECT_EQ(demo->GetDataString(0), "Q7750 v0.00");
  // Its memory requests are answered by the demo responder.
  CVelmoMsg msg(demo, 80, 0);
  const int n = CK34Device::mSysExBuilder.MakeGetProgramCountMsg(msg.GetData(), msg.GetBufferSize());
  msg.SetDataLen(static_cast<uint32_t>(n));
  demo->SendIOMessage(&msg, 0);
  EXPECT_EQ(msg.GetStatus(), 'R');
  const auto count = CNorvQ7750SysEx::ReadNumber(COlderReply(msg.GetData(), msg.GetBufferSize()), 0x0A, 0x10);
  ASSERT_TRUE(count);
  EXPECT_EQ(*count, 1);

  hub.reset();
  CHub::newDevID = 0;
  hub = std::make_unique<CHub>(&HubCallback, nullptr);
  hub->EnumerateDevices();
  EXPECT_TRUE(DeviceNames().empty());
}

TEST_F(K34PluginTest, AttachedUnitGetsStartCommandAndPriority) {
  velmo::Profile::App().WriteInt("options", "USB task priority", 15);
  FakeK34Unit unit;
  unit.mName = "Stage";
  velmo::FakeUsbTransport transport;
  auto usb = unit.MakeUsbUnit();
  transport.AddUnit(std::move(usb));
  velmo::SetUsbTransport(&transport);
  hub->EnumerateDevices();
  EXPECT_EQ(DeviceNames(), (std::vector<std::string>{"Stage"}));
  const auto raw = unit.RawCommands();
  ASSERT_GE(raw.size(), 2u);
  EXPECT_EQ(raw[0], (Bytes{0x03, 20}));
  EXPECT_EQ(raw[1], (Bytes{0x04, 10}));
  EXPECT_FALSE(unit.SysExFrames().empty());
}

}  // namespace

#include <dlfcn.h>

namespace {

// The built module exports exactly the three entry points and runs with no unit attached.
TEST(K34PluginModule, LoadsAndEnumeratesWithoutUnits) {
  void* lib = dlopen(K34_PLUGIN_PATH, RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(lib, nullptr) << dlerror();
  auto init = reinterpret_cast<VelmoPluginInitFn>(dlsym(lib, "Init"));
  auto newDevice = reinterpret_cast<VelmoPluginNewDeviceFn>(dlsym(lib, "NewDevice"));
  auto enumerate = reinterpret_cast<VelmoPluginEnumerateFn>(dlsym(lib, "EnumerateDevices"));
  ASSERT_TRUE(init && newDevice && enumerate);
  EXPECT_EQ(dlsym(lib, "_ZN3k3410CK34Device13mSysExBuilderE"), nullptr);  // nothing else exported
  static SPluginEntry entry;
  entry = SPluginEntry{init, newDevice, enumerate};
  FakeHost host{FakeHost::kNoWatcher};
  COSConnect::SetHost(&host);
  velmo::FakeUsbTransport none;
  velmo::SetUsbTransport(&none);
  velmo::Profile::App().Remove("options", "Run Demos");
  CHub::newDevID = 0;
  {
    CHub hub(
        [](e_VelmoAppCallBackMsg code, void* arg, void*) -> uint32_t {
          if (code == eCBLoadPlugins) static_cast<SPluginEntry*>(arg)[eDevK34] = entry;
          return 0;
        },
        nullptr);
    hub.EnumerateDevices();
    ASSERT_NE(hub.GetChild(), nullptr);
    EXPECT_EQ(hub.GetChild()->GetName(), "Demo K34K 1");
    EXPECT_EQ(hub.GetChild()->GetNodeType(), eNodeK34Device);
  }
  velmo::SetUsbTransport(nullptr);
  COSConnect::SetHost(nullptr);
}

}  // namespace
