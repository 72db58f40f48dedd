// A newer-family unit's disks end to end: the device's disk scan makes the drive nodes, drives
// and folders are opened on the unit and listed, folders are navigated and read again; every
// disk frame is compared byte for byte.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "DiskFixture.h"

namespace {

using namespace w26disktest;

TEST_F(Disks, ScanListsTheDrivesAndSelectsEachOnce) {
  ASSERT_NE(Start(), nullptr);
  const size_t from = Mark();
  device->Expand(1);
  EXPECT_EQ(Names(device), (std::vector<std::string>{"Memory", "Hard Disk", "Zip"}));
  EXPECT_EQ(DiskFrames(from),
            (std::vector<Bytes>{Disk(0x04), Disk(0x05), Disk(0x02, Handle(1)), Disk(0x02, Handle(2))}));
  auto* hd = DriveNode("Hard Disk");
  auto* zip = DriveNode("Zip");
  ASSERT_TRUE(hd && zip);
  EXPECT_EQ(hd->GetDriveType(), 2u);
  EXPECT_EQ(hd->GetIconID(0), 20031u);
  EXPECT_EQ(zip->GetIconID(0), 20035u);
  EXPECT_EQ(zip->GetDriveId(), 5);
  EXPECT_EQ(zip->GetFormat(), 2u);
  EXPECT_TRUE(zip->IsReady());
  EXPECT_EQ(device->GetSelectedDrive(), zip);
  EXPECT_EQ(hd->GetDeviceNode(), device);
}

TEST_F(Disks, DriveAndFolderAreOpenedAndListed) {
  Open();
  auto* hd = DriveNode("Hard Disk");
  ASSERT_NE(hd, nullptr);
  size_t from = Mark();
  EXPECT_EQ(hd->Expand(1), 1);
  // The drive was not the selected one: select it, then count and list.
  EXPECT_EQ(DiskFrames(from),
            (std::vector<Bytes>{Disk(0x02, Handle(1)), Disk(0x10), Disk(0x12), Disk(0x20), Disk(0x22)}));
  EXPECT_EQ(Names(hd), (std::vector<std::string>{"Drums", "Piano.nvp", "Kick.wav"}));
  EXPECT_EQ(hd->GetFolderCount(), 1);
  EXPECT_EQ(hd->GetFileCount(), 2);
  auto* piano = dynamic_cast<w26::CExtFile*>(Child(hd, "Piano.nvp"));
  ASSERT_NE(piano, nullptr);
  EXPECT_EQ(piano->GetSize(), 40000u);
  EXPECT_EQ(piano->GetDataString(0), "39.06 Kb");
  // The program kinds are the capital extensions the unit writes: "Piano.nvp" is none.
  EXPECT_FALSE(piano->IsProgramKind());
  EXPECT_EQ(piano->GetHandle(), 0);
  EXPECT_EQ(dynamic_cast<w26::CExtFile*>(Child(hd, "Kick.wav"))->GetHandle(), 1);
  EXPECT_TRUE(hd->IsExpanded());

  // A folder below the current drive: test the drive, open its top folder, then the folder.
  auto* drums = FolderNode(hd, "Drums");
  ASSERT_NE(drums, nullptr);
  from = Mark();
  EXPECT_EQ(drums->Expand(1), 1);
  EXPECT_EQ(DiskFrames(from), (std::vector<Bytes>{Disk(0x03, Handle(1)), OpenFrame(""), OpenFrame("Drums"), Disk(0x10),
                                                  Disk(0x20), Disk(0x22)}));
  EXPECT_EQ(Names(drums), (std::vector<std::string>{"Snare.wav", "Hat.wav"}));
  EXPECT_EQ(device->GetCurrentDiskFolder(), drums);

  // Opening the current folder again sends nothing; a listed folder is not listed again.
  from = Mark();
  EXPECT_EQ(drums->OnFolderSelected(), 1);
  EXPECT_EQ(drums->Expand(1), 0);
  EXPECT_TRUE(DiskFrames(from).empty());
  EXPECT_EQ(drums->Expand(0), 0);
  EXPECT_FALSE(drums->IsExpanded());
  EXPECT_EQ(drums->GetIconID(1), 20032u);
  EXPECT_EQ(drums->GetIconID(2), 20033u);
  EXPECT_EQ(drums->GetDataHeaders(0), "File size");

  // Going up: the parent becomes current, so opening it again costs nothing.
  from = Mark();
  EXPECT_EQ(drums->GoToParentFolder(), 1);
  EXPECT_EQ(DiskFrames(from), (std::vector<Bytes>{Disk(0x14)}));
  EXPECT_EQ(device->GetCurrentDiskFolder(), hd);
}

TEST_F(Disks, EmptyFolderIsAskedAgainAtEveryExpand) {
  unit.mDrives[0].root.folders.push_back({"Empty", {}, {}});
  Open();
  auto* hd = DriveNode("Hard Disk");
  hd->Expand(1);
  auto* empty = FolderNode(hd, "Empty");
  ASSERT_NE(empty, nullptr);
  EXPECT_EQ(empty->Expand(1), 1);
  size_t from = Mark();
  EXPECT_EQ(empty->Expand(1), 1);
  EXPECT_EQ(DiskFrames(from), (std::vector<Bytes>{Disk(0x10), Disk(0x20)}));
}

TEST_F(Disks, DeepFolderOnAnotherDriveAndBack) {
  Open();
  auto* zip = DriveNode("Zip");
  auto* hd = DriveNode("Hard Disk");
  zip->Expand(1);
  auto* a = FolderNode(zip, "A");
  a->Expand(1);
  auto* b = FolderNode(a, "B");
  b->Expand(1);
  auto* c = FolderNode(b, "C");
  ASSERT_NE(c, nullptr);
  hd->Expand(1);  // the other drive becomes the selected one
  size_t from = Mark();
  EXPECT_EQ(c->Expand(1), 1);
  EXPECT_EQ(DiskFrames(from), (std::vector<Bytes>{Disk(0x02, Handle(2)), OpenFrame("A"), OpenFrame("B"), OpenFrame("C"),
                                                  Disk(0x10), Disk(0x20), Disk(0x22)}));
  EXPECT_EQ(Names(c), (std::vector<std::string>{"deep.wav"}));

  auto* drums = FolderNode(hd, "Drums");
  from = Mark();
  EXPECT_EQ(drums->OnFolderSelected(), 1);
  EXPECT_EQ(DiskFrames(from), (std::vector<Bytes>{Disk(0x02, Handle(1)), OpenFrame("Drums")}));
}

TEST_F(Disks, RefusedOpeningStopsAndForgetsTheCurrentFolder) {
  Open();
  auto* hd = DriveNode("Hard Disk");
  hd->Expand(1);
  auto* drums = FolderNode(hd, "Drums");
  unit.ScriptFor(Op(0x13, {'D'}), Refuse(0x13));
  EXPECT_EQ(drums->Expand(1), 0);
  EXPECT_EQ(device->GetCurrentDiskFolder(), nullptr);
  EXPECT_EQ(drums->GetChild(), nullptr);
  // The next attempt starts again from the drive.
  size_t from = Mark();
  EXPECT_EQ(drums->Expand(1), 1);
  EXPECT_EQ(DiskFrames(from).front(), Disk(0x03, Handle(1)));
  EXPECT_EQ(Names(drums).size(), 2u);

  // A drive the unit refuses to select.
  unit.mAnswerHook = [](const Bytes& f) -> std::optional<Bytes> {
    if (f.size() > 7 && f[2] == 0x5E && f[7] == 0x02) return Reply('E', 0x02, {1, 0});
    return std::nullopt;
  };
  auto* zip = DriveNode("Zip");
  EXPECT_EQ(zip->Expand(1), 0);
  EXPECT_EQ(zip->GetName(), "Select Drive failed");
  EXPECT_FALSE(zip->IsReady());
  EXPECT_EQ(device->GetSelectedDrive(), nullptr);
  EXPECT_EQ(device->GetCurrentDiskFolder(), nullptr);
}

TEST_F(Disks, FolderDeeperThanThirtyTwoLevelsOpensItsOwnPath) {
  DiskFolder deepest{"L40", {}, {{"bottom.wav", 1}}};
  for (int level = 39; level >= 1; --level) deepest = DiskFolder{"L" + std::to_string(level), {deepest}, {}};
  unit.mDrives[0].root.folders.push_back(deepest);
  Open();
  CNode* node = DriveNode("Hard Disk");
  node->Expand(1);
  for (int level = 1; level <= 40; ++level) {
    node = FolderNode(node, "L" + std::to_string(level));
    ASSERT_NE(node, nullptr) << level;
    node->Expand(1);
  }
  EXPECT_EQ(Names(node), (std::vector<std::string>{"bottom.wav"}));
  // From another drive back to the bottom: the drive, then all forty folders, top first.
  DriveNode("Zip")->Expand(1);
  const size_t from = Mark();
  EXPECT_EQ(static_cast<w26::CExtFolder*>(node)->OnFolderSelected(), 1);
  const std::vector<Bytes> frames = DiskFrames(from);
  ASSERT_EQ(frames.size(), 41u);
  EXPECT_EQ(frames[0], Disk(0x02, Handle(1)));
  EXPECT_EQ(frames[1], OpenFrame("L1"));
  EXPECT_EQ(frames[40], OpenFrame("L40"));
}

TEST_F(Disks, LoadAndDeleteFromTheFolderMenu) {
  Open();
  auto* hd = DriveNode("Hard Disk");
  hd->Expand(1);
  auto* drums = FolderNode(hd, "Drums");
  drums->Expand(1);
  CNode* snare = Child(drums, "Snare.wav");
  CNode* hat = Child(drums, "Hat.wav");
  snare->SetSelected(1);
  hat->SetSelected(1);
  hd->Expand(1);  // the drive is current: the files' folder is opened again first
  size_t from = Mark();
  static_cast<w26::CExtNode*>(snare)->OnMenuCommand(w26::CExtFile::kMenuLoad);
  EXPECT_EQ(DiskFrames(from), (std::vector<Bytes>{Disk(0x03, Handle(1)), OpenFrame(""), OpenFrame("Drums"),
                                                  Disk(0x2A, Text("Snare.wav")), Disk(0x2A, Text("Hat.wav"))}));
  EXPECT_EQ(ui.host.statusTexts.back(), "Load Completed");

  // "Delete" answered with Cancel deletes nothing and still reads the folder again.
  ui.host.okCancelAnswers.push_back(false);
  from = Mark();
  static_cast<w26::CExtNode*>(hat)->OnMenuCommand(w26::CExtFile::kMenuDelete);
  const std::vector<Bytes> frames = DiskFrames(from);
  EXPECT_TRUE(std::find(frames.begin(), frames.end(), Disk(0x22)) != frames.end());
  EXPECT_EQ(Names(drums), (std::vector<std::string>{"Snare.wav", "Hat.wav"}));
}

// A file renamed on the disk comes back under its new name from the folder read again, picked
// when it was picked (the views show it selected again), and not picked when it was not.
TEST_F(Disks, RenamedFileComesBackPickedWhenItWas) {
  Open();
  auto* hd = DriveNode("Hard Disk");
  hd->Expand(1);
  const struct {
    const char* file;
    bool picked;
    const char* typed;
    const char* after;
  } cases[] = {{"Kick.wav", true, "Bass Drum", "Bass Drum.wav"}, {"Piano.nvp", false, "Keys", "Keys.nvp"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    CNode* file = Child(hd, c.file);
    ASSERT_NE(file, nullptr);
    file->SetSelected(c.picked ? 1 : 0);
    file->Rename(c.typed);
    CNode* renamed = Child(hd, c.after);
    ASSERT_NE(renamed, nullptr) << "the folder was read again";
    EXPECT_EQ(renamed->IsSelected() != 0, c.picked);
    EXPECT_FALSE(Child(hd, "Drums")->IsSelected());
  }
}

TEST_F(Disks, RefreshKeepsExpandedFoldersAndReadsThemAgain) {
  unit.mDrives[0].root.folders.push_back({"Keys", {{"Old", {}, {}}}, {}});
  unit.mDrives[0].root.folders[0].folders.push_back({"Toms", {}, {{"Tom1.wav", 5}}});
  Open();
  auto* hd = DriveNode("Hard Disk");
  hd->Expand(1);
  FolderNode(hd, "Drums")->Expand(1);
  FolderNode(FolderNode(hd, "Drums"), "Toms")->Expand(1);
  FolderNode(hd, "Keys")->Expand(1);
  FolderNode(FolderNode(hd, "Keys"), "Old")->Expand(1);
  FolderNode(hd, "Drums")->SetSelected(1);

  // Meanwhile on the unit: a new file in Toms, Keys renamed, a file gone from the top.
  unit.mDrives[0].root.folders[0].folders[0].files.push_back({"Tom2.wav", 6});
  unit.mDrives[0].root.folders[1].name = "Piano";
  unit.mDrives[0].root.files.pop_back();

  hd->OnMenuCommand(0);  // Refresh
  EXPECT_EQ(Names(hd), (std::vector<std::string>{"Drums", "Piano", "Piano.nvp"}));
  auto* drums = FolderNode(hd, "Drums");
  ASSERT_NE(drums, nullptr);
  EXPECT_TRUE(drums->IsExpanded());
  EXPECT_TRUE(drums->IsSelected());
  auto* toms = FolderNode(drums, "Toms");
  ASSERT_NE(toms, nullptr);
  EXPECT_TRUE(toms->IsExpanded());
  EXPECT_EQ(Names(toms), (std::vector<std::string>{"Tom1.wav", "Tom2.wav"}));
  // The renamed folder comes back collapsed and unlisted.
  EXPECT_FALSE(FolderNode(hd, "Piano")->IsExpanded());
  EXPECT_EQ(FolderNode(hd, "Piano")->GetChild(), nullptr);
  // The device never keeps a folder that is gone: the current one is a node of the new tree.
  EXPECT_EQ(device->GetCurrentDiskFolder(), toms);
}

TEST_F(Disks, RefreshThatCannotOpenKeepsWhatWasShown) {
  Open();
  auto* hd = DriveNode("Hard Disk");
  hd->Expand(1);
  auto* drums = FolderNode(hd, "Drums");
  drums->Expand(1);
  hd->Expand(1);  // the drive is current again
  unit.ScriptFor(Op(0x13, {'D'}), Refuse(0x13));
  hd->Update(hd, 1);
  // The refresh stopped at Drums: the drive keeps its old children, nothing is lost.
  EXPECT_EQ(FolderNode(hd, "Drums"), drums);
  EXPECT_EQ(Names(drums), (std::vector<std::string>{"Snare.wav", "Hat.wav"}));
  EXPECT_EQ(device->GetCurrentDiskFolder(), nullptr);
}

TEST_F(Disks, CountErrorsNameTheFolderDuringARefresh) {
  Open();
  auto* hd = DriveNode("Hard Disk");
  hd->Expand(1);
  unit.ScriptFor(Op(0x10), Refuse(0x10));
  hd->Update(nullptr, 0);
  EXPECT_EQ(hd->GetName(), "Disk Error 3");
  EXPECT_EQ(Names(hd), (std::vector<std::string>{"Piano.nvp", "Kick.wav"}));
  unit.ScriptFor(Op(0x20), Refuse(0x20));
  hd->Update(nullptr, 0);
  EXPECT_EQ(hd->GetName(), "Disk Error 4");
  EXPECT_EQ(Names(hd), (std::vector<std::string>{"Drums"}));
}

TEST_F(Disks, RescanKeepsDrivesAndTheirFoldersDropsTheGoneOnes) {
  Open();
  auto* hd = DriveNode("Hard Disk");
  auto* zip = DriveNode("Zip");
  hd->Expand(1);
  auto* drums = FolderNode(hd, "Drums");
  drums->Expand(1);
  zip->SetActiveNode(1);
  EXPECT_EQ(device->GetActiveDrive(), zip);
  unit.mDrives[0].name = "Big Disk";
  unit.mDrives[0].format = 4;
  device->DoScanDisks();
  EXPECT_EQ(DriveNode("Big Disk"), hd);
  EXPECT_EQ(hd->GetName(), "Big Disk [Q7710]");
  EXPECT_EQ(FolderNode(hd, "Drums"), drums);
  EXPECT_EQ(device->GetActiveDrive(), zip);
  EXPECT_TRUE(zip->IsActiveNode());
  EXPECT_EQ(device->GetCurrentDiskFolder(), drums);

  // The hard disk goes: its node and everything below it, and the device forgets them.
  unit.mDrives.erase(unit.mDrives.begin());
  device->DoScanDisks();
  EXPECT_EQ(Names(device), (std::vector<std::string>{"Memory", "Zip"}));
  EXPECT_EQ(device->GetCurrentDiskFolder(), nullptr);
  EXPECT_EQ(device->GetActiveDrive(), zip);
  // No drives at all (the count request is refused): no drive nodes, no active drive.
  unit.ScriptFor(Op(0x04), Refuse(0x04));
  device->DoScanDisks();
  EXPECT_EQ(Names(device), (std::vector<std::string>{"Memory"}));
  EXPECT_EQ(device->GetActiveDrive(), nullptr);
  EXPECT_EQ(device->GetSelectedDrive(), nullptr);
}

// Replies from a unit that cannot be trusted: what each listing makes of them.
TEST_F(Disks, ListingsTakeOnlyWhatTheReplyHolds) {
  Open();
  auto* hd = DriveNode("Hard Disk");
  struct Case {
    const char* what;
    Bytes count;  // the folder-count reply's data
    Bytes list;   // the folder-list reply
    std::vector<std::string> folders;
  };
  const std::string longName(200, 'L');
  Bytes longList = Reply('R', 0x12, Text(longName));
  const std::vector<Case> cases = {
      {"dot entries are no subfolders",
       {3, 0},
       Reply('R', 0x12,
             [] {
               Bytes b = Text(".");
               for (uint8_t c : Text("..")) b.push_back(c);
               for (uint8_t c : Text("Real")) b.push_back(c);
               return b;
             }()),
       {"Real"}},
      {"an empty name ends the list",
       {5, 0},
       Reply('R', 0x12,
             [] {
               Bytes b = Text("One");
               for (uint8_t c : Text("Two")) b.push_back(c);
               b.push_back(0);
               for (uint8_t c : Text("Four")) b.push_back(c);
               return b;
             }()),
       {"One", "Two"}},
      {"more names than announced",
       {1, 0},
       Reply('R', 0x12,
             [] {
               Bytes b = Text("One");
               for (uint8_t c : Text("Two")) b.push_back(c);
               return b;
             }()),
       {"One"}},
      {"a long name fits its reply buffer", {1, 0}, longList, {longName}},
      {"a name cut off by the end", {2, 0}, Reply('R', 0x12, Bytes{'A', 0, 'B'}), {"A"}},
      {"a reply to another request", {1, 0}, Reply('R', 0x22, Text("X")), {}},
      {"a count without its bytes", {}, Reply('R', 0x12, Text("X")), {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    hd->Expand(0);
    hd->Update(hd, 0);  // a collapsed drive: its listing is dropped and nothing is read
    unit.mAnswerHook = [&](const Bytes& f) -> std::optional<Bytes> {
      if (f.size() < 8 || f[2] != 0x5E) return std::nullopt;
      if (f[7] == 0x10) return Reply('R', 0x10, c.count);
      if (f[7] == 0x12) return c.list;
      if (f[7] == 0x20) return Reply('R', 0x20, {0, 0});
      if (f[7] == 0x02 || f[7] == 0x03 || f[7] == 0x13) return Reply('D', f[7]);
      return std::nullopt;
    };
    hd->Expand(1);
    std::vector<std::string> got;
    for (CNode* n = hd->GetChild(); n; n = n->GetSibling()) got.push_back(n->GetName());
    EXPECT_EQ(got, c.folders);
  }
}

TEST_F(Disks, FileEntriesNeedTheirNameAndSize) {
  Open();
  auto* hd = DriveNode("Hard Disk");
  Bytes files = Text("a.wav");
  files.insert(files.end(), {0x7F, 0x7F, 0x7F, 0x7F});  // 0x0FFFFFFF bytes
  for (uint8_t c : Text("b.wav")) files.push_back(c);
  files.insert(files.end(), {0x01, 0x02});  // size cut off
  unit.mAnswerHook = [&](const Bytes& f) -> std::optional<Bytes> {
    if (f.size() < 8 || f[2] != 0x5E) return std::nullopt;
    if (f[7] == 0x10) return Reply('R', 0x10, {0, 0});
    if (f[7] == 0x20) return Reply('R', 0x20, {9, 0});
    if (f[7] == 0x22) return Reply('R', 0x22, files);
    if (f[7] == 0x02 || f[7] == 0x03 || f[7] == 0x13) return Reply('D', f[7]);
    return std::nullopt;
  };
  hd->Expand(1);
  ASSERT_EQ(Names(hd), (std::vector<std::string>{"a.wav"}));
  EXPECT_EQ(dynamic_cast<w26::CExtFile*>(hd->GetChild())->GetSize(), 0x0FFFFFFFu);
  EXPECT_EQ(hd->GetFileCount(), 9);
}

TEST_F(Disks, DriveNamesMenusAndEject) {
  Open();
  auto* hd = DriveNode("Hard Disk");  // type 2: a CD-ROM drive
  auto* zip = DriveNode("Zip");
  w26::CExtDrive fixed(device, 7, 1, "HD", 4, 0, 1);
  EXPECT_EQ(fixed.GetName(), "HD [Q7710]");
  EXPECT_EQ(fixed.GetIconID(0), 3003u);
  EXPECT_EQ(fixed.GetMenuItemText(2), "");
  EXPECT_EQ(hd->GetMenuItemText(2), "Eject Disk");
  EXPECT_EQ(hd->GetMenuItemText(1), "Create Subfolder");
  // "Create Subfolder" needs an expanded, writable drive.
  EXPECT_EQ(hd->GetMenuItemFlags(1, 0), 0);
  hd->Expand(1);
  EXPECT_EQ(hd->GetMenuItemFlags(1, 0), 2);
  w26::CExtDrive readOnly(device, 8, 1, "RO", 1, 0, 0);
  readOnly.SetExpandFlag();
  EXPECT_EQ(readOnly.GetMenuItemFlags(1, 0), 0);

  size_t from = Mark();
  EXPECT_EQ(zip->OnMenuCommand(2), 1);
  EXPECT_EQ(DiskFrames(from), (std::vector<Bytes>{Disk(0x0D, {0x02, 0x00, 0x01})}));
  EXPECT_TRUE(zip->IsEjected());
  EXPECT_EQ(zip->GetMenuItemFlags(0, 0), 2);
  EXPECT_EQ(zip->GetMenuItemFlags(2, 0), 0);
  EXPECT_EQ(zip->CanDelete(), 0);
  // A rescan that reports the drive again keeps the node and its flag.
  device->DoScanDisks();
  EXPECT_EQ(DriveNode("Zip"), zip);
  EXPECT_TRUE(zip->IsEjected());

  // A drive that cannot be browsed offers only "Refresh" and is never listed.
  w26::CExtDrive closed(device, 9, 1, "Locked", 100, 0, 1);
  EXPECT_EQ(closed.GetMenuItemFlags(1, 0), 0);
  EXPECT_EQ(closed.OnMenuCommand(1), 0);
  from = Mark();
  EXPECT_EQ(closed.Expand(1), 0);
  EXPECT_EQ(closed.ListFolders(3), 0);
  EXPECT_TRUE(DiskFrames(from).empty());
}

TEST_F(Disks, RulesSelectionAndFolderMenu) {
  Open();
  auto* hd = DriveNode("Hard Disk");
  unit.mDrives[0].root.folders.push_back({"Keys", {}, {}});
  unit.mDrives[0].root.folders.push_back({"Bass", {}, {}});
  hd->Expand(1);
  auto* drums = FolderNode(hd, "Drums");
  auto* keys = FolderNode(hd, "Keys");
  auto* bass = FolderNode(hd, "Bass");
  ASSERT_TRUE(drums && keys && bass);
  // Formats: the other samplers' formats and "Unknown Format" cannot be saved to the computer.
  EXPECT_EQ(drums->CanUpload(), 1);  // MSDOS
  EXPECT_EQ(hd->CanUpload(), 0);     // the drive itself
  EXPECT_EQ(drums->CanDelete(), 1);
  for (uint32_t format : {0u, 4u, 5u, 6u, 7u, 100u}) {
    hd->SetFormat(format);
    EXPECT_EQ(drums->CanUpload(), 0) << format;
  }
  hd->SetFormat(8);
  EXPECT_EQ(drums->CanUpload(), 1);
  hd->SetFormat(1);

  // A right-click on a folder that is not selected while two others are.
  keys->SetSelected(1);
  bass->SetSelected(1);
  EXPECT_EQ(drums->GetMenuItemText(0), "Refresh");
  EXPECT_EQ(drums->GetSelectionSummary(), w26::CExtNode::kSumSeveral | w26::CExtNode::kSumFolder);
  EXPECT_EQ(drums->GetMenuItemFlags(5, 0), 0);  // Rename
  EXPECT_EQ(drums->GetMenuItemFlags(6, 0), 0);  // Create Subfolder
  EXPECT_EQ(drums->GetMenuItemFlags(0, 0), 2);
  EXPECT_EQ(drums->GetMenuItemFlags(9, 0), 3);  // by type, checked
  EXPECT_FALSE(drums->IsSelected());

  // Refresh reads each selected folder once.
  unit.mDrives[0].root.folders[1].files.push_back({"k.wav", 1});
  unit.mDrives[0].root.folders[2].files.push_back({"b.wav", 1});
  keys->Expand(1);
  bass->Expand(1);
  const size_t from = Mark();
  drums->OnMenuCommand(0);
  EXPECT_EQ(Names(keys), (std::vector<std::string>{"k.wav"}));
  EXPECT_EQ(Names(bass), (std::vector<std::string>{"b.wav"}));
  size_t fileLists = 0;
  for (const Bytes& f : DiskFrames(from)) fileLists += f == Disk(0x22);
  EXPECT_EQ(fileLists, 2u);
  EXPECT_FALSE(drums->IsSelected());  // the temporary selection ends with the command

  // Sorting: folders first in listing order, then files by the mode.
  drums->OnMenuCommand(8);
  EXPECT_EQ(drums->GetQuickSortMode(), 1);
}

TEST(DiskSort, OrderByMode) {
  w26::CExtFolder parent(nullptr, 0, nullptr);
  w26::CExtFolder f1(nullptr, 0, nullptr), f2(nullptr, 1, nullptr);
  w26::CExtFile a(nullptr, 0, nullptr), b(nullptr, 1, nullptr), c(nullptr, 2, nullptr);
  a.SetName("A.WAV");
  a.SetSize(10);
  b.SetName("b.wav");
  b.SetSize(5);
  c.SetName("C.AIF");
  c.SetSize(99);
  for (CNode* n : {static_cast<CNode*>(&f1), static_cast<CNode*>(&f2), static_cast<CNode*>(&a), static_cast<CNode*>(&b),
                   static_cast<CNode*>(&c)})
    n->SetParent(&parent);
  // Two folders are equal in every mode: a strict order keeps their listing order.
  EXPECT_EQ(f1.QSCompareNodes(&f2), 0);
  EXPECT_EQ(f2.QSCompareNodes(&f1), 0);
  parent.SetQuickSortMode(3);
  EXPECT_EQ(b.QSCompareNodes(&a), -1);
  EXPECT_EQ(a.QSCompareNodes(&b), 1);
  EXPECT_EQ(c.QSCompareNodes(&a), -1);
  EXPECT_EQ(f1.QSCompareNodes(&c), -1);
  EXPECT_EQ(c.QSCompareNodes(&f1), 1);
  parent.SetQuickSortMode(1);
  EXPECT_EQ(a.QSCompareNodes(&b), -1);
  EXPECT_EQ(c.QSCompareNodes(&b), 1);
  parent.SetQuickSortMode(7);
  EXPECT_EQ(c.QSCompareNodes(&a), -1);
  EXPECT_EQ(a.QSCompareNodes(&b), -1);
  parent.SetQuickSortMode(0);
  EXPECT_EQ(a.QSCompareNodes(&c), 0);
  for (CNode* n : {static_cast<CNode*>(&f1), static_cast<CNode*>(&f2), static_cast<CNode*>(&a), static_cast<CNode*>(&b),
                   static_cast<CNode*>(&c)})
    n->SetParent(nullptr);
}

TEST(DiskFolderNames, NewFolderNameSkipsTakenOnes) {
  w26::CExtFolder parent(nullptr, 0, nullptr);
  EXPECT_EQ(parent.MakeNewFolderName(), "New Folder  1");
  auto* first = new w26::CExtFolder(nullptr, 0, nullptr);
  first->SetName("new folder  1");
  auto* second = new w26::CExtFolder(nullptr, 1, nullptr);
  second->SetName("New Folder  2");
  parent.AddChild(first);
  parent.AddChild(second);
  EXPECT_EQ(parent.MakeNewFolderName(), "New Folder  3");
  // Files end the walk: a file of the candidate's name does not count.
  auto* file = new w26::CExtFile(nullptr, 0, nullptr);
  file->SetName("New Folder  3");
  parent.AddChild(file);
  EXPECT_EQ(parent.MakeNewFolderName(), "New Folder  3");
  for (int n = 3; n <= 12; ++n) {
    auto* f = new w26::CExtFolder(nullptr, 0, nullptr);
    f->SetName(n < 10 ? "New Folder  " + std::to_string(n) : "New Folder " + std::to_string(n));
    // Folders go before the file, as a listing gives them.
    f->SetSibling(parent.GetChild()->GetSibling()->GetSibling());
    parent.GetChild()->GetSibling()->SetSibling(f);
    f->SetParent(&parent);
  }
  EXPECT_EQ(parent.MakeNewFolderName(), "New Folder 13");
  EXPECT_EQ(parent.MakeNewFolderName().size(), 13u);
}

TEST(DiskFrames, RemainingRequestsByteForByte) {
  w26::COlderProtocolSysEx sx;
  uint8_t b[128];
  auto bytes = [&](int n) { return Bytes(b, b + std::max(n, 0)); };
  EXPECT_EQ(bytes(sx.MakeParentFolderMsg(b, sizeof b)), Disk(0x14));
  EXPECT_EQ(bytes(sx.MakeGetFileCountMsg(b, sizeof b)), Disk(0x20));
  EXPECT_EQ(bytes(sx.MakeLoadFolderMsg(b, sizeof b, "Kit")), Disk(0x15, Text("Kit")));
  EXPECT_EQ(bytes(sx.MakeLoadFileMsg(b, sizeof b, "A", 0)), Disk(0x2A, Text("A")));
  EXPECT_EQ(bytes(sx.MakeOpenFolderMsg(b, sizeof b, "Drums")), OpenFrame("Drums"));
  Bytes rename = Text("a.wav");
  for (uint8_t c : Text("b.wav")) rename.push_back(c);
  EXPECT_EQ(bytes(sx.MakeRenameFileMsg(b, sizeof b, "a.wav", "b.wav")), Disk(0x28, rename));
  // A short-text field carries the first 58 characters; the caller's name keeps its length.
  const std::string long59(59, 'n');
  EXPECT_EQ(bytes(sx.MakeOpenFolderMsg(b, sizeof b, long59)), OpenFrame(long59.substr(0, 58)));
  EXPECT_EQ(long59.size(), 59u);
  EXPECT_EQ(sx.MakeOpenFolderMsg(nullptr, 0, "x"), 0);
}

}  // namespace
