// The memory tree of an older-family unit against the fake unit: the Memory node and its five
// folders, the items they list by count and index, refreshes after the unit's lists changed,
// the index shifts of deletions, the current items, the folder menus, and a demo unit.
#include <gtest/gtest.h>

#include <cstring>

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QWidget>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "model/CFolderNode.h"
#include "framework/CHub.h"
#include "framework/CInternalMsg.h"
#include "model/CK34Device.h"
#include "model/CMemMidiFolder.h"
#include "model/CMemMltFolder.h"
#include "model/CMemPrgFolder.h"
#include "model/CMemRootNode.h"
#include "model/CMemSceneFolder.h"
#include "model/CMemSmpFolder.h"
#include "model/CMidiFile.h"
#include "model/CMulti.h"
#include "framework/COSConnect.h"
#include "model/CProgram.h"
#include "model/CSample.h"
#include "model/CSetList.h"
#include "protocol/CUSBConnect.h"
#include "framework/CVelmoException.h"
#include "FakeK34Unit.h"
#include "platform/Profile.h"
#include "platform/UsbTransport.h"
#include "FakeHost.h"
#include "K34UnitFixture.h"
#include "HexBytes.h"

using namespace k34;
using velmo::test::FakeK34Unit;
using Bytes = FakeK34Unit::Bytes;

