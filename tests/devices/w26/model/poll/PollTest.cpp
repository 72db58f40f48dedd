// The browser following the unit: status words of the polls gathered until the unit is
// quiet, the flagged folders re-read on idle, the unit's name, part activity, current items,
// and both timers silent while a transfer runs.
#include <algorithm>

#include "model/CMemItem.h"
#include "protocol/CUSBConnect.h"
#include "PollFixture.h"
#include "framework/CVelmoException.h"

namespace w26test {
namespace {

using Polling = PollFixture;

// Each row feeds its words one poll at a time. Activity bits are gathered in the pending changes
// and the poll returns 0; the first word without such bits turns them into folder flags and
// returns 1.
TEST_F(Polling, ChangesAreGatheredWhileTheUnitIsBusyAndFlaggedAtTheFirstQuietPoll) {
  struct Case {
    const char* what;
    // This list and the two below run in step, entry i belonging to poll i, so they need equal
    // lengths; the loop goes by the number of words.
    std::vector<uint32_t> words;
    std::vector<uchar> changed;   // result of each poll
    std::vector<unsigned> flags;  // folders flagged after each poll
    uint32_t pendingAfter;
  };
  // In the MIDI row, 0x10 and 0x20 are both gathered and the quiet poll flags mask 8, since the
  // mask numbers the folders and not the unit's bits. The disk row returns 1 at 0x10000 because
  // that word is quiet as far as items go. The row leaving 0xC0 pending must come last, as the
  // pending changes carry over to the next row.
  const Case cases[] = {
      {"multis twice then quiet", {0x1, 0x1, 0x0}, {0, 0, 1}, {0, 0, 1}, 0},
      {"programs", {0x2, 0x0}, {0, 1}, {0, 2}, 0},
      {"samples, and a name change holds them back", {0x4, 0x1000, 0x0}, {0, 0, 1}, {0, 0, 4}, 0},
      {"MIDI files, either bit", {0x10, 0x20, 0x0}, {0, 0, 1}, {0, 0, 8}, 0},
      {"scenes: no folder, still changed", {0x8, 0x0}, {0, 1}, {0, 0}, 0},
      {"several at once", {0x7, 0x0}, {0, 1}, {0, 7}, 0},
      {"disks are no activity; their scan waits for the next quiet poll", {0x1, 0x10000, 0x0}, {0, 1, 0}, {0, 1, 1}, 0},
      {"bit 24 alone is nothing to gather", {0x01000000, 0x0}, {0, 0}, {0, 0}, 0},
      {"bits 6 and 7 stay pending", {0xC0, 0x0}, {0, 0}, {0, 0}, 0xC0},
  };
  Open();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (size_t i = 0; i < c.words.size(); ++i) {
      EXPECT_EQ(Poll(c.words[i]), c.changed[i]) << "poll " << i;
      // The flags are read after the poll, and they stay set over later polls: in the disk row the
      // mask is still 1 when the last poll returns 0.
      EXPECT_EQ(Flags(), c.flags[i]) << "poll " << i;
    }
    EXPECT_EQ(device->GetPendingChanges(), c.pendingAfter);
    // No idle pass runs here to use up the flags, so they are cleared by hand; a multis flag left
    // over would turn the programs row's first mask from 0 into 1.
    for (e_VelmoNodeType type : {eNodeMultisFolder, eNodeProgramsFolder, eNodeSamplesFolder, eNodeMidiFilesFolder})
      Folder(type)->SetRefreshFlag(0);
  }
}

TEST_F(Polling, BrowserFollowsItemsChangedOnTheUnitAtTheNextIdle) {
  Open();
  w26::CFolderNode* programs = Folder(eNodeProgramsFolder);
  w26::CFolderNode* samples = Folder(eNodeSamplesFolder);
  w26::CFolderNode* midi = Folder(eNodeMidiFilesFolder);
  // The pointer is kept to show later that the re-read leaves the same node in place; a new node
  // with the same name would not do.
  CNode* piano = Child(programs, "Piano");
  CNode* memory = device->GetChild();
  EXPECT_EQ(memory->GetDataString(2), "3");

  // On the unit's front panel: a program saved, one deleted, a sample renamed, a song loaded.
  auto& progs = unit.mFolders[0x14];
  progs.erase(progs.begin() + 2);  // Bass
  unit.AddItem(0x14, "Organ", 0x0310);
  unit.mFolders[0x1C][0].name = "Kick 2";
  unit.AddItem(0x28, "Tune.mid", 0x0510);

  // Programs and samples change in one word and the MIDI files in the next, so three folders are
  // flagged together at the quiet third poll.
  unit.mPollWords = {0x2 | 0x4, 0x10, 0x0};
  const size_t before = unit.mFrames.size();
  for (int i = 0; i < 3; ++i) device->OnTimer(eTimerDeviceFast);
  EXPECT_EQ(unit.mPolls, 3u);
  EXPECT_EQ(unit.mFrames.size(), before);  // the polls only flag
  EXPECT_EQ(Names(programs), (std::vector<std::string>{"Piano", "Strings", "Bass"}));

  // Cleared so that the tree change counted below must come from this idle pass and not from the
  // start.
  callbacks.clear();
  hub->OnIdle();
  EXPECT_EQ(Names(programs), (std::vector<std::string>{"Piano", "Strings", "Organ"}));
  EXPECT_EQ(Child(programs, "Piano"), piano);  // kept by handle, not made anew
  EXPECT_EQ(Names(samples), (std::vector<std::string>{"Kick 2", "Snare", "Hat", "Pad C3"}));
  EXPECT_EQ(Names(midi), (std::vector<std::string>{"Song.mid", "Tune.mid"}));
  EXPECT_EQ(Names(Folder(eNodeMultisFolder)), (std::vector<std::string>{"Multi One", "Multi Two"}));
  EXPECT_EQ(memory->GetDataString(2), "3");
  // The count runs from the start of the unit, so 1 is the listing made by Open.
  EXPECT_EQ(unit.FramesFor(0x18, 0x02).size(), 1u);  // the multis were not read again
  EXPECT_NE(std::count(callbacks.begin(), callbacks.end(), eCBTreeChanged), 0);
  EXPECT_EQ(Flags(), 0u);

  // Nothing flagged: an idle pass says nothing to the unit.
  const size_t after = unit.mFrames.size();
  hub->OnIdle();
  EXPECT_EQ(unit.mFrames.size(), after);
}

TEST_F(Polling, RefusedReReadIsReportedOnceAndNotRepeatedOnEveryIdle) {
  Open();
  w26::CFolderNode* programs = Folder(eNodeProgramsFolder);
  fakew26::Behaviour refuse;
  refuse.kind = fakew26::Behaviour::Error;
  refuse.code = 0x100;  // Item unknown error
  // The script answers one request with the error; the re-read at the end of the test succeeds
  // without the script being taken back.
  unit.ScriptFor({0x14, 0x01}, refuse);
  Poll(0x2);
  Poll(0x0);
  hub->OnIdle();
  // The flag is dropped although the read failed. If it stayed set, each idle pass would ask the
  // unit again and put up another box.
  EXPECT_EQ(programs->DoRefresh(), 0);
  ASSERT_EQ(Boxes(), 1u);  // the unit's error, once
  EXPECT_EQ(ui.host.boxes[0].text, "Item unknown error");
  const size_t frames = unit.mFrames.size();
  hub->OnIdle();
  EXPECT_EQ(unit.mFrames.size(), frames);
  EXPECT_EQ(Boxes(), 1u);

  // The next change the unit reports lists the folder again.
  Poll(0x2);
  Poll(0x0);
  hub->OnIdle();
  EXPECT_EQ(Names(programs), (std::vector<std::string>{"Piano", "Strings", "Bass"}));
}

// A folder whose re-read fails with the framework's exception.
class ThrowingFolder : public w26::CFolderNode {
 public:
  // The capability is switched on by hand, as this class derives from the plain folder node and
  // not from one of the real memory folders.
  explicit ThrowingFolder(w26::CW26Device* d) : CFolderNode(d) { SetCapability(kCapUpdateChildren, true); }
  void UpdateFolder(uchar) override {
    // Counted before the throw, so reads gives the attempts and not the successes.
    ++reads;
    // A code from the start of the unknown range has no text of its own, which leads to the
    // general message the test expects in the box.
    throw CVelmoException("test", 1, static_cast<e_NVErrorCodes>(eNVErrFirstUnknown), eNVLevelError);
  }
  int reads = 0;
};

TEST_F(Polling, ExceptionOfAnIdleRefreshIsReportedAndTheFolderNotReadAgain) {
  Open();
  auto* broken = new ThrowingFolder(device);
  device->GetChild()->AddChild(broken);
  broken->SetRefreshFlag(1);
  // A second flagged folder gives the same idle pass ordinary work beside the folder that throws.
  Folder(eNodeSamplesFolder)->SetRefreshFlag(1);
  // The exception has to be caught inside the idle pass and turned into a box, with the flag
  // already down; otherwise the second pass would raise the count of reads to 2.
  EXPECT_NO_THROW(hub->OnIdle());
  EXPECT_EQ(broken->reads, 1);
  ASSERT_EQ(Boxes(), 1u);
  EXPECT_EQ(ui.host.boxes[0].text, "Unknown Velmo exception thrown");
  hub->OnIdle();
  EXPECT_EQ(broken->reads, 1);
  EXPECT_EQ(Boxes(), 1u);
}

TEST_F(Polling, NameChangedOnTheUnitIsReadAgainWhenTheUnitIsQuiet) {
  Open();
  unit.mName = "Stage Left";
  Poll(0x1000);
  // The name bit is merely gathered by this poll: the device keeps the old name until a quiet poll
  // sends the request.
  EXPECT_EQ(device->GetName(), "W26 Test Unit");
  const size_t from = unit.mFrames.size();
  Poll(0x0);
  EXPECT_EQ(device->GetName(), "Stage Left");
  // The quiet poll sends the name request and nothing else, since a name change flags no folder.
  EXPECT_EQ(Bodies(from), (std::vector<Bytes>{{0x07, 0x01}}));

  // A refused read keeps the name.
  fakew26::Behaviour refuse;
  refuse.kind = fakew26::Behaviour::Error;
  unit.ScriptFor({0x07, 0x01}, refuse);
  unit.mName = "Other";
  Poll(0x1000);
  Poll(0x0);
  EXPECT_EQ(device->GetName(), "Stage Left");
  // The name bit is cleared even when the read is refused, so later quiet polls do not ask again;
  // the unit has to report another change.
  EXPECT_EQ(device->GetPendingChanges(), 0u);
}

// A multis folder that keeps the part activity, as the unit's multis folder does.
class ActivityFolder : public w26::CFolderNode {
 public:
  explicit ActivityFolder(w26::CW26Device* d) : CFolderNode(d) { SetNodeType(eNodeMultisFolder); }
  // The device writes the activity straight into this buffer, so it must hold all 128 bytes.
  uint8_t* GetPartActivityBuffer() override { return buffer; }
  // Stores a copy of the bytes at each call, so a later notification cannot alter what was
  // recorded, and the number of entries is the number of calls.
  void ShowPartActivity() override { shown.emplace_back(buffer, buffer + 128); }
  uint8_t buffer[128] = {};
  std::vector<Bytes> shown;
};

TEST_F(Polling, PartActivityOfANotificationReachesTheMultisFolderOnce) {
  // Start is used and not Open, because Open lists the memory folders and with them a multis
  // folder.
  ASSERT_NE(Start(), nullptr);
  for (int i = 0; i < 128; ++i) unit.mActivity[i] = static_cast<uint8_t>(i);
  // Without a multis folder the notification is read and dropped: the link stays in step.
  unit.mPollWords = {0x01000000, 0x1};
  device->OnTimer(eTimerDeviceFast);
  EXPECT_EQ(device->IsNotificationPending(), 0);
  device->OnTimer(eTimerDeviceFast);
  EXPECT_EQ(device->GetPendingChanges(), 0x1u);
  EXPECT_NE(device->GetFreeMem(eMemCPU), 0);

  auto* multis = new ActivityFolder(device);
  device->AddChild(multis);
  unit.mPollWords = {0x01000000};
  device->OnTimer(eTimerDeviceFast);
  ASSERT_EQ(multis->shown.size(), 1u);
  EXPECT_EQ(multis->shown[0], Bytes(unit.mActivity, unit.mActivity + 128));
  EXPECT_EQ(device->IsNotificationPending(), 0);
  // The scripted words are used up, so this tick brings no notification and must not show the old
  // bytes again.
  device->OnTimer(eTimerDeviceFast);  // no notification: nothing more shown
  EXPECT_EQ(multis->shown.size(), 1u);
}

TEST_F(Polling, PartActivityLandsInTheUnitsMultisFolder) {
  Open();
  // The pointer is taken before the tick, so the test also needs the folder to keep the same
  // buffer while the notification is read.
  uint8_t* buffer = Folder(eNodeMultisFolder)->GetPartActivityBuffer();
  ASSERT_NE(buffer, nullptr);
  // Falling values from 127 to 0 tell the bytes apart by position, so a shifted or partial copy
  // would not match.
  for (int i = 0; i < 128; ++i) unit.mActivity[i] = static_cast<uint8_t>(127 - i);
  unit.mPollWords = {0x01000000};
  device->OnTimer(eTimerDeviceFast);
  EXPECT_EQ(Bytes(buffer, buffer + 128), Bytes(unit.mActivity, unit.mActivity + 128));
  EXPECT_EQ(device->IsNotificationPending(), 0);
}

TEST_F(Polling, CurrentItemsFollowTheUnitWithTheDisplaySyncAroundThem) {
  Open();
  // The keys are the section bytes of the two folders' requests, 0x14 for programs and 0x18 for
  // multis; the values are the handles of Strings and Multi Two.
  unit.mCurrent[0x14] = 0x0302;
  unit.mCurrent[0x18] = 0x0202;
  const size_t from = unit.mFrames.size();
  device->OnTimer(eTimerDeviceSlow);
  // The cast result is used without a check, so the name looked up must exist and belong to a
  // memory item.
  auto current = [](CNode* n) { return dynamic_cast<w26::CMemItem*>(n)->IsCurrent(); };
  EXPECT_TRUE(current(Child(Folder(eNodeProgramsFolder), "Strings")));
  EXPECT_FALSE(current(Child(Folder(eNodeProgramsFolder), "Piano")));
  EXPECT_TRUE(current(Child(Folder(eNodeMultisFolder), "Multi Two")));
  const std::vector<Bytes> sent = Bodies(from);
  // Four is the least that can hold both display sync messages and the two queries between them;
  // the check also keeps front and back off an empty list.
  ASSERT_GE(sent.size(), 4u);
  EXPECT_EQ(sent.front(), (Bytes{0x00, 0x03, 0x01}));
  EXPECT_EQ(sent.back(), (Bytes{0x00, 0x03, 0x00}));
  EXPECT_NE(std::find(sent.begin(), sent.end(), Bytes{0x18, 0x05}), sent.end());
  EXPECT_NE(std::find(sent.begin(), sent.end(), Bytes{0x14, 0x05}), sent.end());
  // Multis are asked before programs. The two checks above are needed for this one: a missing
  // program query would be found at the end, which also compares as later.
  EXPECT_LT(std::find(sent.begin(), sent.end(), Bytes{0x18, 0x05}),
            std::find(sent.begin(), sent.end(), Bytes{0x14, 0x05}));
  // Other timers do nothing.
  const size_t frames = unit.mFrames.size(), polls = unit.mPolls;
  // Any number other than the fast and slow timers will do here.
  device->OnTimer(7);
  EXPECT_EQ(unit.mFrames.size(), frames);
  EXPECT_EQ(unit.mPolls, polls);
}

TEST_F(Polling, CurrentItemListedAnewAfterAFailedReReadIsMarkedCurrentAgain) {
  Open();
  w26::CFolderNode* programs = Folder(eNodeProgramsFolder);
  auto current = [&](const char* name) { return dynamic_cast<w26::CMemItem*>(Child(programs, name))->IsCurrent(); };
  // This first tick marks Piano, so the device already knows the current program before the folder
  // is emptied.
  device->OnTimer(eTimerDeviceSlow);
  ASSERT_TRUE(current("Piano"));
  // A re-read the unit refuses empties the folder; the next one lists the items anew.
  fakew26::Behaviour refuse;
  refuse.kind = fakew26::Behaviour::Error;
  unit.ScriptFor({0x14, 0x01}, refuse);
  // Called directly, so neither a poll nor an idle pass takes part; the scripted error meets this
  // read and the next one succeeds.
  programs->UpdateFolder(0);
  ASSERT_EQ(programs->GetChild(), nullptr);
  programs->UpdateFolder(0);
  ASSERT_NE(Child(programs, "Piano"), nullptr);
  // The unit gives the same handle as before, so a device that acted on a changed handle alone
  // would leave the newly made item unmarked.
  device->OnTimer(eTimerDeviceSlow);  // the unit's current program is still Piano
  EXPECT_TRUE(current("Piano"));
  EXPECT_FALSE(current("Strings"));
}

TEST_F(Polling, WhileATransferRunsNeitherTimerTalksToTheUnit) {
  Open();
  unit.mPollWords = {0x1, 0x0};
  // The busy mark stops both timers before they reach the unit, where a poll or query would cut
  // into the running transfer; the scripted words stay queued.
  device->SetIsBusy(1);
  const size_t frames = unit.mFrames.size();
  device->OnTimer(eTimerDeviceFast);
  device->OnTimer(eTimerDeviceSlow);
  EXPECT_EQ(unit.mPolls, 0u);
  EXPECT_EQ(unit.mFrames.size(), frames);
  device->SetIsBusy(0);
  // Polling resumes at the next tick once the mark is off, with no other call needed.
  device->OnTimer(eTimerDeviceFast);
  EXPECT_EQ(unit.mPolls, 1u);
}

TEST_F(Polling, LostUnitPollsNothingAndTheHubDeletesItsDevice) {
  Open();
  unit.mPollWords = {0x1};
  // The link goes away while a change is scripted, so pending changes of 0 show that the word was
  // never taken in.
  usb->mGone = true;
  device->OnTimer(eTimerDeviceFast);
  EXPECT_EQ(device->GetPendingChanges(), 0u);
  EXPECT_TRUE(device->IsPleaseDeleteMe());
  // The tick merely marks the device for deletion, and the hub deletes it on idle. From here on
  // the fixture's device pointer must not be used, so the check asks the hub.
  hub->OnIdle();
  EXPECT_EQ(hub->GetChild(), nullptr);
}

}  // namespace
}  // namespace w26test
