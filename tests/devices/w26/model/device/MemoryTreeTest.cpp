// The memory tree of a unit: the "Memory" node with its folders, counts and free memory, the
// folders' item lists, the re-read merge by handle, and the unit's current items.
#include "disks/CExtFolder.h"
#include "model/CFolderNode.h"
#include "model/CMemItem.h"
#include "model/CMemRootNode.h"
#include "DeviceFixture.h"

#include <array>

namespace w26test {
namespace {

class MemoryTree : public DeviceFixture {
 protected:
  CNode* Memory() { return device ? device->GetChild() : nullptr; }
  w26::CFolderNode* Folder(const std::string& name) { return dynamic_cast<w26::CFolderNode*>(Child(Memory(), name)); }
  void Open() {
    ASSERT_NE(Start(), nullptr);
    ASSERT_EQ(device->Expand(1), 1);
    ASSERT_NE(Memory(), nullptr);
  }
};

TEST_F(MemoryTree, ExpandedDeviceListsEveryFolderWithTheUnitsItems) {
  unit.mFolders[0x1C][1].modified = true;  // Snare
  unit.mFolders[0x1C][1].tagged = true;
  unit.mFolders[0x1C][2].tagged = true;  // Hat
  Open();
  CNode* memory = Memory();
  EXPECT_EQ(memory->GetName(), "Memory");
  EXPECT_EQ(memory->GetNodeType(), eNodeMemRoot);
  EXPECT_EQ(Names(memory), (std::vector<std::string>{"Multis", "Programs", "Samples", "MIDI Files"}));
  EXPECT_EQ(Names(Folder("Multis")), (std::vector<std::string>{"Multi One", "Multi Two"}));
  EXPECT_EQ(Names(Folder("Programs")), (std::vector<std::string>{"Piano", "Strings", "Bass"}));
  EXPECT_EQ(Names(Folder("Samples")), (std::vector<std::string>{"Kick", "Snare", "Hat", "Pad C3"}));
  EXPECT_EQ(Names(Folder("MIDI Files")), (std::vector<std::string>{"Song.mid"}));

  // Item nodes carry their kind, handle, marks and the device.
  auto* snare = dynamic_cast<w26::CMemItem*>(Child(Folder("Samples"), "Snare"));
  ASSERT_NE(snare, nullptr);
  EXPECT_EQ(snare->GetNodeType(), eNodeSample);
  EXPECT_EQ(snare->GetHandle(), 0x0402u);
  EXPECT_TRUE(snare->IsModified());
  EXPECT_TRUE(snare->IsTagged());
  EXPECT_TRUE(snare->IsInitialised());
  EXPECT_EQ(snare->GetDeviceNode(), device);
  EXPECT_TRUE(Child(Folder("Samples"), "Hat")->IsTagged());
  EXPECT_FALSE(Child(Folder("Samples"), "Hat")->IsModified());
  EXPECT_EQ(Child(Folder("Programs"), "Piano")->GetNodeType(), eNodeProgram);
  EXPECT_EQ(Child(Folder("Multis"), "Multi One")->GetNodeType(), eNodeMulti);

  // Counts and free memory in the list columns; the device names the columns.
  EXPECT_EQ(memory->GetDataString(0), "4");
  EXPECT_EQ(memory->GetDataString(1), "2");
  EXPECT_EQ(memory->GetDataString(2), "3");
  EXPECT_EQ(memory->GetDataString(3), "75%");
  EXPECT_EQ(memory->GetDataString(4), "90%");
  EXPECT_EQ(memory->GetDataString(1000), "-");
  EXPECT_EQ(device->GetDataHeaders(3), "Wave free");
  EXPECT_EQ(device->GetFreeMem(eMemCPU), 90);
  EXPECT_EQ(device->GetFreeMem(eMemWave), 75);
  // Folders show collapsed after their first listing.
  EXPECT_FALSE(Folder("Samples")->IsExpanded());
  EXPECT_EQ(device->GetMultisFolder(), Folder("Multis"));
  // The hub's later walk post-initialises nothing a second time.
  const size_t frames = unit.mFrames.size();
  CNode::InitialiseNewNode(hub.get(), 0);
  EXPECT_EQ(unit.mFrames.size(), frames);
}

// The folders show in one fixed order (multis, programs, samples, MIDI files) whatever the
// order and the way the unit answers them: a list refused at first and read later, lists
// answered after an 'O' or after busy frames, changes reported in another order.
TEST_F(MemoryTree, FoldersShowInOneOrderWhateverTheUnitAnswers) {
  const std::vector<std::string> order{"Multis", "Programs", "Samples", "MIDI Files"};
  fakew26::Behaviour refused;
  refused.kind = fakew26::Behaviour::Error;
  refused.code = 5;
  fakew26::Behaviour late;
  late.okFirst = true;
  fakew26::Behaviour busy;
  busy.busyChunks = 2;
  unit.ScriptFor({0x1C, 0x02}, refused);  // the samples' list, read first
  unit.ScriptFor({0x14, 0x02}, busy);     // the programs' list
  unit.ScriptFor({0x28, 0x02}, late);     // the MIDI files' list, read last
  Open();
  EXPECT_EQ(Names(Memory()), order);
  EXPECT_TRUE(Names(Folder("Samples")).empty());
  EXPECT_EQ(Names(Folder("MIDI Files")), (std::vector<std::string>{"Song.mid"}));

  // The unit reports its lists changed, the MIDI files and samples before the others.
  unit.mPollWords = {0x10 | 0x04, 0x02 | 0x01, 0x0};
  for (int i = 0; i < 3; ++i) device->OnTimer(eTimerDeviceFast);
  hub->OnIdle();
  EXPECT_EQ(Names(Memory()), order);
  EXPECT_EQ(Names(Folder("Samples")), (std::vector<std::string>{"Kick", "Snare", "Hat", "Pad C3"}));
  Memory()->OnMenuCommand(0);  // Refresh
  EXPECT_EQ(Names(Memory()), order);
}

TEST_F(MemoryTree, ReReadKeepsNodesByHandleInTheUnitsNewOrder) {
  Open();
  w26::CFolderNode* samples = Folder("Samples");
  CNode* kick = Child(samples, "Kick");
  CNode* hat = Child(samples, "Hat");
  CNode* pad = Child(samples, "Pad C3");
  kick->SetSelected(1);

  auto& items = unit.mFolders[0x1C];
  items.erase(items.begin() + 1);                              // Snare is gone
  items[1].name = "HiHat";                                     // Hat renamed on the unit
  std::rotate(items.begin(), items.begin() + 2, items.end());  // Pad C3 first
  unit.AddItem(0x1C, "Clap", 0x0410).modified = true;          // a new one

  samples->UpdateFolder(0);
  EXPECT_EQ(Names(samples), (std::vector<std::string>{"Pad C3", "Kick", "HiHat", "Clap"}));
  CNode* n = samples->GetChild();
  EXPECT_EQ(n, pad);
  EXPECT_EQ(n->GetSibling(), kick);
  EXPECT_EQ(n->GetSibling()->GetSibling(), hat);
  EXPECT_TRUE(kick->IsSelected());  // reused nodes keep their state
  EXPECT_TRUE(Child(samples, "Clap")->IsModified());
  EXPECT_EQ(samples->FindItemByHandle(0x0402), nullptr);
  for (CNode* c = samples->GetChild(); c; c = c->GetSibling()) EXPECT_EQ(c->GetParent(), samples);
  EXPECT_EQ(samples->GetItemCount(), 4u);
}

TEST_F(MemoryTree, ReReadWithoutACountEmptiesTheFolder) {
  Open();
  w26::CFolderNode* programs = Folder("Programs");
  fakew26::Behaviour silent;
  silent.kind = fakew26::Behaviour::Error;
  unit.ScriptFor({0x14, 0x01}, silent);
  programs->UpdateFolder(0);
  EXPECT_EQ(programs->GetChild(), nullptr);
}

TEST_F(MemoryTree, MalformedListsAreReadUpToWhereTheyBreak) {
  // A huge count is not believed, entries without a name or handle are left out, and a value
  // of the wrong kind ends the list.
  Bytes list = fakew26::V::Rest();
  auto add = [&list](const Bytes& b) { list.insert(list.end(), b.begin(), b.end()); };
  add(fakew26::V::U28(0x0501));
  add(fakew26::V::Text("Good"));
  add(fakew26::V::U28(0x0502));
  add(fakew26::V::Text(""));
  add(fakew26::V::U28(0));
  add(fakew26::V::Text("NoHandle"));
  add(fakew26::V::U28(0x0503));
  add(
      fakew26::V::Text("*\x1B"
                       "Both"));
  add(fakew26::V::Byte(7));
  add(fakew26::V::Text("Broken"));
  add(fakew26::V::U28(0x0504));
  add(fakew26::V::Text("Never"));
  fakew26::Behaviour count, reply;
  count.kind = reply.kind = fakew26::Behaviour::Custom;
  count.reply = fakew26::ReplyFrame('R', 0x1C, 0x01, fakew26::V::U28(0x0FFFFFFF));
  reply.reply = fakew26::ReplyFrame('R', 0x1C, 0x02, list);
  unit.ScriptFor({0x1C, 0x01}, count);
  unit.ScriptFor({0x1C, 0x02}, reply);
  Open();
  w26::CFolderNode* samples = Folder("Samples");
  EXPECT_EQ(Names(samples), (std::vector<std::string>{"Good", "Both"}));
  EXPECT_EQ(samples->GetItemCount(), w26::CFolderNode::kMaxItems);
  CNode* both = Child(samples, "Both");
  EXPECT_TRUE(both->IsModified());
  EXPECT_TRUE(both->IsTagged());
}

TEST_F(MemoryTree, MarksComeOffTheNameInTheirOrder) {
  struct Case {
    std::string in, out;
    uchar modified, tagged;
  } cases[] = {
      {"*Pad", "Pad", 1, 0},      {"\x1BPad", "Pad", 0, 1}, {"\x17Pad", "Pad", 1, 1}, {"*\x1BPad", "Pad", 1, 1},
      {"\x1B*Pad", "*Pad", 0, 1}, {"Pad*", "Pad*", 0, 0},   {"*", "", 1, 0}};
  for (Case c : cases) {
    uchar m = 9, t = 9;
    w26::CFolderNode::TakeMarks(c.in, &m, &t);
    EXPECT_EQ(c.in, c.out);
    EXPECT_EQ(m, c.modified) << c.out;
    EXPECT_EQ(t, c.tagged) << c.out;
  }
}

TEST_F(MemoryTree, CurrentItemsFollowTheUnit) {
  Open();
  device->CheckCurrents();
  auto* piano = dynamic_cast<w26::CMemItem*>(Child(Folder("Programs"), "Piano"));
  auto* strings = dynamic_cast<w26::CMemItem*>(Child(Folder("Programs"), "Strings"));
  EXPECT_TRUE(piano->IsCurrent());
  EXPECT_FALSE(strings->IsCurrent());
  EXPECT_TRUE(dynamic_cast<w26::CMemItem*>(Child(Folder("Multis"), "Multi One"))->IsCurrent());

  // Making an item current tells the unit and reads the current item back.
  strings->SetCurrentOnSampler();
  EXPECT_EQ(unit.mCurrent[0x14], 0x0302u);
  EXPECT_TRUE(strings->IsCurrent());
  EXPECT_FALSE(piano->IsCurrent());
}

TEST_F(MemoryTree, UnitWithoutCurrentItemGetsTheFirstOneOnce) {
  Open();
  w26::CFolderNode* samples = Folder("Samples");
  unit.mCurrent[0x1C] = 0x0FFFFFFF;
  samples->SyncCurrentItemWithSampler();
  EXPECT_EQ(unit.mCurrent[0x1C], 0x0401u);
  EXPECT_TRUE(dynamic_cast<w26::CMemItem*>(Child(samples, "Kick"))->IsCurrent());

  // A unit that takes the item but still reports none is not asked again and again.
  fakew26::Behaviour none;
  none.kind = fakew26::Behaviour::Custom;
  none.reply = fakew26::ReplyFrame('R', 0x1C, 0x05, fakew26::V::U28(0x0FFFFFFF));
  for (int i = 0; i < 4; ++i) unit.ScriptFor({0x1C, 0x05}, none);
  const size_t from = unit.mFrames.size();
  samples->SyncCurrentItemWithSampler();
  size_t sets = 0;
  for (const Bytes& b : Bodies(from)) sets += b.size() > 1 && b[0] == 0x1C && b[1] == 0x03;
  EXPECT_EQ(sets, 1u);
  EXPECT_EQ(Bodies().back(), (Bytes{0x00, 0x03, 0x00}));
}

TEST_F(MemoryTree, EmptyFolderWithoutCurrentItemOnlySwitchesTheSyncOff) {
  unit.mFolders[0x28].clear();
  unit.mCurrent[0x28] = 0x0FFFFFFF;
  Open();
  w26::CFolderNode* midi = Folder("MIDI Files");
  const size_t from = unit.mFrames.size();
  midi->SyncCurrentItemWithSampler();
  EXPECT_EQ(Bodies(from), (std::vector<Bytes>{{0x00, 0x03, 0x01}, {0x28, 0x05}, {0x00, 0x03, 0x00}}));
}

TEST_F(MemoryTree, MemoryMenuDependsOnExpansionAndDropsOnTheModel) {
  Open();
  CNode* memory = Memory();
  EXPECT_EQ(memory->GetMenuItemText(4), "-");
  EXPECT_EQ(memory->GetMenuItemText(9), "");
  memory->Expand(0);
  for (unsigned short i : {2, 3, 7, 8}) EXPECT_EQ(memory->GetMenuItemFlags(i, 0), 0) << i;
  EXPECT_EQ(memory->GetMenuItemFlags(1, 0), 2);
  EXPECT_EQ(memory->CanAcceptDropType(FileTypeCode(".nvp")), 0);
  EXPECT_EQ(memory->CanAcceptDropType(FileTypeCode(".wav")), 1);
  EXPECT_EQ(memory->CanAcceptDropType(FileTypeCode(".PGM")), 0);
  memory->Expand(1);
  EXPECT_EQ(memory->GetMenuItemFlags(2, 0), 2);
  EXPECT_EQ(memory->CanAcceptDropType(FileTypeCode(".nvp")), 1);
  EXPECT_EQ(memory->CanAcceptDropType(FileTypeCode(".pgm")), 0);
}

// A disk folder that records what it is asked to save.
class RecordingDiskFolder : public w26::CExtFolder {
 public:
  RecordingDiskFolder(w26::CW26Device* device, e_VelmoNodeType type) : CExtFolder(device, nullptr) {
    SetNodeType(type);
  }
  bool SaveFolderToDisk(unsigned char kind, unsigned char overwrite, unsigned char move) override {
    saves.push_back({kind, overwrite, move});
    return true;
  }
  std::vector<std::array<unsigned char, 3>> saves;
};

TEST_F(MemoryTree, MemoryDroppedOnADiskIsSavedThereAndDiskEntriesOfThisUnitOnly) {
  Open();
  RecordingDiskFolder folder(device, eNodeExtFolder), drive(device, eNodeExtDrive), file(device, eNodeExtFile);
  RecordingDiskFolder otherUnit(nullptr, eNodeExtFile);
  DropData drop;
  drop.mpTarget = &folder;
  drop.mMove = 1;
  drop.mFlag = 1;
  Memory()->OnDropped(&drop);
  drop.mpTarget = &file;  // not a folder: nothing
  Memory()->OnDropped(&drop);
  drop.mpTarget = &drive;
  drop.mMove = 0;
  Memory()->OnDropped(&drop);
  ASSERT_EQ(folder.saves.size(), 1u);
  EXPECT_EQ(folder.saves[0], (std::array<unsigned char, 3>{0, 1, 1}));
  ASSERT_EQ(drive.saves.size(), 1u);
  EXPECT_EQ(drive.saves[0], (std::array<unsigned char, 3>{0, 1, 0}));
  EXPECT_TRUE(file.saves.empty());
  EXPECT_EQ(ui.host.statusTexts.back(), "Saving memory");

  EXPECT_EQ(Memory()->CanAcceptNodeDrop(&file, eDropOnBrowser), 1);
  EXPECT_EQ(Memory()->CanAcceptNodeDrop(&otherUnit, eDropOnBrowser), 0);
  EXPECT_EQ(Memory()->CanAcceptNodeDrop(Child(Folder("Samples"), "Kick"), eDropOnBrowser), 0);
  Memory()->Expand(0);
  EXPECT_EQ(Memory()->CanAcceptNodeDrop(&file, eDropOnBrowser), 0);
}

TEST_F(MemoryTree, UntagAndDeleteTaggedGoToEachFolder) {
  for (auto& it : unit.mFolders[0x14]) it.tagged = true;
  Open();
  EXPECT_TRUE(Child(Folder("Programs"), "Piano")->IsTagged());
  Memory()->OnMenuCommand(7);  // Untag all Items: the unit untags and the folders are read again
  EXPECT_FALSE(Child(Folder("Programs"), "Piano")->IsTagged());
  EXPECT_FALSE(unit.mFolders[0x14][0].tagged);

  // Tagging an item tells the unit by the item's handle.
  Child(Folder("Samples"), "Hat")->SetTagged(1);
  EXPECT_TRUE(unit.mFolders[0x1C][2].tagged);
  ui.host.okCancelAnswers = {true};
  Memory()->OnMenuCommand(8);  // Delete Tagged Items, confirmed
  EXPECT_EQ(unit.mFolders[0x1C].size(), 3u);
  ui.host.okCancelAnswers = {false};
  const size_t before = unit.mFrames.size();
  Memory()->OnMenuCommand(1);  // Delete All, not confirmed: nothing is sent
  EXPECT_EQ(unit.mFrames.size(), before);
}

}  // namespace
}  // namespace w26test
