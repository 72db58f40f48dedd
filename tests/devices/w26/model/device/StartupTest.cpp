// The start-up handshake of a newer-family unit: what the device asks in which order, what
// it learns, and when it refuses the unit.
#include "model/CK34Prefs.h"
#include "protocol/CUSBConnect.h"
#include "DeviceFixture.h"
#include "framework/CVelmoException.h"
#include "framework/CVelmoMsg.h"
#include "platform/Profile.h"

namespace w26test {
namespace {

using Startup = DeviceFixture;

TEST_F(Startup, AcceptedUnitIsNamedAndDescribedAndTalksStillAlive) {
  ASSERT_NE(Start(), nullptr);
  // The whole sequence is compared, so an added, dropped or reordered request fails here. A change
  // to the handshake has to be entered in this list at its exact place.
  EXPECT_EQ(Bodies(), (std::vector<Bytes>{
                          {0x00, 0x01, 0x00},
                          {0x00, 0x03, 0x00},
                          {0x00, 0x08, 0x01},  // start
                          {0x07, 0x10},
                          {0x07, 0x01},  // lock, name
                          {0x04, 0x00},
                          {0x04, 0x01},
                          {0x04, 0x04},        // version, revision, model
                          {0x00, 0x07, 0x01},  // still-alive replies
                          {0x07, 0x03},
                          {0x07, 0x04},
                          {0x06, 0x07, 0x01},  // default items preference
                          {0x14, 0x54},
                          {0x14, 0x55},
                          {0x14, 0x56},  // modulation catalogue
                          {0x14, 0x57, 0x00, 0x00},
                          {0x14, 0x57, 0x01, 0x00},
                          {0x14, 0x57, 0x02, 0x00},
                          {0x14, 0x58, 0x00, 0x00},
                          {0x14, 0x58, 0x01, 0x00},
                          {0x14, 0x58, 0x02, 0x00},
                          {0x00, 0x03, 0x01},
                          {0x00, 0x03, 0x00},  // current items
                      }));
  EXPECT_EQ(unit.mStartValues, (std::vector<uint8_t>{1}));
  EXPECT_EQ(device->GetName(), "W26 Test Unit");
  EXPECT_EQ(device->GetNodeType(), eNodeW26Device);
  EXPECT_EQ(device->GetIconID(0), 10u);
  // The text joins model, system version and revision letter. Revision 1 shows as A in a later
  // test, and revision 0 adds no letter.
  EXPECT_EQ(device->GetDataString(0), "W2 v1.15 C");
  EXPECT_TRUE(device->IsDoingStillAlive());
  // The still-alive state is visible on both the device and its connection, and the two have to
  // agree after a good start.
  EXPECT_TRUE(device->GetUSBConnect()->IsDoingStillAlive());
  EXPECT_FALSE(device->IsPleaseDeleteMe());
  EXPECT_TRUE(device->IsInitialised());
  // Counting the callbacks catches a second start notice as well as a missing one.
  EXPECT_EQ(std::count(callbacks.begin(), callbacks.end(), eCBDeviceStarted), 1);
  ASSERT_NE(device->GetPrefs(), nullptr);
  EXPECT_EQ(device->GetPrefs()->GetCount(), 5u);
  // Nothing below the device until it is expanded.
  EXPECT_EQ(device->GetChild(), nullptr);
  EXPECT_TRUE(ui.host.boxes.empty());
}

// One unit to start and the outcome expected. The warning is compared only when accepted is false,
// so accepted cases leave it empty.
struct VersionCase {
  uint8_t model, major, minor;
  bool accepted;
  const char* warning;
};
// The test library finds this printer by argument lookup, so it has to sit in the namespace of
// VersionCase. The casts to int matter because a uint8_t would be streamed as a character.
void PrintTo(const VersionCase& c, std::ostream* os) {
  *os << "model " << int(c.model) << " system " << int(c.major) << "." << int(c.minor);
}

class StartupVersions : public DeviceFixture, public ::testing::WithParamInterface<VersionCase> {};

// The model and version must be set on the fake unit before Start, because the handshake reads
// them there. A refused unit still yields a device object; the refusal shows in its delete flag,
// the message box and the early end of the traffic.
TEST_P(StartupVersions, OlderSystemThanRequiredIsRefusedAndFlaggedForDeletion) {
  const VersionCase c = GetParam();
  unit.mModel = c.model;
  unit.mOsMajor = c.major;
  unit.mOsMinor = c.minor;
  ASSERT_NE(Start(), nullptr);
  EXPECT_EQ(device->IsPleaseDeleteMe() != 0, !c.accepted);
  if (c.accepted) {
    EXPECT_TRUE(ui.host.boxes.empty());
    EXPECT_TRUE(unit.mStillAlive);
  } else {
    // Stops the test when no box was shown, since the next line reads the first one.
    ASSERT_EQ(ui.host.boxes.size(), 1u);
    EXPECT_EQ(ui.host.boxes[0].text, c.warning);
    // Nothing is sent after the model was read.
    EXPECT_EQ(Bodies().back(), (Bytes{0x04, 0x04}));
    EXPECT_FALSE(unit.mStillAlive);
  }
}

// Models 0 and 1 need 1.15 and model 2 needs 1.16. The major number decides first: 2.0 passes
// although its minor is below 15, and 0.99 is refused although 99 is above it.
INSTANTIATE_TEST_SUITE_P(Versions, StartupVersions,
                         ::testing::Values(VersionCase{0, 1, 14, false, "You need to upgrade your OS to version 1.15"},
                                           VersionCase{0, 1, 15, true, ""}, VersionCase{1, 1, 15, true, ""},
                                           VersionCase{2, 1, 15, false, "You need to upgrade your OS to version 1.16"},
                                           VersionCase{2, 1, 16, true, ""}, VersionCase{1, 2, 0, true, ""},
                                           VersionCase{0, 0, 99, false, "You need to upgrade your OS to version 1.15"}),
                         [](const ::testing::TestParamInfo<VersionCase>& i) {
                           // Builds a readable, unique test name from the values, such as
                           // Model2System1_15. std::to_string takes the bytes as integers, so they
                           // appear as digits.
                           return "Model" + std::to_string(i.param.model) + "System" + std::to_string(i.param.major) +
                                  "_" + std::to_string(i.param.minor);
                         });

// An error answer to the first request ends the handshake. Unlike a unit with too old a system,
// this one is not flagged for deletion and keeps its placeholder name.
TEST_F(Startup, UnitThatRefusesTheStartStaysUninitialisedAndIsAskedNothingMore) {
  fakew26::Behaviour refuse;
  refuse.kind = fakew26::Behaviour::Error;
  refuse.code = 5;
  // The answer has to be scripted before Start, so that it meets the first request of the
  // handshake.
  unit.Script(refuse);
  ASSERT_NE(Start(), nullptr);
  EXPECT_EQ(device->GetName(), "w26 - uninitialised");
  // One frame in total means that neither the name nor the version was asked for after the error.
  EXPECT_EQ(unit.mFrames.size(), 1u);
  EXPECT_FALSE(device->IsPleaseDeleteMe());
  // The error reached the status line.
  ASSERT_FALSE(ui.host.statusTexts.empty());
  EXPECT_EQ(ui.host.statusTexts.back(), "Undefined error");  // code 5 is in no class's table
}

TEST_F(Startup, PadModelIsExpandedAtOnceWithItsOwnTypeIconAndMenu) {
  unit.mModel = 2;
  // Model 2 is refused below 1.16, so the minor number has to be raised for this start to succeed.
  unit.mOsMinor = 16;
  unit.mRevision = 0;
  ASSERT_NE(Start(), nullptr);
  EXPECT_EQ(device->GetNodeType(), eNodeRVT7740Device);
  EXPECT_EQ(device->GetIconID(0), 20006u);
  EXPECT_EQ(device->GetDataString(0), "RVT7740 v1.16");
  EXPECT_EQ(device->GetPrefs()->GetCount(), 6u);
  EXPECT_EQ(device->GetMenuItemText(3), "Pad Editor...");
  EXPECT_EQ(device->GetMenuItemText(4), "");
  // The child exists although the test never calls Expand, in contrast to the other models, which
  // start without one.
  ASSERT_NE(device->GetChild(), nullptr);
  EXPECT_EQ(device->GetChild()->GetName(), "Memory");
  // A fresh profile: no MIDI folder, and the profile says so from now on.
  EXPECT_EQ(Names(device->GetChild()), (std::vector<std::string>{"Multis", "Programs", "Samples"}));
  // The 20 is the fallback for a missing entry. Reading 0 therefore proves that the entry was
  // written and not merely absent.
  EXPECT_EQ(velmo::Profile::App().GetInt("W26 Test Unit", "Show midi folder", 20), 0);
  // Both unit-kept preferences were sent.
  EXPECT_EQ(unit.FramesFor(0x06, 0x07).size(), 1u);
  EXPECT_EQ(unit.FramesFor(0x06, 0x08).size(), 1u);
  ASSERT_NE(device->GetDefaultPad(), nullptr);
  ASSERT_NE(device->GetChromaticPad(), nullptr);
}

// 0x55 is 85 in decimal, which is the number the description shows. Such a unit passes the version
// check with 1.15 and is treated as an ordinary device, not as the pad model.
TEST_F(Startup, ModelByteBeyondTheKnownModelsIsShownByNumber) {
  unit.mModel = 0x55;
  unit.mRevision = 1;
  ASSERT_NE(Start(), nullptr);
  EXPECT_FALSE(device->IsPleaseDeleteMe());
  EXPECT_FALSE(device->IsRVT7740());
  EXPECT_EQ(device->GetNodeType(), eNodeW26Device);
  EXPECT_EQ(device->GetIconID(0), 10u);
  EXPECT_EQ(device->GetDataString(0), "Model 85 v1.15 A");
}

TEST_F(Startup, RepliesAreDispatchedByStatusAndARoutedFileGoesToTheLink) {
  ASSERT_NE(Start(), nullptr);
  // A reply without data cannot be handled.
  CVelmoMsg empty(device, 80, 0);
  EXPECT_THROW(device->OnMessage(&empty), CVelmoException);
  // Routing takes the status from byte 6 of the reply and hands it to the target.
  CVelmoMsg msg(device, 80, 0);
  msg.GetData()[6] = 'D';
  // The message's own buffer serves as its reply, so the status written to byte 6 is what
  // RouteMessage finds.
  msg.SetReply(msg.GetData());
  EXPECT_EQ(device->RouteMessage(&msg), device);
  EXPECT_EQ(msg.GetStatus(), 'D');
  // A file for the unit names the device when it names none, and never reaches OnMessage.
  std::string path = "/nonexistent/file.wav";
  // The download data holds a pointer to the path, so the string has to outlive the routing call.
  VelmoDownloadData data;
  data.mpPath = &path;
  CVelmoMsg file(nullptr, 80, 0);
  // Kind 13 makes the reply pointer stand for download data instead of reply bytes, so the kind
  // and the pointer have to be set together.
  file.SetKind(13);
  file.SetReply(reinterpret_cast<unsigned char*>(&data));
  // Null tells that no target handled the message, where the ordinary reply above returned the
  // device.
  EXPECT_EQ(device->RouteMessage(&file), nullptr);
  EXPECT_EQ(data.mpDevice, device);
}

TEST_F(Startup, ExpandingTwiceCreatesTheMemoryOnce) {
  ASSERT_NE(Start(), nullptr);
  EXPECT_EQ(device->Expand(1), 1);
  // The pointer is kept before the second expansion, so the comparison below would notice a memory
  // node that was thrown away and built again.
  CNode* memory = device->GetChild();
  // Expand returns 1 when it created the children and 0 when they were already there.
  EXPECT_EQ(device->Expand(1), 0);
  EXPECT_EQ(device->GetChild(), memory);
  // Only the unit's drives follow the memory node.
  for (CNode* n = memory->GetSibling(); n; n = n->GetSibling()) EXPECT_EQ(n->GetNodeType(), eNodeExtDrive);
}

}  // namespace
}  // namespace w26test
