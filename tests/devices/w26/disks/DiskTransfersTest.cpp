// Changes to a newer-family unit's disks and the transfers between its disks, its memory and
// the computer, end to end against the fake unit: folders made, renamed, deleted and loaded;
// memory items saved onto a disk with the overwrite question; computer files written into a
// disk folder; disk folders and files copied to the computer (names from the unit kept
// inside the destination, cut-short copies leaving nothing that looks whole); disk files
// loaded, renamed and dropped on programs and multis.
#include <gtest/gtest.h>

#include <sys/resource.h>

#include <QApplication>
#include <QLineEdit>
#include <QTimer>

#include <csignal>
#include <cstring>
#include <functional>
#include <filesystem>
#include <map>
#include <set>

#include "model/CFolderNode.h"
#include "model/CMemRootNode.h"
#include "model/CMulti.h"
#include "model/CMultiPart.h"
#include "model/CProgram.h"
#include "model/CProgramData.h"
#include "model/CSample.h"
#include "DiskFixture.h"
#include "TestEnv.h"
#include "WavFiles.h"
#include "devices/common/dialogs/CNewFolderDlg.h"

namespace fs = std::filesystem;

namespace {

using namespace w26disktest;

class Transfers : public Disks {
 protected:
  void SetUp() override {
    Disks::SetUp();
    callbackHook = [this](e_VelmoAppCallBackMsg code, void* arg) -> std::optional<uint32_t> {
      switch (code) {
        case eCBEnsureFolder: {
          std::error_code ec;
          const auto* path = static_cast<std::string*>(arg);
          if (refuseFolders || (!refuseFolderNamed.empty() && path->ends_with("/" + refuseFolderNamed))) return 0u;
          return fs::exists(*path, ec) || fs::create_directory(*path, ec) ? 1u : 0u;
        }
        case eCBIsEscapePressed:
          // As the program does: what stops because of this press was cancelled, not failed.
          if (!escapeWhen || !escapeWhen()) return 0u;
          Os()->NoteUserCancel();
          return 1u;
        case eCBGetSaveDestination:
          if (!destination.empty()) static_cast<SaveToData*>(arg)->mpPath = new std::string(destination);
          static_cast<SaveToData*>(arg)->mWarnOverwrite = warnOverwrite;
          return 0u;
        case eCBTransferFailed:
          failedDevices.push_back(static_cast<VelmoDownloadData*>(arg)->mpDevice);
          failedPaths.push_back(*static_cast<VelmoDownloadData*>(arg)->mpPath);
          return std::nullopt;
        case eCBTransferNotTried:
          notTried.push_back(*static_cast<VelmoDownloadData*>(arg)->mpPath);
          return std::nullopt;
        default: return std::nullopt;
      }
    };
  }
  void OpenDrive() {
    Open();
    hd = DriveNode("Hard Disk");
    ASSERT_NE(hd, nullptr);
    hd->Expand(1);
    drums = FolderNode(hd, "Drums");
    ASSERT_NE(drums, nullptr);
  }
  COSConnect* Os() { return CHub::mpOSConnect; }
  // Every file below `dir`, relative, with its bytes.
  static std::map<std::string, std::string> Tree(const std::string& dir) {
    std::map<std::string, std::string> out;
    for (const auto& e : fs::recursive_directory_iterator(dir)) {
      const std::string rel = fs::relative(e.path(), dir).string();
      out[rel] = e.is_directory() ? "<dir>" : velmo::test::ReadFile(e.path().string());
    }
    return out;
  }
  CNode* Memory() { return Child(device, "Memory"); }
  CNode* MemItem(e_VelmoNodeType folder, const std::string& name) {
    CNode* f = device->GetFolderNodeFromType(folder);
    if (f && !f->GetChild()) f->Expand(1);
    return f ? Child(f, name) : nullptr;
  }