namespace {

using velmo::test::Hex;
Bytes Req(const std::string& body) { return velmo::test::OlderRequest(Hex(body)); }

// What the hub asked of the shell.
std::vector<std::pair<e_VelmoAppCallBackMsg, void*>> gCallbacks;

uint32_t HubCallback(e_VelmoAppCallBackMsg code, void* arg, void*) {
  if (velmo::test::LoadK34Plugin(code, arg)) return 0;
  if (code != eCBTreeChanged && code != eCBRefreshView && code != eCBNodeDeleted) gCallbacks.emplace_back(code, arg);
  return 0;
}

std::vector<std::string> Names(CNode* folder) {
  std::vector<std::string> names;
  for (CNode* n = folder ? folder->GetChild() : nullptr; n; n = n->GetSibling()) names.push_back(n->GetName());
  return names;
}

template <class T>
std::vector<unsigned> Indexes(CNode* folder) {
  std::vector<unsigned> out;
  for (CNode* n = folder->GetChild(); n; n = n->GetSibling())
    if (auto* item = dynamic_cast<T*>(n)) out.push_back(item->GetIndex());
  return out;
}

class K34Memory : public velmo::test::K34UnitFixture {
 protected:
  void SetUp() override {
    gCallbacks.clear();
    StartHub(&HubCallback);
    unit.mPrograms = {{"Piano", 2, -1}, {"Bass", 1, -1}};
    unit.mMultis = {{"Live", 4, -1}, {"Studio", 8, -1}};
    unit.mSamples = {"Kick", "Snare", "Hat"};
    unit.mScenes = {"Intro"};
    unit.mMidiFiles = {"Song1", "Song2"};
    unit.mSetLists = {"Gig"};
  }
  void TearDown() override { StopHub(); }
  CMemRootNode* Root() { return dynamic_cast<CMemRootNode*>(dev->GetChild()); }
  template <class T>
  T* Folder(e_VelmoNodeType type) {
    return dynamic_cast<T*>(CNode::FindFirstNode(type, Root()->GetChild()));
  }
  CMemPrgFolder* Programs() { return Folder<CMemPrgFolder>(eNodeProgramsFolder); }
  CMemMltFolder* Multis() { return Folder<CMemMltFolder>(eNodeMultisFolder); }
  CMemSmpFolder* Samples() { return Folder<CMemSmpFolder>(eNodeSamplesFolder); }
  CMemMidiFolder* Midi() { return Folder<CMemMidiFolder>(eNodeMidiFilesFolder); }
  CMemSceneFolder* Scenes() { return Folder<CMemSceneFolder>(eNodeScenesFolder); }
  size_t Sent() const { return unit.SysExFrames().size(); }
  std::vector<Bytes> SentSince(size_t from) const {
    const auto all = unit.SysExFrames();
    return std::vector<Bytes>(all.begin() + static_cast<long>(from), all.end());
  }
};

// ---- Expanding Memory ----

TEST_F(K34Memory, ExpandingMemoryMakesTheFiveFoldersOnceAndListsEveryItem) {
  ASSERT_TRUE(dev->Expand(1));
  CMemRootNode* root = Root();
  ASSERT_NE(root, nullptr);
  EXPECT_EQ(root->GetName(), "Memory");
  EXPECT_EQ(root->GetIconID(0), 142u);
  EXPECT_EQ(Names(root), (std::vector<std::string>{"Multis", "Programs", "Samples", "MIDI Files", "Scenes"}));
  // The samples are read first, so that what follows can name them.
  EXPECT_EQ(unit.SysExFrames().front(), Req("0E 10"));

  EXPECT_EQ(Names(Multis()), (std::vector<std::string>{"Live", "Studio"}));
  EXPECT_EQ(Names(Programs()), (std::vector<std::string>{"Piano", "Bass"}));
  EXPECT_EQ(Names(Samples()), (std::vector<std::string>{"Kick", "Snare", "Hat"}));
  EXPECT_EQ(Names(Midi()), (std::vector<std::string>{"Gig", "Song1", "Song2"}));
  EXPECT_EQ(Names(Scenes()), (std::vector<std::string>{"Intro"}));
  EXPECT_EQ(Indexes<CSample>(Samples()), (std::vector<unsigned>{0, 1, 2}));
  EXPECT_EQ(Indexes<CSetList>(Midi()), (std::vector<unsigned>{0}));
  EXPECT_EQ(Indexes<CMidiFile>(Midi()), (std::vector<unsigned>{0, 1}));
  // Items carry their node types and icons; the folders are shown collapsed.
  EXPECT_EQ(Programs()->GetChild()->GetNodeType(), eNodeProgram);
  EXPECT_EQ(Programs()->GetChild()->GetIconID(0), 10014u);
  EXPECT_EQ(Midi()->GetChild()->GetIconID(0), 10036u);
  EXPECT_FALSE(Programs()->IsExpanded());
  EXPECT_EQ(Programs()->GetQuickSortMode(), 1);
  // The list columns of the Memory node.
  const char* columns[] = {"3", "2", "2", "50%", "75%", ""};
  for (unsigned short c = 0; c < 6; ++c) EXPECT_EQ(root->GetDataString(c), columns[c]) << c;
  EXPECT_EQ(root->GetDataString(1000), "-");

  // Expanding again, or collapsing and expanding, makes nothing new.
  const size_t sent = Sent();
  CNode* firstFolder = root->GetChild();
  EXPECT_FALSE(root->Expand(1));
  EXPECT_FALSE(root->Expand(0));
  EXPECT_FALSE(root->Expand(1));
  EXPECT_EQ(root->GetChild(), firstFolder);
  EXPECT_EQ(Names(root).size(), 5u);
  EXPECT_EQ(Sent(), sent);
}

// The folders show in one fixed order (multis, programs, samples, MIDI files, scenes) whatever
// the order and the way the unit answers them: counts refused at first and read later,
// changes reported in another order, a unit that restarted.
TEST_F(K34Memory, FoldersShowInOneOrderWhateverTheUnitAnswers) {
  const std::vector<std::string> order{"Multis", "Programs", "Samples", "MIDI Files", "Scenes"};
  unit.Script(0x0E, 0x10, {FakeK34Unit::ErrorReply(0x0E, 0x10, 1)});  // the samples' count, read first
  unit.Script(0x16, 0x10, {FakeK34Unit::ErrorReply(0x16, 0x10, 1)});  // the MIDI files' count
  dev->Expand(1);
  EXPECT_EQ(Names(Root()), order);
  EXPECT_TRUE(Names(Samples()).empty());
  EXPECT_EQ(Names(Midi()), (std::vector<std::string>{"Gig"}));  // the set list alone

  // The unit reports its lists changed, the MIDI files and scenes before the samples.
  unit.mPollWords = {CK34Device::kChangeMidiFiles | CK34Device::kChangeScenes, CK34Device::kChangeSamples, 0};
  for (int i = 0; i < 3; ++i) dev->CheckRefresh();
  dev->OnIdle();
  EXPECT_EQ(Names(Root()), order);
  EXPECT_EQ(Names(Samples()), (std::vector<std::string>{"Kick", "Snare", "Hat"}));
  EXPECT_EQ(Names(Midi()), (std::vector<std::string>{"Gig", "Song1", "Song2"}));
  unit.mPollWords = {CK34Device::kChangeRestarted, 0};
  for (int i = 0; i < 2; ++i) dev->CheckRefresh();
  Root()->OnMenuCommand(0);  // Refresh
  EXPECT_EQ(Names(Root()), order);
}

TEST_F(K34Memory, MemoryMenuAndColumnsBeforeAnything) {
  auto* root = new CMemRootNode(dev);
  dev->AddChild(root);
  EXPECT_EQ(root->GetDataString(3), "0%");
  const char* texts[] = {"Refresh", "Delete All", "Save to PC ...", "Load from PC ...", ""};
  for (unsigned short i = 0; i < 5; ++i) EXPECT_EQ(root->GetMenuItemText(i), texts[i]);
  EXPECT_EQ(root->GetMenuItemFlags(0, 0), 2);
  EXPECT_EQ(root->GetMenuItemFlags(1, 0), 2);
  EXPECT_EQ(root->GetMenuItemFlags(2, 0), 0);
  EXPECT_EQ(root->GetMenuItemFlags(3, 0), 0);
  root->Expand(1);
  EXPECT_EQ(root->GetMenuItemFlags(2, 0), 2);
  EXPECT_EQ(root->GetMenuItemFlags(3, 0), 2);

  // Drop types: node types and four-character codes, some only while expanded.
  struct Case {
    uint32_t type;
    int collapsed, expanded;
  } const cases[] = {{8, 0, 0},
                     {9, 0, 1},
                     {10, 1, 1},
                     {12, 1, 1},
                     {13, 0, 1},
                     {FileTypeCode(".nvp"), 0, 1},
                     {FileTypeCode("SCin"), 0, 1},
                     {FileTypeCode(".wav"), 1, 1},
                     {FileTypeCode("Q7ST"), 1, 1},
                     {FileTypeCode(".Wav"), 0, 0}};
  for (const Case& c : cases) {
    root->Expand(0);
    EXPECT_EQ(root->CanAcceptDropType(c.type), c.collapsed) << c.type;
    root->Expand(1);
    EXPECT_EQ(root->CanAcceptDropType(c.type), c.expanded) << c.type;
  }
  // The file dialog's list: the label, its patterns, and the empty text that ends the list.
  const char* filter = root->GetLoadFilterStr();
  EXPECT_STREQ(filter, "K34 Files (*.nvm;*.nvp;*.wav)");
  filter += std::strlen(filter) + 1;
  EXPECT_STREQ(filter, "*.nvm;*.nvp;*.wav");
  EXPECT_STREQ(filter + std::strlen(filter) + 1, "");

  // "Load from PC ..." asks the shell to pick files for this node, with overwrite asking on.
  CHub::mpOSConnect->SetAbortOpFlag(1);
  root->OnMenuCommand(3);
  EXPECT_FALSE(CHub::mpOSConnect->GetAbortOpFlag());
  ASSERT_FALSE(gCallbacks.empty());
  EXPECT_EQ(gCallbacks.back().first, eCBLoadFilesToDevice);
  EXPECT_EQ(gCallbacks.back().second, root);
}

TEST_F(K34Memory, DeleteAllOfTheMemoryAsksFirst) {
  dev->Expand(1);
  const size_t sent = Sent();
  host.okCancelAnswer = false;
  Root()->OnMenuCommand(1);
  EXPECT_EQ(Sent(), sent);
  ASSERT_EQ(host.questions.size(), 1u);
  EXPECT_EQ(host.questions[0], "Are you sure you want to do this ?");
  host.okCancelAnswer = true;
  Root()->OnMenuCommand(1);
  EXPECT_EQ(SentSince(sent), (std::vector<Bytes>{Req("02 32")}));
  // The nodes stay until the folders are updated.
  EXPECT_EQ(Names(Programs()).size(), 2u);
}

// ---- Refresh ----

TEST_F(K34Memory, RefreshKeepsSurvivingNodesAndFollowsTheUnitsLists) {
  dev->Expand(1);
  CNode* bass = Programs()->GetChildItemByName("Bass");
  CNode* studio = Multis()->GetChildItemByName("Studio");
  ASSERT_TRUE(bass && studio);
  bass->SetTagged(1);

  // Piano goes, Organ comes, a multi is renamed at the same place, a sample is added.
  unit.mPrograms = {{"Bass", 1, -1}, {"Organ", 1, -1}};
  unit.mMultis = {{"Live2", 4, -1}, {"Studio", 8, -1}};
  unit.mSamples.push_back("Clap");
  Root()->OnMenuCommand(0);  // Refresh: the counts, then every folder with a full sync

  EXPECT_EQ(Names(Programs()), (std::vector<std::string>{"Bass", "Organ"}));
  EXPECT_EQ(Programs()->GetChild(), bass);
  EXPECT_TRUE(bass->IsTagged());
  EXPECT_EQ(Indexes<CProgram>(Programs()), (std::vector<unsigned>{0, 1}));
  EXPECT_EQ(Names(Multis()), (std::vector<std::string>{"Live2", "Studio"}));
  EXPECT_EQ(Multis()->GetChild()->GetSibling(), studio);
  EXPECT_EQ(Names(Samples()), (std::vector<std::string>{"Kick", "Snare", "Hat", "Clap"}));
  EXPECT_EQ(Root()->GetDataString(0), "4");
}

TEST_F(K34Memory, ChangePollUpdatesOnlyTheReportedFolder) {
  dev->Expand(1);
  unit.mScenes = {"Intro", "Verse"};
  unit.mSamples = {"Kick"};
  unit.mPollWords = {CK34Device::kChangeScenes, 0};
  dev->CheckRefresh();
  dev->CheckRefresh();
  dev->OnIdle();
  EXPECT_EQ(Names(Scenes()), (std::vector<std::string>{"Intro", "Verse"}));
  EXPECT_EQ(Names(Samples()).size(), 3u);  // not reported: not read
}

TEST_F(K34Memory, DuplicateNamesAreMatchedOneEachInOrder) {
  unit.mSamples = {"Loop", "Loop", "Hit"};
  dev->Expand(1);
  CNode* first = Samples()->GetChild();
  CNode* second = first->GetSibling();
  unit.mSamples = {"Hit", "Loop"};
  Samples()->UpdateFolder(false);
  EXPECT_EQ(Names(Samples()), (std::vector<std::string>{"Hit", "Loop"}));
  EXPECT_EQ(Samples()->GetChild()->GetSibling(), first);
  EXPECT_EQ(Indexes<CSample>(Samples()), (std::vector<unsigned>{0, 1}));
  (void)second;  // deleted with the update

  unit.mSamples.clear();
  Samples()->UpdateFolder(false);
  EXPECT_EQ(Samples()->GetChild(), nullptr);
}

// A unit that fails a name request in the middle of an update leaves the folder as it was.
TEST_F(K34Memory, FailedNameRequestLeavesTheFolderUntouched) {
  dev->Expand(1);
  CNode* piano = Programs()->GetChild();
  unit.mPrograms = {{"Piano", 2, -1}, {"Bass", 1, -1}, {"New", 1, -1}};
  unit.Script(0x0A, 0x13, {FakeK34Unit::Reply('R', 0x0A, 0x13, {'P', 'i', 'a', 'n', 'o', 0})});
  unit.Script(0x0A, 0x13, {FakeK34Unit::ErrorReply(0x0A, 0x13, 4)});
  try {
    Programs()->UpdateFolder(false);
    FAIL() << "no exception";
  } catch (CVelmoException& e) {
    EXPECT_EQ(e.GetCode(), eNVErrUnexpectedMessage);
  }
  EXPECT_EQ(Names(Programs()), (std::vector<std::string>{"Piano", "Bass"}));
  EXPECT_EQ(Programs()->GetChild(), piano);

  // A program the unit cannot select gives no name: not another program's.
  unit.Script(0x0A, 0x06, {FakeK34Unit::ErrorReply(0x0A, 0x06, 4)});
  EXPECT_THROW(Programs()->GetIndexedFolderItemName(1), CVelmoException);
}

// A count the unit cannot back with names (the largest 14-bit count here) changes nothing:
// no node is made before every name has been read.
TEST_F(K34Memory, CountWithoutItemsBehindItChangesNothing) {
  dev->Expand(1);
  CNode* kick = Samples()->GetChild();
  const unsigned long nodes = CNode::nodeCount;
  unit.Script(0x0E, 0x10, {FakeK34Unit::Reply('R', 0x0E, 0x10, {0x7F, 0x7F})});
  EXPECT_THROW(Samples()->UpdateFolder(false), CVelmoException);
  EXPECT_EQ(CNode::nodeCount, nodes);
  EXPECT_EQ(Samples()->GetChild(), kick);
  EXPECT_EQ(Names(Samples()), (std::vector<std::string>{"Kick", "Snare", "Hat"}));
}

// Count replies that do not hold a count make no items.
TEST_F(K34Memory, CountRepliesWithoutTheirValueMakeNothing) {
  unit.Script(0x0E, 0x10, {FakeK34Unit::Reply('R', 0x0E, 0x10, {0x05})});
  unit.Script(0x0C, 0x40, {FakeK34Unit::ErrorReply(0x0C, 0x40, 3)});
  dev->Expand(1);
  EXPECT_EQ(Samples()->GetChild(), nullptr);
  EXPECT_EQ(Multis()->GetChild(), nullptr);
  EXPECT_EQ(Samples()->GetMenuItemFlags(1, 0), 0);
  EXPECT_EQ(Multis()->GetMenuItemFlags(2, 0), 0);
  EXPECT_EQ(Multis()->GetMenuItemFlags(3, 0), 2);
}

// ---- Deleting ----

TEST_F(K34Memory, DeletingMovesTheFollowingIndexesDown) {
  unit.mPrograms = {{"P0", 1, -1}, {"P1", 1, -1}, {"P2", 1, -1}, {"P3", 1, -1}, {"P4", 1, -1}};
  dev->Expand(1);
  CMemPrgFolder* programs = Programs();
  auto* p1 = dynamic_cast<CProgram*>(programs->GetChildItemByName("P1"));
  auto* p3 = dynamic_cast<CProgram*>(programs->GetChildItemByName("P3"));
  ASSERT_TRUE(p1 && p3);

  size_t from = Sent();
  EXPECT_TRUE(p1->DeleteDeviceItem());
  EXPECT_EQ(SentSince(from), (std::vector<Bytes>{Req("0A 06 00 01"), Req("0A 08")}));
  EXPECT_EQ(Indexes<CProgram>(programs), (std::vector<unsigned>{0, kNoItemIndex, 1, 2, 3}));
  // The next delete addresses P3 by its new number.
  from = Sent();
  EXPECT_TRUE(p3->DeleteDeviceItem());
  EXPECT_EQ(SentSince(from)[0], Req("0A 06 00 02"));
  ASSERT_EQ(unit.mPrograms.size(), 3u);
  EXPECT_EQ(unit.mPrograms[0].name, "P0");
  EXPECT_EQ(unit.mPrograms[1].name, "P2");
  EXPECT_EQ(unit.mPrograms[2].name, "P4");
  // A node already deleted on the unit sends nothing more (its number now names another).
  from = Sent();
  EXPECT_FALSE(p1->DeleteDeviceItem());
  EXPECT_EQ(Sent(), from);
  // A select the unit refuses deletes nothing.
  unit.Script(0x0A, 0x06, {FakeK34Unit::ErrorReply(0x0A, 0x06, 4)});
  CNode* p0 = programs->GetChild();
  EXPECT_FALSE(p0->DeleteDeviceItem());
  EXPECT_EQ(unit.mPrograms.size(), 3u);

  // The update after the deletions shows the unit's list with fresh numbers.
  programs->UpdateFolder(false);
  EXPECT_EQ(Names(programs), (std::vector<std::string>{"P0", "P2", "P4"}));
  EXPECT_EQ(Indexes<CProgram>(programs), (std::vector<unsigned>{0, 1, 2}));
}

TEST_F(K34Memory, DeleteAllDeletesEveryItemInOrder) {
  dev->Expand(1);
  host.statusTexts.clear();
  Samples()->OnMenuCommand(1);
  EXPECT_TRUE(unit.mSamples.empty());
  const std::vector<std::string> status(host.statusTexts.begin(), host.statusTexts.begin() + 3);
  EXPECT_EQ(status,
            (std::vector<std::string>{"Deleting sample : Kick", "Deleting sample : Snare", "Deleting sample : Hat"}));
  Multis()->OnMenuCommand(1);
  EXPECT_TRUE(unit.mMultis.empty());
  Scenes()->OnMenuCommand(1);
  EXPECT_TRUE(unit.mScenes.empty());
  // Declined: nothing is sent.
  host.okCancelAnswer = false;
  const size_t sent = Sent();
  Programs()->OnMenuCommand(1);
  EXPECT_EQ(Sent(), sent);
  EXPECT_EQ(unit.mPrograms.size(), 2u);
}

// Set lists and MIDI files share a folder but are numbered apart: deleting one kind leaves
// the other's numbers alone.
TEST_F(K34Memory, MidiFolderNumbersSetListsAndMidiFilesApart) {
  unit.mSetLists = {"GigA", "GigB"};
  unit.mMidiFiles = {"Song1", "Song2", "Song3"};
  dev->Expand(1);
  CMemMidiFolder* midi = Midi();
  ASSERT_EQ(Names(midi), (std::vector<std::string>{"GigA", "GigB", "Song1", "Song2", "Song3"}));
  auto* gigA = dynamic_cast<CSetList*>(midi->GetChild());
  ASSERT_NE(gigA, nullptr);
  size_t from = Sent();
  EXPECT_TRUE(gigA->DeleteDeviceItem());
  EXPECT_EQ(SentSince(from), (std::vector<Bytes>{Req("16 22 00 00")}));
  EXPECT_EQ(Indexes<CSetList>(midi), (std::vector<unsigned>{kNoItemIndex, 0}));
  EXPECT_EQ(Indexes<CMidiFile>(midi), (std::vector<unsigned>{0, 1, 2}));

  // Deleting Song1 moves only the MIDI files after it; then Song3 is still found at 1.
  auto* song1 = dynamic_cast<CMidiFile*>(midi->GetChildItemByName("Song1"));
  auto* song3 = dynamic_cast<CMidiFile*>(midi->GetChildItemByName("Song3"));
  EXPECT_TRUE(song1->DeleteDeviceItem());
  EXPECT_TRUE(song3->DeleteDeviceItem());
  EXPECT_EQ(unit.mMidiFiles, (std::vector<std::string>{"Song2"}));
  EXPECT_EQ(unit.mSetLists, (std::vector<std::string>{"GigB"}));
}

TEST_F(K34Memory, MidiFolderWithOnlySetListsKeepsThemAcrossUpdates) {
  unit.mMidiFiles.clear();
  unit.mSetLists = {"Gig"};
  dev->Expand(1);
  EXPECT_EQ(Names(Midi()), (std::vector<std::string>{"Gig"}));
  // Delete All and Save are about MIDI files: none here.
  EXPECT_EQ(Midi()->GetMenuItemFlags(1, 0), 0);
  EXPECT_EQ(Midi()->GetMenuItemFlags(2, 0), 0);
  Midi()->UpdateFolder(false);
  EXPECT_EQ(Names(Midi()), (std::vector<std::string>{"Gig"}));
  EXPECT_FALSE(Midi()->IsExpanded());
  unit.mSetLists.push_back("Tour");
  unit.mMidiFiles = {"Song"};
  Midi()->UpdateFolder(false);
  EXPECT_EQ(Names(Midi()), (std::vector<std::string>{"Gig", "Tour", "Song"}));
}

// ---- Current items ----

TEST_F(K34Memory, CurrentMultiAndProgramFollowThePlayMode) {
  unit.mCurrentMulti = 1;
  unit.mPlayMode = 0;
  dev->Expand(1);
  auto* live = dynamic_cast<CMulti*>(Multis()->GetChild());
  auto* studio = dynamic_cast<CMulti*>(live->GetSibling());
  EXPECT_EQ(Multis()->GetCurrentMulti(), studio);
  EXPECT_TRUE(studio->IsActive());
  EXPECT_FALSE(live->IsActive());

  // Program mode: no multi is active; program 0 becomes current.
  unit.mPlayMode = 1;
  unit.mCurrentProgram = 0;
  dev->CheckCurrents();
  EXPECT_EQ(Multis()->GetCurrentMulti(), nullptr);
  EXPECT_FALSE(studio->IsActive());
  auto* piano = dynamic_cast<CProgram*>(Programs()->GetChild());
  EXPECT_EQ(Programs()->GetCurrentProgram(), piano);
  EXPECT_TRUE(piano->IsCurrent());

  // A current-program request without an answer changes nothing.
  unit.Script(0x0A, 0x12, {FakeK34Unit::ErrorReply(0x0A, 0x12, 3)});
  Programs()->SyncCurrentProgram();
  EXPECT_EQ(Programs()->GetCurrentProgram(), piano);

  // A current node that goes is forgotten.
  unit.mPlayMode = 0;
  Multis()->SetCurrentMulti(0);
  EXPECT_EQ(Multis()->GetCurrentMulti(), live);
  live->Delete(1);
  EXPECT_EQ(Multis()->GetCurrentMulti(), nullptr);
  piano->Delete(1);
  EXPECT_EQ(Programs()->GetCurrentProgram(), nullptr);
}

// ---- Folder menus ----

TEST_F(K34Memory, SortMenusCheckTheModeAndAskForAResort) {
  dev->Expand(1);
  CMemPrgFolder* programs = Programs();
  EXPECT_EQ(programs->GetMenuItemText(4), "-");
  EXPECT_EQ(programs->GetMenuItemFlags(5, 0), 2);
  EXPECT_EQ(programs->GetMenuItemFlags(6, 0), 3);
  const size_t sent = Sent();
  programs->OnMenuCommand(5);
  EXPECT_EQ(programs->GetQuickSortMode(), 0);
  EXPECT_EQ(programs->GetMenuItemFlags(5, 0), 3);
  ASSERT_FALSE(gCallbacks.empty());
  EXPECT_EQ(gCallbacks.back().first, eCBSortList);
  EXPECT_EQ(gCallbacks.back().second, programs);
  // By index, then by name, then reversed.
  CNode* piano = programs->GetChild();
  CNode* bass = piano->GetSibling();
  EXPECT_LT(piano->QSCompareNodes(bass), 0);
  programs->OnMenuCommand(6);
  EXPECT_GT(piano->QSCompareNodes(bass), 0);

  CMemSmpFolder* samples = Samples();
  const char* texts[] = {"Refresh",
                         "Delete All",
                         "Save to PC ...",
                         "-",
                         "Sort By Index",
                         "Sort Alphabetically",
                         "Sort By Size",
                         "Sort By Sample Rate",
                         ""};
  for (unsigned short i = 0; i < 9; ++i) EXPECT_EQ(samples->GetMenuItemText(i), texts[i]);
  EXPECT_EQ(samples->GetMenuItemFlags(5, 0), 3);
  samples->OnMenuCommand(6);
  EXPECT_EQ(samples->GetQuickSortMode(), 3);
  EXPECT_EQ(samples->GetMenuItemFlags(6, 0), 3);
  samples->OnMenuCommand(7);
  EXPECT_EQ(samples->GetQuickSortMode(), 5);
  EXPECT_EQ(Sent(), sent);  // sorting asks nothing of the unit
}

TEST_F(K34Memory, FolderIconsColumnsAndDropTypes) {
  dev->Expand(1);
  struct Case {
    CNode* folder;
    uint32_t closed, open;
  } const icons[] = {{Multis(), 143, 10013},
                     {Programs(), 145, 10012},
                     {Samples(), 147, 10011},
                     {Midi(), 10016, 10015},
                     {Scenes(), 10018, 10019}};
  for (const Case& c : icons) {
    EXPECT_EQ(c.folder->GetIconID(1), c.closed) << c.folder->GetName();
    EXPECT_EQ(c.folder->GetIconID(2), c.open) << c.folder->GetName();
    EXPECT_EQ(c.folder->GetCapabilityBits(), 0x10B4u);
    EXPECT_TRUE(c.folder->IsFolder());
  }
  EXPECT_EQ(Multis()->GetDataHeaders(1), "Prog Num");
  EXPECT_EQ(Programs()->GetDataHeaders(0), "Keygroups");
  EXPECT_EQ(Samples()->GetDataHeaders(6), "Type");
  EXPECT_EQ(Samples()->GetDataHeaders(7), "");
  EXPECT_TRUE(Multis()->CanAcceptDropType(FileTypeCode("K34M")));
  EXPECT_FALSE(Multis()->CanAcceptDropType(FileTypeCode(".nvp")));
  EXPECT_TRUE(Programs()->CanAcceptDropType(FileTypeCode(".qxp")));
  EXPECT_TRUE(Midi()->CanAcceptDropType(FileTypeCode(".SET")));
  EXPECT_TRUE(Scenes()->CanAcceptDropType(FileTypeCode("Q7SC")));
  EXPECT_TRUE(Samples()->CanAcceptDropType(FileTypeCode("AIFC")));
  EXPECT_EQ(Multis()->GetDefaultMenuItem(), 3);
  EXPECT_EQ(Programs()->GetDefaultMenuItem(), 3);
}

TEST_F(K34Memory, FolderChangesAreBroadcastToTheUnitsNodes) {
  dev->Expand(1);
  struct Listener : CK34Device {
    explicit Listener(CK34Device* master) : CK34Device(master) {}
    uchar OnBroadcastMessage(CInternalMsg* msg) override {
      types.push_back(msg->GetType());
      return 1;
    }
    std::vector<uint32_t> types;
  };
  auto* listener = new Listener(dev);
  Samples()->AddChild(listener);        // below the samples folder: reached only if it passes them on
  unit.mSamples.push_back("Listener");  // keeps the listener's name in the list
  listener->SetName("Listener");
  Samples()->UpdateFolder(false);
  Programs()->UpdateFolder(false);
  EXPECT_EQ(listener->types, (std::vector<uint32_t>{eIntMsgSampleListChanged, eIntMsgProgramListChanged}));
}

// ---- Creating items ----

TEST_F(K34Memory, CreateMultiProposesAFreeNameAndSendsTheChoice) {
  unit.mMultis = {{"new multi  1", 1, -1}};
  dev->Expand(1);
  EXPECT_EQ(Multis()->ProposeMultiName(), "New Multi  2");
  QTimer::singleShot(0, [] {
    auto* dlg = QApplication::activeModalWidget();
    ASSERT_NE(dlg, nullptr);
    EXPECT_EQ(dlg->findChild<QLineEdit*>("name")->text(), "New Multi  2");
    EXPECT_TRUE(dlg->findChild<QRadioButton*>("parts32")->isChecked());
    dlg->findChild<QLineEdit*>("name")->setText("Band");
    dlg->findChild<QRadioButton*>("parts64")->click();
    dlg->findChild<QPushButton*>("ok")->click();
  });
  const size_t from = Sent();
  Multis()->OnMenuCommand(3);
  EXPECT_EQ(SentSince(from), (std::vector<Bytes>{Req("0C 01 01"), Req("0C 02 42 61 6E 64 00")}));
  ASSERT_EQ(unit.mMultis.size(), 2u);
  EXPECT_EQ(unit.mMultis[1].name, "Band");

  // Cancelled: nothing is sent.
  QTimer::singleShot(0, [] { QApplication::activeModalWidget()->findChild<QPushButton*>("cancel")->click(); });
  const size_t again = Sent();
  Multis()->OnMenuCommand(3);
  EXPECT_EQ(Sent(), again);
}

TEST_F(K34Memory, CreateProgramSendsNameAndKeygroups) {
  dev->Expand(1);
  // The number's last digit is the 14th character; longer numbers eat into the blanks.
  EXPECT_EQ(Programs()->ProposeProgramName(), "New Program  1");
  QTimer::singleShot(0, [] {
    auto* dlg = QApplication::activeModalWidget();
    ASSERT_NE(dlg, nullptr);
    dlg->findChild<QLineEdit*>("name")->setText("Pad");
    dlg->findChild<QLineEdit*>("keygroups")->setText("12");
    dlg->findChild<QPushButton*>("ok")->click();
  });
  const size_t from = Sent();
  Programs()->OnMenuCommand(3);
  EXPECT_EQ(SentSince(from), (std::vector<Bytes>{Req("0A 03 0C 50 61 64 00")}));
  ASSERT_EQ(unit.mPrograms.size(), 3u);
  EXPECT_EQ(unit.mPrograms[2].keygroups, 12);
}

TEST_F(K34Memory, ProposedNamesSkipTakenOnesIgnoringCase) {
  dev->Expand(1);
  auto* programs = Programs();
  for (int n = 1; n <= 11; ++n) {
    auto* p = new CProgram(dev);
    char name[32];
    std::snprintf(name, sizeof name, "NEW PROGRAM %2d", n);
    p->SetName(name);
    programs->AddChild(p);
  }
  EXPECT_EQ(programs->ProposeProgramName(), "New Program 12");
}

// ---- A demo unit ----

TEST(K34MemoryDemo, DemoUnitListsItsCannedItems) {
  FakeHost host{FakeHost::kNoWatcher};
  COSConnect::SetHost(&host);
  velmo::FakeUsbTransport none;
  velmo::SetUsbTransport(&none);
  velmo::Profile::App().Remove("options", "Run Demos");
  CHub::newDevID = 0;
  {
    CHub hub(&HubCallback, nullptr);
    hub.EnumerateDevices();
    auto* demo = dynamic_cast<CK34Device*>(hub.GetChild());
    ASSERT_NE(demo, nullptr);
    ASSERT_TRUE(demo->IsDemoMode());
    demo->Expand(1);
    auto* root = dynamic_cast<CMemRootNode*>(demo->GetChild());
    ASSERT_NE(root, nullptr);
    auto folder = [&](e_VelmoNodeType type) { return CNode::FindFirstNode(type, root->GetChild()); };
    EXPECT_EQ(Names(folder(eNodeMultisFolder)), (std::vector<std::string>{"Demo Multi"}));
    EXPECT_EQ(Names(folder(eNodeProgramsFolder)), (std::vector<std::string>{"Demo Program"}));
    EXPECT_EQ(Names(folder(eNodeSamplesFolder)), (std::vector<std::string>{"Demo Sample"}));
    EXPECT_TRUE(Names(folder(eNodeMidiFilesFolder)).empty());
    EXPECT_TRUE(Names(folder(eNodeScenesFolder)).empty());
    EXPECT_EQ(root->GetDataString(2), "1");
    // A refresh of every folder keeps the same items.
    CNode* program = folder(eNodeProgramsFolder)->GetChild();
    root->OnMenuCommand(0);
    EXPECT_EQ(folder(eNodeProgramsFolder)->GetChild(), program);
    EXPECT_EQ(Names(folder(eNodeSamplesFolder)), (std::vector<std::string>{"Demo Sample"}));
  }
  velmo::SetUsbTransport(nullptr);
  COSConnect::SetHost(nullptr);
}

}  // namespace