  w26::CExtDrive* hd = nullptr;
  w26::CExtFolder* drums = nullptr;
  std::string destination;
  bool refuseFolders = false;
  std::string refuseFolderNamed;  // a computer folder of this name cannot be made
  uchar warnOverwrite = 0;
  std::function<bool()> escapeWhen;      // Esc counts as pressed while this answers true
  std::vector<CNode*> failedDevices;     // the device of each failed transfer reported
  std::vector<std::string> failedPaths;  // and its path
  std::vector<std::string> notTried;     // each file a lost unit's save did not try
  // Whether the status line or a message box said something containing `text`.
  bool Said(const std::string& text) const {
    for (const std::string& t : ui.host.statusTexts)
      if (t.find(text) != std::string::npos) return true;
    for (const auto& box : ui.host.boxes)
      if (box.text.find(text) != std::string::npos) return true;
    return false;
  }
};

// ---------------------------------------------------------------------------------------
// Folder changes

TEST_F(Transfers, FolderChangesSendTheirFramesAndShowTheResult) {
  OpenDrive();
  struct Case {
    const char* what;
    std::function<uchar()> run;
    Bytes frame;
    std::vector<std::string> after;  // the drive's folders afterwards
  } cases[] = {
      {"create", [&] { return hd->CreateNamedSubfolder("Loops"); }, Disk(0x16, Text("Loops")), {"Drums", "Loops"}},
      {"rename",
       [&] {
         FolderNode(hd, "Loops")->Rename("Beats");
         return uchar(1);
       },
       [] {
         Bytes d = Text("Loops");
         for (uint8_t c : Text("Beats")) d.push_back(c);
         return Disk(0x18, d);
       }(),
       {"Drums", "Beats"}},
      {"delete",
       [&] {
         const uchar ok = FolderNode(hd, "Beats")->DeleteDeviceItem();
         hd->Update(nullptr, 0);  // the caller reads the parent again
         return ok;
       },
       Disk(0x29, Text("Beats")),
       {"Drums"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const size_t from = Mark();
    EXPECT_EQ(c.run(), 1);
    const std::vector<Bytes> frames = DiskFrames(from);
    EXPECT_TRUE(std::find(frames.begin(), frames.end(), c.frame) != frames.end());
    std::vector<std::string> folders;
    for (CNode* n = hd->GetChild(); n; n = n->GetSibling())
      if (n->GetNodeType() == eNodeExtFolder) folders.push_back(n->GetName());
    EXPECT_EQ(folders, c.after);
  }
  // The changes read the drive again, which made its folder nodes anew.
  drums = FolderNode(hd, "Drums");
  ASSERT_NE(drums, nullptr);
  // Load a folder into memory: the parent is opened, then the folder is named.
  const size_t from = Mark();
  EXPECT_EQ(drums->LoadFolderToMemory(), 1);
  EXPECT_EQ(DiskFrames(from).back(), Disk(0x15, Text("Drums")));
  // The unit's refusal is a failure, never a success.
  unit.ScriptFor(Op(0x29), Refuse(0x29));
  EXPECT_EQ(drums->DeleteDeviceItem(), 0);
  unit.ScriptFor(Op(0x16), Refuse(0x16));
  EXPECT_EQ(hd->CreateNamedSubfolder("Other"), 0);
}

TEST_F(Transfers, ChangesAreRefusedWithoutAWritableDriveOrAUsableName) {
  unit.mDrives[1].writable = 0;  // the Zip disk is write-protected
  OpenDrive();
  size_t from = Mark();
  for (const char* bad : {"", ".", "..", "a/b", "tab\there"}) {
    SCOPED_TRACE(bad);
    EXPECT_EQ(hd->CreateNamedSubfolder(bad), 0);
    drums->Rename(bad);
    EXPECT_EQ(drums->GetName(), "Drums");
  }
  EXPECT_TRUE(DiskFrames(from).empty());

  auto* zip = DriveNode("Zip");
  ASSERT_NE(zip, nullptr);
  zip->Expand(1);
  auto* a = FolderNode(zip, "A");
  ASSERT_NE(a, nullptr);
  from = Mark();
  EXPECT_EQ(zip->CreateNamedSubfolder("X"), 0);
  EXPECT_EQ(a->DeleteDeviceItem(), 0);
  EXPECT_FALSE(a->SaveItemToDisk(2, 0x301, "Piano", 1, 0));
  EXPECT_EQ(zip->GetMenuItemFlags(1, 0), 0);  // "Create Subfolder" greyed
  EXPECT_EQ(zip->CanAcceptDropType(0), 0);
  EXPECT_EQ(a->CanAcceptNodeDrop(MemItem(eNodeProgramsFolder, "Piano"), eDropOnBrowser), 0);
  for (const Bytes& f : DiskFrames(from)) EXPECT_TRUE(f[7] != 0x16 && f[7] != 0x29 && f[7] != 0x2C);
  EXPECT_EQ(hd->CanAcceptDropType(0), 1);
}

TEST_F(Transfers, NewFolderDialogNamesTheFolderOrSendsNothing) {
  OpenDrive();
  for (bool ok : {false, true}) {
    SCOPED_TRACE(ok);
    QTimer::singleShot(0, [ok] {
      auto* dlg = qobject_cast<QDialog*>(QApplication::activeModalWidget());
      ASSERT_NE(dlg, nullptr);
      auto* edit = dlg->findChild<QLineEdit*>();
      ASSERT_NE(edit, nullptr);
      EXPECT_EQ(edit->text(), "New Folder  1");
      edit->setText("Fresh");
      ok ? dlg->accept() : dlg->reject();
    });
    const size_t from = Mark();
    ui.host.cursor.clear();
    EXPECT_EQ(hd->OnMenuCommand(1), 1);  // "Create Subfolder" of the drive
    bool created = false;
    for (const Bytes& f : DiskFrames(from)) created = created || f[7] == 0x16;
    EXPECT_EQ(created, ok);
    EXPECT_EQ(FolderNode(hd, "Fresh") != nullptr, ok);
    ASSERT_FALSE(ui.host.cursor.empty());
    EXPECT_FALSE(ui.host.cursor.back());  // the busy cursor is off again
  }
}

TEST_F(Transfers, ComputerFolderGetsADiskFolderOfItsName) {
  OpenDrive();
  std::string path = "/home/me/Kits/Acoustic";
  CVelmoMsg msg;
  msg.SetKind(16);
  msg.SetReply(reinterpret_cast<unsigned char*>(&path));
  CNode* made = hd->RouteMessage(&msg);
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(made->GetName(), "Acoustic");
  EXPECT_EQ(made->GetParent(), hd);
  EXPECT_EQ(device->GetCurrentDiskFolder(), made);
  EXPECT_EQ(unit.CurrentDiskFolder()->name, "Acoustic");
  // A folder the unit refuses to make gives no node to copy into.
  unit.ScriptFor(Op(0x16), Refuse(0x16));
  path = "/tmp/Other";
  EXPECT_EQ(hd->RouteMessage(&msg), nullptr);
}

// ---------------------------------------------------------------------------------------
// Memory items onto a disk

TEST_F(Transfers, SavingAnItemThatExistsAsksBeforeOverwriting) {
  OpenDrive();
  unit.mDrives[0].root.files.push_back({"Piano", 10});  // the unit's file of the program
  CNode* piano = MemItem(eNodeProgramsFolder, "Piano");
  ASSERT_NE(piano, nullptr);
  auto frame = [](uint8_t overwrite) {
    return Disk(0x2C, {0x01, 0x06, 0x00, 0x00, 0x02, overwrite, 0x00});  // handle 0x301, program
  };
  struct Case {
    const char* what;
    int answer;
    std::vector<Bytes> frames;
    bool abortAfter;
  } cases[] = {
      {"yes", COSHost::kOverwriteYes, {frame(0), frame(1)}, false},
      {"no", COSHost::kOverwriteNo, {frame(0)}, false},
      {"yes to all", COSHost::kOverwriteYesToAll, {frame(0), frame(1)}, false},
      {"abort", COSHost::kOverwriteAbort, {frame(0)}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Os()->SetOverwriteFlag();
    ui.host.overwriteAnswers = {c.answer};
    ui.host.overwriteTexts.clear();
    const size_t from = Mark();
    DropData drop{hd, 0, 1, nullptr};
    piano->OnDropped(&drop);
    std::vector<Bytes> saves;
    for (const Bytes& f : DiskFrames(from))
      if (f[7] == 0x2C) saves.push_back(f);
    EXPECT_EQ(saves, c.frames);
    EXPECT_EQ(ui.host.overwriteTexts, (std::vector<std::string>{"Do you want to overwrite file - Piano ?"}));
    EXPECT_EQ(Os()->GetAbortOpFlag() != 0, c.abortAfter);
  }
  // After "Abort" nothing more of the batch is saved.
  const size_t from = Mark();
  EXPECT_FALSE(hd->SaveItemToDisk(2, 0x301, "Piano", 1, 0));
  EXPECT_TRUE(DiskFrames(from).empty());
  Os()->SetOverwriteFlag();
  // A new item is saved at once, and a whole folder in one request that always overwrites.
  EXPECT_TRUE(drums->SaveItemToDisk(3, 0x402, "Snare", 1, 1));
  DropData drop{drums, 1, 1, nullptr};
  const size_t before = Mark();
  device->GetFolderNodeFromType(eNodeSamplesFolder)->OnDropped(&drop);
  EXPECT_EQ(DiskFrames(before).back(), Disk(0x2D, {0x03, 0x01, 0x01}));
}

TEST_F(Transfers, OnlyMemoryItemsOfTheSameUnitMayBeDroppedOnAFolder) {
  OpenDrive();
  CNode* program = MemItem(eNodeProgramsFolder, "Piano");
  CNode* multi = MemItem(eNodeMultisFolder, "Multi One");
  ASSERT_TRUE(program && multi);
  w26::CMultiPart part(device);
  EXPECT_EQ(drums->CanAcceptNodeDrop(program, eDropOnBrowser), 1);
  EXPECT_EQ(drums->CanAcceptNodeDrop(Memory(), eDropOnBrowser), 1);
  EXPECT_EQ(drums->CanAcceptNodeDrop(multi, eDropOnBrowser), 1);
  EXPECT_EQ(drums->CanAcceptNodeDrop(&part, eDropOnBrowser), 0);
  EXPECT_EQ(drums->CanAcceptNodeDrop(Child(hd, "Kick.wav"), eDropOnBrowser), 0);
  EXPECT_EQ(drums->CanAcceptNodeDrop(nullptr, eDropOnBrowser), 0);
  w26::CW26Device other;
  w26::CProgram stranger(&other, "Piano", 0x301);
  EXPECT_EQ(drums->CanAcceptNodeDrop(&stranger, eDropOnBrowser), 0);
}

// ---------------------------------------------------------------------------------------
// Computer files into a disk folder

TEST_F(Transfers, ComputerFileIntoAFolderThatHasOneOfItsName) {
  OpenDrive();
  const std::string dir = velmo::test::MakeTempDir("pcfiles");
  std::string path = dir + "/Snare.wav";
  const std::string snare = velmo::test::WavOfDataBytes(656);  // 700 bytes
  velmo::test::WriteFile(path, snare);
  VelmoDownloadData data;
  data.mpPath = &path;
  data.mpDevice = drums;
  for (int answer : {COSHost::kOverwriteNo, COSHost::kOverwriteYes}) {
    SCOPED_TRACE(answer);
    Os()->SetOverwriteFlag();
    ui.host.overwriteAnswers = {answer};
    const size_t from = Mark(), received = unit.mReceived.size();
    EXPECT_EQ(drums->LoadFile(&data, 0, 1), answer == COSHost::kOverwriteYes ? 1 : 0);
    const std::vector<Bytes> frames = DiskFrames(from);
    ASSERT_FALSE(frames.empty());
    EXPECT_EQ(frames.back() == Disk(0x29, Text("Snare.wav")), answer == COSHost::kOverwriteYes);
    EXPECT_TRUE(std::find(frames.begin(), frames.end(), Disk(0x24, Text("Snare.wav"))) != frames.end());
    ASSERT_EQ(unit.mReceived.size(), received + (answer == COSHost::kOverwriteYes ? 1 : 0));
  }
  EXPECT_EQ(ui.host.overwriteTexts.back(), "Do you want to overwrite file - Snare.wav ?");
  const fakew26::ReceivedFile& r = unit.mReceived.back();
  EXPECT_EQ(r.command, 0x40);  // into the unit's current folder, not its memory
  EXPECT_EQ(std::string(r.data.begin(), r.data.end()), snare);
  // A file of a kind the memory has no folder for goes onto a disk all the same.
  std::string text = dir + "/notes.txt";
  velmo::test::WriteFile(text, "hello");
  data.mpPath = &text;
  EXPECT_EQ(drums->LoadFile(&data, 0, 1), 1);
  EXPECT_EQ(unit.mReceived.back().name, "notes.txt");
}

// A disk file is deleted for a computer file of its name only when that file can take its
// place: the user is not asked about a file that cannot be sent, and its load fails.
TEST_F(Transfers, AComputerFileThatCannotBeSentLeavesTheDisksFileOfItsName) {
  OpenDrive();
  const std::string dir = velmo::test::MakeTempDir("pcfiles");
  fs::create_directories(dir + "/folder/Snare.wav");
  fs::create_directory(dir + "/empty");
  velmo::test::WriteFile(dir + "/empty/Snare.wav", "");
  fs::create_directory(dir + "/kept");
  velmo::test::WriteFile(dir + "/kept/Snare.snd", velmo::test::WavOfDataBytes(100));
  struct Case {
    std::string path;
    bool sendable;
  } cases[] = {
      {dir + "/gone/Snare.wav", false},
      {dir + "/empty/Snare.wav", false},
      {dir + "/folder/Snare.wav", false},
      {dir + "/kept/Snare.wav", true},  // the sample kept as ".snd" goes in its place
  };
  for (Case& c : cases) {
    SCOPED_TRACE(c.path);
    Os()->SetOverwriteFlag();
    ui.host.overwriteTexts.clear();
    ui.host.overwriteAnswers = {COSHost::kOverwriteYes};
    VelmoDownloadData data;
    data.mpPath = &c.path;
    data.mpDevice = drums;
    const size_t from = Mark(), received = unit.mReceived.size();
    const auto failures = std::count(callbacks.begin(), callbacks.end(), eCBTransferFailed);
    EXPECT_EQ(drums->LoadFile(&data, 0, 1), c.sendable ? 1 : 0);
    const std::vector<Bytes> frames = DiskFrames(from);
    EXPECT_EQ(std::count(frames.begin(), frames.end(), Disk(0x29, Text("Snare.wav"))), c.sendable ? 1 : 0);
    EXPECT_EQ(ui.host.overwriteTexts.size(), c.sendable ? 1u : 0u);
    EXPECT_EQ(unit.mReceived.size(), received + (c.sendable ? 1 : 0));
    EXPECT_EQ(std::count(callbacks.begin(), callbacks.end(), eCBTransferFailed), failures + (c.sendable ? 0 : 1));
  }
}

TEST_F(Transfers, TransferToTheUnitRefusesRequestsOutsideTheFileOrOfNothing) {
  OpenDrive();
  const std::string dir = velmo::test::MakeTempDir("bogus");
  std::string path = dir + "/Tom.wav";
  velmo::test::WriteFile(path, velmo::test::WavOfDataBytes(56));  // 100 bytes
  VelmoDownloadData data;
  data.mpPath = &path;
  data.mpDevice = drums;
  struct Case {
    const char* what;
    std::vector<std::pair<uint32_t, uint32_t>> requests;
  } cases[] = {
      {"zero length", {{0, 0}}},
      {"past the end", {{90, 20}}},
      {"asked again and again", {{0, 100}, {0, 100}, {0, 100}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    unit.mForcedRequests.assign(c.requests.begin(), c.requests.end());
    const size_t failures = std::count(callbacks.begin(), callbacks.end(), eCBTransferFailed);
    EXPECT_EQ(drums->LoadFile(&data, 0, 0), 0);
    EXPECT_EQ(std::count(callbacks.begin(), callbacks.end(), eCBTransferFailed), failures + 1);
    unit.ResetTransfer();
  }
}

// ---------------------------------------------------------------------------------------
// Disk folders and files onto the computer

class CopyToPC : public Transfers {
 protected:
  void SetUp() override {
    Transfers::SetUp();
    // Drums holds files and two subfolders, one with a folder of its own.
    DiskFolder& d = unit.mDrives[0].root.folders[0];
    d.folders.push_back({"Toms", {{"Low", {}, {{"floor.wav", 3}}}}, {{"tom1.wav", 4}}});
    d.folders.push_back({"Cymbals", {}, {{"ride.wav", 5}}});
    for (auto [path, bytes] :
         std::initializer_list<std::pair<const char*, const char*>>{{"Drums/Snare.wav", "snare-bytes"},
                                                                    {"Drums/Hat.wav", "hat"},
                                                                    {"Drums/Toms/tom1.wav", "tom1"},
                                                                    {"Drums/Toms/Low/floor.wav", "flo"},
                                                                    {"Drums/Cymbals/ride.wav", "ride!"}})
      unit.mDiskFiles[path] = Bytes(bytes, bytes + std::strlen(bytes));
    unit.mDrives[0].root.folders[0].files[0].second = 11;
    unit.mDrives[0].root.folders[0].files[1].second = 3;
    destination = velmo::test::MakeTempDir("copy");
  }
  // "Save to PC ..." on the Drums folder.
  void SaveDrums() {
    drums->SetSelected(1);
    drums->OnMenuCommand(2);
    drums->SetSelected(0);
  }
};

TEST_F(CopyToPC, NestedFoldersArriveWholeAndTheWalkComesBack) {
  OpenDrive();
  const size_t from = Mark();
  SaveDrums();
  EXPECT_EQ(Tree(destination), (std::map<std::string, std::string>{{"Drums", "<dir>"},
                                                                   {"Drums/Snare.wav", "snare-bytes"},
                                                                   {"Drums/Hat.wav", "hat"},
                                                                   {"Drums/Toms", "<dir>"},
                                                                   {"Drums/Toms/tom1.wav", "tom1"},
                                                                   {"Drums/Toms/Low", "<dir>"},
                                                                   {"Drums/Toms/Low/floor.wav", "flo"},
                                                                   {"Drums/Cymbals", "<dir>"},
                                                                   {"Drums/Cymbals/ride.wav", "ride!"}}));
  // Files of a folder first, then each subfolder: open, copy, back up.
  std::vector<Bytes> walk;
  for (const Bytes& f : DiskFrames(from))
    if (f[7] == 0x13 || f[7] == 0x14 || f[7] == 0x22) walk.push_back(f);
  EXPECT_EQ(walk, (std::vector<Bytes>{OpenFrame(""), OpenFrame("Drums"), Disk(0x22), OpenFrame("Toms"), Disk(0x22),
                                      OpenFrame("Low"), Disk(0x22), Disk(0x14), Disk(0x14), OpenFrame("Cymbals"),
                                      Disk(0x22), Disk(0x14)}));
  EXPECT_TRUE(unit.mDiskPath == std::vector<std::string>{"Drums"});
  EXPECT_EQ(device->GetCurrentDiskFolder(), drums);
  EXPECT_EQ(ui.host.statusTexts.back(), "Copy to PC: 5 file(s) copied");
  // A disk file alone, through its own menu.
  auto* kick = dynamic_cast<w26::CExtFile*>(Child(hd, "Kick.wav"));
  unit.mDiskFiles["Kick.wav"] = Bytes(300, 0x4B);
  kick->OnMenuCommand(w26::CExtFile::kMenuSaveToPC);
  EXPECT_EQ(velmo::test::ReadFile(destination + "/Kick.wav"), std::string(300, 'K'));
}

TEST_F(CopyToPC, FilesOnTheComputerAreReplacedOnlyWhenTheUserSaysSo) {
  OpenDrive();
  warnOverwrite = 1;
  struct Case {
    const char* what;
    int answer;
    const char* snare;  // Snare.wav afterwards
    bool hatCopied;     // the next file
  } cases[] = {
      {"no", COSHost::kOverwriteNo, "old", true},
      {"yes", COSHost::kOverwriteYes, "snare-bytes", true},
      {"abort", COSHost::kOverwriteAbort, "old", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(destination + "/Drums");
    fs::create_directory(destination + "/Drums");
    velmo::test::WriteFile(destination + "/Drums/Snare.wav", "old");
    ui.host.overwriteAnswers = {c.answer};
    SaveDrums();
    EXPECT_EQ(velmo::test::ReadFile(destination + "/Drums/Snare.wav"), c.snare);
    EXPECT_EQ(fs::exists(destination + "/Drums/Hat.wav"), c.hatCopied);
  }
  EXPECT_EQ(ui.host.overwriteTexts.back(), "Do you want to overwrite this file : Snare.wav ?");
}

TEST_F(CopyToPC, NamesFromTheUnitNeverLeaveTheDestination) {
  DiskFolder& d = unit.mDrives[0].root.folders[0];
  d.files = {{"..", 1}, {"../up.wav", 2}, {std::string("bell\x07.wav"), 3}, {"ok.wav", 2}, {std::string(256, 'L'), 1}};
  d.folders = {{"..", {}, {{"evil.wav", 1}}}, {".", {}, {}}, {"sub/dir", {}, {}}, {"Fine", {}, {{"in.wav", 2}}}};
  unit.mDiskFiles = {{"Drums/../up.wav", {'u', 'p'}},
                     {"Drums/bell\x07.wav", {'b', 'e', 'l'}},
                     {"Drums/ok.wav", {'o', 'k'}},
                     {"Drums/Fine/in.wav", {'i', 'n'}},
                     {"..", {'x'}},
                     {"evil.wav", {'e'}}};
  OpenDrive();
  const std::string inner = destination + "/inner";
  fs::create_directory(inner);
  destination = inner;
  SaveDrums();
  EXPECT_EQ(Tree(fs::path(inner).parent_path().string()),
            (std::map<std::string, std::string>{{"inner", "<dir>"},
                                                {"inner/Drums", "<dir>"},
                                                {"inner/Drums/.._up.wav", "up"},
                                                {"inner/Drums/bell_.wav", "bel"},
                                                {"inner/Drums/ok.wav", "ok"},
                                                {"inner/Drums/sub_dir", "<dir>"},
                                                {"inner/Drums/Fine", "<dir>"},
                                                {"inner/Drums/Fine/in.wav", "in"}}));
  // What was left out is said.
  ASSERT_FALSE(ui.host.boxes.empty());
  EXPECT_NE(ui.host.boxes.back().text.find("4 file(s) copied"), std::string::npos);
  EXPECT_NE(ui.host.boxes.back().text.find("2 name(s) that cannot be used here skipped"), std::string::npos);
}

TEST_F(CopyToPC, AFolderThatHoldsItselfIsCopiedOnlySoDeep) {
  OpenDrive();
  // Below Drums the unit lists one folder "Loop" in every folder, for ever.
  unit.mAnswerHook = [this, model = unit.mAnswerHook](const Bytes& f) -> std::optional<Bytes> {
    const bool inLoop = unit.mDiskPath == std::vector<std::string>{"Drums"};
    if (f.size() > 9 && f[2] == 0x5E && f[6] == 0x10 && inLoop) {
      switch (f[7]) {
        case 0x10: return Reply('R', 0x10, {1, 0});
        case 0x12: return Reply('R', 0x12, Text("Loop"));
        case 0x13: return Reply('D', 0x13);
        case 0x14: return Reply('D', 0x14);
        case 0x20: return Reply('R', 0x20, {0, 0});
      }
    }
    return model ? model(f) : std::nullopt;
  };
  SaveDrums();
  size_t depth = 0;
  for (const auto& [rel, bytes] : Tree(destination)) {
    const size_t loops = static_cast<size_t>(std::count(rel.begin(), rel.end(), '/'));
    depth = std::max(depth, loops);
  }
  EXPECT_GE(depth, static_cast<size_t>(w26::CExtFolder::kMaxCopyDepth));
  EXPECT_LE(depth, static_cast<size_t>(w26::CExtFolder::kMaxCopyDepth) + 1);
  EXPECT_TRUE(Said("name(s) that cannot be used here skipped"));
}

// A copy that ends early leaves no file that looks whole, and the unit is brought back to a
// known folder: the next request opens the folder's path afresh.
class CutShort : public CopyToPC {
 protected:
  void Run(const std::function<void()>& arrange, const std::set<std::string>& whole) {
    unit.mBlockSize = 4;  // the files come in several blocks
    OpenDrive();
    arrange();
    SaveDrums();
    std::set<std::string> got;
    for (const auto& [rel, bytes] : Tree(destination))
      if (bytes != "<dir>") got.insert(rel);
    EXPECT_EQ(got, whole);
    refuseFolders = false;
    escapeWhen = nullptr;
    unit.mGiveUpAtBlock.reset();
    Os()->SetOverwriteFlag();
    EXPECT_EQ(drums->OnFolderSelected(), 1);
    EXPECT_TRUE(unit.mDiskPath == std::vector<std::string>{"Drums"});
  }
};

TEST_F(CutShort, ByEscInsideASubfolder) {
  const size_t boxes = ui.host.boxes.size();
  Run([this] { escapeWhen = [this] { return unit.mDiskPath.size() >= 2; }; }, {"Drums/Snare.wav", "Drums/Hat.wav"});
  EXPECT_EQ(velmo::test::ReadFile(destination + "/Drums/Snare.wav"), "snare-bytes");
  // A copy the user stopped ends without a status line or a message box.
  EXPECT_FALSE(Said("Copy"));
  EXPECT_EQ(ui.host.boxes.size(), boxes);
}

TEST_F(CutShort, ByEscDuringAFile) {
  const size_t boxes = ui.host.boxes.size();
  const size_t failures = std::count(callbacks.begin(), callbacks.end(), eCBTransferFailed);
  Run([this] { escapeWhen = [this] { return !unit.mAcks.empty(); }; }, {});
  EXPECT_FALSE(Said("Copy"));
  EXPECT_EQ(ui.host.boxes.size(), boxes);
  // The file the user stopped is no failed transfer either.
  EXPECT_EQ(std::count(callbacks.begin(), callbacks.end(), eCBTransferFailed), failures);
}

TEST_F(CutShort, ByAUnitThatGivesUpInTheMiddleOfEachFile) {
  Run([this] { unit.mGiveUpAtBlock = 1; }, {});
  EXPECT_TRUE(Said("Copy to PC: 0 file(s) copied, 5 not copied"));
}

TEST_F(CutShort, ByAComputerFolderThatCannotBeMade) {
  const size_t boxes = ui.host.boxes.size();
  Run([this] { refuseFolders = true; }, {});
  // One box says why.
  ASSERT_EQ(ui.host.boxes.size(), boxes + 1);
  EXPECT_EQ(ui.host.boxes.back().text, "Couldn't create folder on disk");
}

// Also when files were copied before it: the copy's summary goes to the status line only.
TEST_F(CutShort, ByAComputerSubfolderThatCannotBeMadeAfterFilesCame) {
  const size_t boxes = ui.host.boxes.size();
  Run([this] { refuseFolderNamed = "Toms"; }, {"Drums/Snare.wav", "Drums/Hat.wav"});
  ASSERT_EQ(ui.host.boxes.size(), boxes + 1);
  EXPECT_EQ(ui.host.boxes.back().text, "Couldn't create folder on disk");
  EXPECT_TRUE(Said("Copy stopped: 2 file(s) copied"));
}

TEST_F(CopyToPC, AUnitThatVanishesStopsTheCopy) {
  unit.mBlockSize = 4;
  OpenDrive();
  usb->SetWriteHandler([this](velmo::FakeUsbUnit& u, const uint8_t* d, size_t n) {
    unit.OnWrite(d, n);
    if (n > 0 && d[0] == 0x41) u.mGone = true;  // unplugged while the first file comes
  });
  SaveDrums();
  for (const auto& [rel, bytes] : Tree(destination)) EXPECT_EQ(bytes, "<dir>") << rel;
  // One box for the one fault; the copy's own summary goes to the status line only.
  ASSERT_EQ(ui.host.boxes.size(), 1u);
  EXPECT_EQ(ui.host.boxes[0].text, "USB error 16 on " + device->GetName() + " - it may have been unplugged ?");
  EXPECT_TRUE(Said("Copy stopped: 0 file(s) copied"));
  // The file that failed with it is the lost unit's; the folder's other file is not tried but
  // named for the unit's box (what its sub-folders hold cannot be known any more).
  ASSERT_FALSE(failedDevices.empty());
  for (CNode* d : failedDevices) EXPECT_TRUE(Os()->IsOfLostUnit(d));
  EXPECT_EQ(notTried, std::vector<std::string>{destination + "/Drums/Hat.wav"});
}

TEST_F(CopyToPC, FullDiskOnTheComputerStopsTheCopyAndSaysSo) {
  OpenDrive();
  unit.mDiskFiles["Drums/Snare.wav"] = Bytes(5000, 'x');
  unit.mDrives[0].root.folders[0].files[0].second = 5000;
  std::signal(SIGXFSZ, SIG_IGN);
  rlimit old{};
  getrlimit(RLIMIT_FSIZE, &old);
  rlimit small = old;
  small.rlim_cur = 1000;  // every file larger than this cannot be written
  setrlimit(RLIMIT_FSIZE, &small);
  SaveDrums();
  setrlimit(RLIMIT_FSIZE, &old);
  EXPECT_FALSE(fs::exists(destination + "/Drums/Snare.wav"));
  size_t files = 0;
  for (const auto& [rel, bytes] : Tree(destination)) files += bytes != "<dir>";
  EXPECT_EQ(files, 0u);  // the copy stopped at the file that did not fit
  // The file that did not fit is the one failure reported (the application's summary names it
  // with the system's reason); the copy says in the status line that it stopped.
  EXPECT_EQ(failedDevices.size(), 1u);
  EXPECT_NE(Os()->TakeTransferError().find(std::strerror(EFBIG)), std::string::npos);
  EXPECT_TRUE(ui.host.boxes.empty());
  EXPECT_TRUE(Said("Copy stopped: 0 file(s) copied"));
}

// A folder's copy that a full disk stops says so in the summary of failures when something of
// the copy was left after the file that did not fit: a later file of its folder, or a later
// subfolder of a folder above it. The copy's very last file leaves nothing.
TEST_F(CopyToPC, AFullDiskThatStopsTheCopyMidwaySaysTheRestWasNotSaved) {
  struct Case {
    const char* file;                  // the one that does not fit
    std::vector<const char*> folders;  // where it is listed, below Drums
    bool rest;
  };
  const Case cases[] = {
      {"Drums/Snare.wav", {}, true},                        // the folder's other file is left
      {"Drums/Toms/Low/floor.wav", {"Toms", "Low"}, true},  // Cymbals is left
      {"Drums/Cymbals/ride.wav", {"Cymbals"}, false},       // nothing is left
  };
  std::signal(SIGXFSZ, SIG_IGN);
  OpenDrive();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    Os()->SetOverwriteFlag();
    Os()->ClearTransferState();
    destination = velmo::test::MakeTempDir("copy");
    DiskFolder* folder = &unit.mDrives[0].root.folders[0];
    for (const char* name : c.folders)
      folder = &*std::find_if(folder->folders.begin(), folder->folders.end(),
                              [&](const DiskFolder& f) { return f.name == name; });
    const std::string name = fs::path(c.file).filename().string();
    const Bytes before = unit.mDiskFiles[c.file];
    unit.mDiskFiles[c.file] = Bytes(5000, 'x');
    for (auto& entry : folder->files)
      if (entry.first == name) entry.second = 5000;
    rlimit old{};
    getrlimit(RLIMIT_FSIZE, &old);
    rlimit small = old;
    small.rlim_cur = 1000;  // the one file of 5000 bytes cannot be written
    setrlimit(RLIMIT_FSIZE, &small);
    SaveDrums();
    setrlimit(RLIMIT_FSIZE, &old);
    EXPECT_FALSE(fs::exists(destination + "/" + c.file));
    EXPECT_NE(Os()->TakeTransferError().find(std::strerror(EFBIG)), std::string::npos);
    EXPECT_EQ(Os()->RestNotSaved() != 0, c.rest);
    unit.mDiskFiles[c.file] = before;
    for (auto& entry : folder->files)
      if (entry.first == name) entry.second = before.size();
  }
}

// Disk files saved together: a file that does not fit on the computer stops the save, and each
// selected file the save leaves is named with the failures, not skipped without a word.
TEST_F(CopyToPC, FilesSavedTogetherThatAFullDiskLeavesAreNamed) {
  OpenDrive();
  unit.mDiskFiles["Piano.nvp"] = Bytes(5000, 'p');
  unit.mDiskFiles["Kick.wav"] = Bytes(300, 'k');
  std::signal(SIGXFSZ, SIG_IGN);
  rlimit old{};
  getrlimit(RLIMIT_FSIZE, &old);
  rlimit small = old;
  small.rlim_cur = 1000;  // Piano.nvp cannot be written; Kick.wav could
  setrlimit(RLIMIT_FSIZE, &small);
  Child(hd, "Piano.nvp")->SetSelected(1);
  Child(hd, "Kick.wav")->SetSelected(1);
  Child(hd, "Kick.wav")->OnMenuCommand(w26::CExtFile::kMenuSaveToPC);
  setrlimit(RLIMIT_FSIZE, &old);
  EXPECT_FALSE(fs::exists(destination + "/Piano.nvp"));
  EXPECT_FALSE(fs::exists(destination + "/Kick.wav"));
  EXPECT_EQ(failedPaths, (std::vector<std::string>{destination + "/Piano.nvp", destination + "/Kick.wav"}));
  EXPECT_NE(Os()->TakeTransferError().find(std::strerror(EFBIG)), std::string::npos);
  EXPECT_TRUE(Os()->RestNotSaved());
  EXPECT_TRUE(ui.host.boxes.empty());
  EXPECT_EQ(ui.host.statusTexts.back(), "Copy stopped: 0 file(s) copied, 2 not copied");
  // Stopped by the user, the files left are not failures.
  Os()->SetOverwriteFlag();
  Os()->ClearTransferState();
  failedPaths.clear();
  escapeWhen = [this] { return !unit.mAcks.empty(); };
  unit.mBlockSize = 4;
  Child(hd, "Kick.wav")->OnMenuCommand(w26::CExtFile::kMenuSaveToPC);
  EXPECT_TRUE(failedPaths.empty());
  EXPECT_FALSE(fs::exists(destination + "/Kick.wav"));
}

// A file that does not reach the computer is one failure, reported once for the summary of
// failed transfers, which names it with its reason: the copy shows no box of its own for it.
TEST_F(CopyToPC, AFailedFileIsReportedOnceAndNotBoxedAgain) {
  OpenDrive();
  struct Case {
    const char* what;
    std::function<void()> run;
    const char* status;
  } cases[] = {
      {"a folder's file the unit does not send",
       [this] {
         unit.mDiskFiles.erase("Drums/Hat.wav");
         SaveDrums();
       },
       "Copy to PC: 4 file(s) copied, 1 not copied"},
      {"a file alone that cannot be made here",
       [this] {
         unit.mDiskFiles["Kick.wav"] = Bytes(30, 0x4B);
         velmo::test::WriteFile(destination + "/plain", "a file where a folder should be");
         destination += "/plain";
         Child(hd, "Kick.wav")->OnMenuCommand(w26::CExtFile::kMenuSaveToPC);
       },
       "Copy to PC: 0 file(s) copied, 1 not copied"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    failedDevices.clear();
    ui.host.boxes.clear();
    c.run();
    EXPECT_EQ(failedDevices.size(), 1u);
    EXPECT_TRUE(ui.host.boxes.empty()) << ui.host.boxes.front().text;
    EXPECT_EQ(ui.host.statusTexts.back(), c.status);
    Os()->ClearTransferState();
  }
}

// A copy cut short by the unit, by Esc or by a unit that goes away leaves the files it was to
// replace, and a file of the user's named "<name>.part", as they were, and nothing of its own.
TEST_F(CopyToPC, ACopyCutShortLeavesTheComputersFilesAsTheyWere) {
  unit.mBlockSize = 4;  // the files come in several blocks
  warnOverwrite = 1;
  OpenDrive();
  struct Case {
    const char* what;
    std::function<void()> arrange;
  } cases[] = {
      {"the unit gives up", [this] { unit.mGiveUpAtBlock = 1; }},
      {"Esc", [this] { escapeWhen = [this] { return !unit.mAcks.empty(); }; }},
      {"the unit goes away",
       [this] {
         usb->SetWriteHandler([this](velmo::FakeUsbUnit& u, const uint8_t* d, size_t n) {
           unit.OnWrite(d, n);
           if (n > 0 && d[0] == 0x41) u.mGone = true;
         });
       }},
  };
  fs::create_directory(destination + "/Drums");
  velmo::test::WriteFile(destination + "/Drums/Snare.wav", "the earlier copy");
  velmo::test::WriteFile(destination + "/Drums/Snare.wav.part", "the user's own");
  // The files below the destination (a folder the walk makes is no harm).
  auto files = [this] {
    auto tree = Tree(destination);
    std::erase_if(tree, [](const auto& entry) { return entry.second == "<dir>"; });
    return tree;
  };
  const auto before = files();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ui.host.overwriteAnswers = {COSHost::kOverwriteYes};
    unit.mAcks.clear();
    c.arrange();
    SaveDrums();
    EXPECT_EQ(files(), before);
    unit.mGiveUpAtBlock.reset();
    escapeWhen = nullptr;
    Os()->SetOverwriteFlag();
    Os()->ClearTransferState();
  }
}

// A file that cannot be made is reported once, with the system's reason.
TEST_F(CopyToPC, AFileThatCannotBeMadeIsReportedWithTheSystemsReason) {
  OpenDrive();
  velmo::test::WriteFile(destination + "/plain", "a file where a folder should be");
  destination += "/plain";  // root may write into any folder, but not into a file
  auto* kick = dynamic_cast<w26::CExtFile*>(Child(hd, "Kick.wav"));
  ASSERT_NE(kick, nullptr);
  const auto failures = std::count(callbacks.begin(), callbacks.end(), eCBTransferFailed);
  kick->OnMenuCommand(w26::CExtFile::kMenuSaveToPC);
  EXPECT_EQ(std::count(callbacks.begin(), callbacks.end(), eCBTransferFailed), failures + 1);
  EXPECT_EQ(Os()->TakeTransferError(), std::strerror(ENOTDIR));
}

// ---------------------------------------------------------------------------------------
// Disk files

TEST_F(Transfers, DiskFileColumnsIconsAndNames) {
  w26::CExtFile file(nullptr, 0, nullptr);
  struct Case {
    const char* name;
    uint32_t size;
    const char* column;
    uint32_t icon;
    bool programKind, sample, program;
  } cases[] = {
      {"KICK.WAV", 2048, "2.00 Kb", 0x2E574156, false, true, false},
      {"READ.ME", 0, "N/A", 0x2E4D4500, false, false, false},
      {"BASS.NVP", 1536, "1.50 Kb", 0x2E4E5650, true, false, true},
      {"bass.nvp", 1, "0.00 Kb", 0x2E4E5650, false, false, false},
      {"SONG.NVM", 10, "0.01 Kb", 0x2E4E564D, true, false, false},
      {"GUITAR.E4S", 10, "0.01 Kb", 0x2E453453, false, true, false},
      {"NOEXT", 10, "0.01 Kb", 0x2E4E4F45, false, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    file.SetName(c.name);
    file.SetSize(c.size);
    EXPECT_EQ(file.GetDataString(0), c.column);
    EXPECT_EQ(file.GetIconID(0), c.icon);
    EXPECT_EQ(file.IsProgramKind() != 0, c.programKind);
    EXPECT_EQ(file.IsSampleFile() != 0, c.sample);
    EXPECT_EQ(file.IsProgramFile() != 0, c.program);
  }
}

TEST_F(Transfers, DiskFileMenuLoadsDeletesAndRenames) {
  unit.mDrives[0].root.folders[0].files = {{"SNARE.WAV", 10}, {"KIT.NVP", 20}, {"README", 3}};
  OpenDrive();
  drums->Expand(1);
  auto* snare = dynamic_cast<w26::CExtFile*>(Child(drums, "SNARE.WAV"));
  auto* kit = dynamic_cast<w26::CExtFile*>(Child(drums, "KIT.NVP"));
  ASSERT_TRUE(snare && kit);
  EXPECT_EQ(snare->GetMenuItemText(0), "Delete");
  EXPECT_EQ(snare->GetMenuItemText(3), "Load with Dependents");
  EXPECT_EQ(snare->GetMenuItemFlags(3, 0), 0);  // only a sample selected
  kit->SetSelected(1);
  EXPECT_EQ(snare->GetMenuItemText(0), "Delete");
  EXPECT_EQ(snare->GetMenuItemFlags(3, 0), 2);
  EXPECT_EQ(snare->GetMenuItemFlags(5, 0), 0);  // rename needs a single file
  // A double click loads with dependants whatever the menu shows.
  kit->SetSelected(0);
  EXPECT_EQ(snare->GetDefaultMenuItem(), 3);
  size_t from = Mark();
  snare->OnMenuCommand(snare->GetDefaultMenuItem());
  EXPECT_EQ(DiskFrames(from).back(), Disk(0x2B, Text("SNARE.WAV")));
  from = Mark();
  snare->OnMenuCommand(2);
  EXPECT_EQ(DiskFrames(from).back(), Disk(0x2A, Text("SNARE.WAV")));

  // Renaming keeps the file's own extension, as it is written; a name without one gets none.
  struct Rename {
    const char* file;
    const char* typed;
    const char* sent;
  } renames[] = {
      {"SNARE.WAV", "DRUM.AIF", "DRUM.WAV"}, {"README", "NOTES.TXT", "NOTES"}, {"KIT.NVP", "kit2", "kit2.NVP"}};
  for (const Rename& r : renames) {
    SCOPED_TRACE(r.file);
    from = Mark();
    Child(drums, r.file)->Rename(r.typed);
    Bytes both = Text(r.file);
    for (uint8_t b : Text(r.sent)) both.push_back(b);
    const std::vector<Bytes> frames = DiskFrames(from);
    EXPECT_TRUE(std::find(frames.begin(), frames.end(), Disk(0x28, both)) != frames.end());
    EXPECT_NE(Child(drums, r.sent), nullptr);
  }
  // Delete through the menu: the question, the request, the folder read again.
  from = Mark();
  Child(drums, "NOTES")->OnMenuCommand(0);
  EXPECT_TRUE(DiskFrames(from).size() > 1);
  EXPECT_EQ(Names(drums), (std::vector<std::string>{"DRUM.WAV", "kit2.NVP"}));
}

TEST_F(Transfers, DiskSampleDroppedOnAProgramBecomesAKeygroupSample) {
  unit.mParams[{0x62, 9}] = fakew26::V::Byte(2);  // every program has two keygroups
  OpenDrive();
  auto* program = dynamic_cast<w26::CProgram*>(MemItem(eNodeProgramsFolder, "Piano"));
  ASSERT_NE(program, nullptr);
  ASSERT_NE(MemItem(eNodeSamplesFolder, "Kick"), nullptr);
  auto* kick = dynamic_cast<w26::CExtFile*>(Child(hd, "Kick.wav"));
  ASSERT_NE(kick, nullptr);
  EXPECT_EQ(program->CanAcceptNodeDrop(kick, eDropOnEditor), 0);  // ".wav": not the unit's capitals
  unit.mDrives[0].root.files[1].first = "Kick.WAV";
  hd->Update(nullptr, 0);
  kick = dynamic_cast<w26::CExtFile*>(Child(hd, "Kick.WAV"));
  ASSERT_NE(kick, nullptr);
  EXPECT_EQ(program->CanAcceptNodeDrop(kick, eDropOnEditor), 1);
  EXPECT_EQ(program->CanAcceptNodeDrop(kick, eDropOnBrowser), 0);

  // Without the program's keygroup data the sample is loaded and given to nobody.
  uint8_t details[4] = {2, 1, 0, 0};  // keygroup 2, zone 1
  DropData drop{program, 0, 1, details};
  size_t from = unit.mFrames.size();
  kick->OnDropped(&drop);
  std::vector<Bytes> frames = DiskFrames(from);
  ASSERT_FALSE(frames.empty());
  EXPECT_EQ(frames.back(), Disk(0x2A, Text("Kick.WAV")));
  EXPECT_EQ(unit.mFrames.size() - from, frames.size());  // nothing but disk frames
  EXPECT_EQ(ui.host.overwriteTexts.back(), "Do you want to overwrite : Kick ?");

  // With it, the zone takes the sample by its name without the extension; declining the
  // overwrite skips the load but not the assignment.
  program->LoadProgramData();
  ASSERT_NE(program->GetProgramData(), nullptr);
  ui.host.overwriteAnswers = {COSHost::kOverwriteNo};
  from = unit.mFrames.size();
  kick->OnDropped(&drop);
  for (const Bytes& f : DiskFrames(from)) EXPECT_NE(f[7], 0x2A);
  ASSERT_NE(program->GetProgramData()->GetZoneSampleParam(1, 2), nullptr);
  EXPECT_EQ(std::string(program->GetProgramData()->GetZoneSampleParam(1, 2)->GetText()), "Kick");
  // A failed load gives the sample to no keygroup.
  ui.host.overwriteAnswers = {COSHost::kOverwriteYes};
  unit.ScriptFor(Op(0x2A), Refuse(0x2A));
  details[1] = 3;
  kick->OnDropped(&drop);
  EXPECT_NE(std::string(program->GetProgramData()->GetZoneSampleParam(3, 2)->GetText()), "Kick");
}

TEST_F(Transfers, DiskMidiFileOfAMidiFileInMemoryAsksBeforeItIsLoaded) {
  unit.mDrives[0].root.files.push_back({"Song.mid", 50});
  OpenDrive();
  ASSERT_NE(MemItem(eNodeMidiFilesFolder, "Song.mid"), nullptr);  // kept with its extension
  auto* song = dynamic_cast<w26::CExtFile*>(Child(hd, "Song.mid"));
  ASSERT_NE(song, nullptr);
  DropData drop{device->GetFolderNodeFromType(eNodeMidiFilesFolder), 0, 0, nullptr};
  ui.host.overwriteAnswers = {COSHost::kOverwriteNo};
  const size_t from = unit.mFrames.size();
  song->OnDropped(&drop);
  ASSERT_EQ(ui.host.overwriteTexts.size(), 1u);
  EXPECT_EQ(ui.host.overwriteTexts[0], "Do you want to overwrite : Song ?");
  for (const Bytes& f : DiskFrames(from)) EXPECT_NE(f[7], 0x2A);  // declined: not loaded
}

TEST_F(Transfers, DiskFileTheUnitRefusesIsReportedNotCompleted) {
  OpenDrive();
  auto* kick = dynamic_cast<w26::CExtFile*>(Child(hd, "Kick.wav"));
  ASSERT_NE(kick, nullptr);
  CNode* samples = device->GetFolderNodeFromType(eNodeSamplesFolder);
  ui.host.overwriteAnswers = {COSHost::kOverwriteYes};
  unit.ScriptFor(Op(0x2A), Refuse(0x2A));
  const size_t failures = std::count(callbacks.begin(), callbacks.end(), eCBTransferFailed);
  DropData drop{samples, 0, 0, nullptr};
  kick->OnDropped(&drop);
  EXPECT_EQ(ui.host.statusTexts.back(), "Load failed: Kick");
  EXPECT_FALSE(Said("Load completed"));
  EXPECT_EQ(std::count(callbacks.begin(), callbacks.end(), eCBTransferFailed), failures + 1);
  EXPECT_EQ(Os()->TakeTransferError(), "The sampler refused to load it.");
}

// A folder or file the unit refuses to load into memory is a failure named with its reason
// (one box, through the summary of failed transfers), and the load is never called completed.
TEST_F(Transfers, LoadsTheUnitRefusesAreFailuresWithTheirReason) {
  OpenDrive();
  CNode* kick = Child(hd, "Kick.wav");
  ASSERT_NE(kick, nullptr);
  auto folderMenuLoad = [this, kick] {
    kick->SetSelected(1);
    drums->OnMenuCommand(3);  // "Load": the clicked folder and the selected file beside it
    kick->SetSelected(0);
  };
  struct Case {
    const char* what;
    uint8_t refused;
    std::function<void()> run;
    const char* status;
  } cases[] = {
      {"a folder dropped on the memory", 0x15,
       [this] {
         DropData drop{Memory(), 0, 0, nullptr};
         drums->OnDropped(&drop);
       },
       "Load failed: Drums"},
      {"a folder loaded from the folder menu", 0x15, folderMenuLoad, "Load failed"},
      {"a file loaded from the folder menu", 0x2A, folderMenuLoad, "Load failed"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    failedDevices.clear();
    unit.ScriptFor(Op(c.refused), Refuse(c.refused));
    c.run();
    EXPECT_EQ(failedDevices.size(), 1u);
    EXPECT_EQ(Os()->TakeTransferError(), "The sampler refused to load it.");
    EXPECT_EQ(ui.host.statusTexts.back(), c.status);
    ui.host.statusTexts.clear();
    Os()->ClearTransferState();
  }
}

TEST_F(Transfers, LongNamesInAMemoryListAreReadWhole) {
  unit.mFolders[0x1C][1].name = std::string(300, 'S');
  ASSERT_NE(Start(), nullptr);
  device->Expand(1);
  CNode* samples = device->GetFolderNodeFromType(eNodeSamplesFolder);
  ASSERT_NE(samples, nullptr);
  samples->Expand(1);
  EXPECT_EQ(Names(samples).size(), 4u);
}

}  // namespace
