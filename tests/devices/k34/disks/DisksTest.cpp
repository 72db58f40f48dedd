// The disks of an older-family unit against the fake unit: drives selected (and found
// empty), folders opened from the drive down and listed, refreshes that keep open folders,
// rename, delete, create folder, audition, the menus, and hostile listings.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <QApplication>
#include <QTimer>
#include <QWidget>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <unistd.h>
#include <memory>
#include <string>
#include <vector>

#include "disks/CExtDrive.h"
#include "TestEnv.h"
#include "WavFiles.h"
#include "disks/CExtFile.h"
#include "disks/CExtFolder.h"
#include "model/CMemPrgFolder.h"
#include "model/CProgram.h"
#include "framework/CHub.h"
#include "framework/CInternalMsg.h"
#include "model/CK34Device.h"
#include "framework/COSConnect.h"
#include "protocol/CUSBConnect.h"
#include "framework/CVelmoException.h"
#include "FakeK34Unit.h"
#include "platform/UsbTransport.h"
#include "FakeHost.h"
#include "K34UnitFixture.h"

using namespace k34;
using velmo::test::FakeK34Unit;
using Bytes = FakeK34Unit::Bytes;

namespace {

// A request frame: header, body (bytes, then names each with its NUL), checksum, F7.
Bytes Req(Bytes body, std::vector<std::string> names = {}) {
  // Each name brings its own NUL, so a list holding one empty name still adds a byte: Req({0x10,
  // 0x13}, {""}) has the body 10 13 00, the request that opens the top folder of the drive.
  for (const std::string& n : names) {
    body.insert(body.end(), n.begin(), n.end());
    body.push_back(0);
  }
  Bytes f = {0xF0, 0x47, 0x5E, 0x20, 0x00, 0x00};
  // Only the body is summed, not the six header bytes, and the low 7 bits are kept. For the body
  // 10 02 02 2C the sum is 0x40, so the frame ends in 40 F7.
  unsigned sum = 0;
  for (uint8_t b : body) f.push_back(b), sum += b;
  f.push_back(static_cast<uint8_t>(sum & 0x7F));
  f.push_back(0xF7);
  return f;
}
// Payload of a listing reply: the names end to end, each closed by a NUL. An empty name comes out
// as a lone NUL, which the tests of odd listings rely on.
Bytes NamesData(std::vector<std::string> names) {
  Bytes d;
  for (const std::string& n : names) {
    d.insert(d.end(), n.begin(), n.end());
    d.push_back(0);
  }
  return d;
}

// What the hub asked of the application, in order. The second member is the raw argument of the
// call, which may be gone once the call is over, so tests compare it and do not read through it.
std::vector<std::pair<e_VelmoAppCallBackMsg, void*>> gCallbacks;
bool gEscape = false;
// Save destination the application hands out (none when empty) and whether the user asked to
// be warned before a file is replaced, and the computer folders it was asked to make sure of.
std::string gSaveFolder;
bool gWarnOverwrite = false;
std::vector<std::string> gEnsured;
bool gFailEnsure = false;
// For each failed transfer reported: whether its unit had been lost by then.
std::vector<bool> gFailedOfLostUnit;
// Each file a lost unit's save did not try.
std::vector<std::string> gNotTried;

// Plays the application for the hub. It is a plain function without a state of its own, so the
// tests steer it and read its record through the globals above, and SetUp has to reset each of
// them.
uint32_t HubCallback(e_VelmoAppCallBackMsg code, void* arg, void*) {
  if (velmo::test::LoadK34Plugin(code, arg)) return 0;
  if (code == eCBIsEscapePressed) return gEscape ? 1 : 0;
  if (code == eCBGetSaveDestination && !gSaveFolder.empty()) {
    // The string is made with new and not freed here; it is handed over through the argument. With
    // gSaveFolder empty the argument stays untouched, which stands for no destination. The call
    // still runs on to the end, where it is recorded and answered 0.
    static_cast<SaveToData*>(arg)->mpPath = new std::string(gSaveFolder);
    static_cast<SaveToData*>(arg)->mWarnOverwrite = gWarnOverwrite ? 1 : 0;
  }
  if (code == eCBEnsureFolder) {
    // The error_code form keeps a folder that cannot be made from throwing out of the callback;
    // the answer depends on gFailEnsure alone.
    std::error_code ec;
    std::filesystem::create_directories(*static_cast<std::string*>(arg), ec);
    gEnsured.push_back(*static_cast<std::string*>(arg));
    return gFailEnsure ? 0 : 1;
  }
  if (code == eCBTransferFailed)
    gFailedOfLostUnit.push_back(CHub::mpOSConnect->IsOfLostUnit(static_cast<VelmoDownloadData*>(arg)->mpDevice));
  // The path is copied now, because the transfer's data belongs to the caller and need not outlive
  // this call.
  if (code == eCBTransferNotTried) gNotTried.push_back(*static_cast<VelmoDownloadData*>(arg)->mpPath);
  // Tree changes, view refreshes and node deletions come along with ordinary work. They are left
  // out so that the last entry is the request a test is after, such as the one to edit a label.
  if (code != eCBTreeChanged && code != eCBRefreshView && code != eCBNodeDeleted) gCallbacks.emplace_back(code, arg);
  return 0;
}

// Names of the direct children in sibling order, folders and files alike. A null folder gives an
// empty list, so a failed lookup shows up as a mismatch instead of a crash.
std::vector<std::string> Names(CNode* folder) {
  std::vector<std::string> names;
  for (CNode* n = folder ? folder->GetChild() : nullptr; n; n = n->GetSibling()) names.push_back(n->GetName());
  return names;
}

// Remembers the type-12 notes that reach the device's children.
struct RenameListener : CNode {
  // Pairs of old name and new name, in the order the notes arrived.
  std::vector<std::pair<std::string, std::string>> seen;
  uchar OnBroadcastMessage(CInternalMsg* msg) override {
    if (msg->GetType() == eIntMsgDiskItemRenamed) {
      // The data of this message is an array of two strings, the old name first, so it may be read
      // this way only after the type was checked.
      auto* names = static_cast<std::string*>(msg->GetData());
      seen.emplace_back(names[0], names[1]);
    }
    return 0;
  }
};

// Fixture for the disk tests: a hub wired to HubCallback and a fake unit whose open folder lists
// two folders and three files. Tests hang drive nodes under the device, run node methods, and
// compare the frames the unit received with those built by Req.
class K34Disks : public velmo::test::K34UnitFixture {
 protected:
  void SetUp() override {
    gCallbacks.clear();
    gFailedOfLostUnit.clear();
    gNotTried.clear();
    gEscape = false;
    gSaveFolder.clear();
    gWarnOverwrite = false;
    gEnsured.clear();
    gFailEnsure = false;
    // The globals are cleared first, so whatever the hub calls back from here on is recorded on an
    // empty slate.
    StartHub(&HubCallback);
    // The positions matter: the unit names files by their index, so KICK.WAV is 0, PIANO.NVP 1 and
    // README 2 in the frames the tests expect.
    unit.mFolders = {"Songs", "Kits"};
    unit.mFiles = {{"KICK.WAV", 2048}, {"PIANO.NVP", 0}, {"README", 10}};
  }
  void TearDown() override { StopHub(); }
  // Puts a drive node under the device, which owns it from then on, without a request to the unit.
  // The default handle 300 is 2 x 128 + 44, so it reads 02 2C in the frames, high 7 bits first.
  CExtDrive* AddDrive(uint16_t handle = 300, uint8_t type = 5, uint8_t format = 1, uint8_t writable = 1,
                      std::string name = "HD") {
    OlderDriveEntry e;
    e.handle = handle;
    e.type = type;
    e.format = format;
    e.number = 1;
    e.writable = writable;
    e.name = std::move(name);
    auto* drive = new CExtDrive(dev, e);
    dev->AddChild(drive);
    return drive;
  }
  // A drive expanded through the fake unit, with the record cleared afterwards.
  CExtDrive* OpenDrive(uint8_t writable = 1, uint8_t format = 1) {
    // AddDrive takes the format before the writable flag, the other way round from this method's
    // own parameters.
    CExtDrive* drive = AddDrive(300, 5, format, writable);
    // EXPECT and not ASSERT, since gtest's fatal checks can only be used in functions that return
    // void.
    EXPECT_TRUE(drive->Expand(1));
    // The listing itself sent eight requests. Without this, Frames() in the tests would start with
    // those and not with the first request of the step under test.
    unit.ClearRecord();
    return drive;
  }
  template <class T = CNode>
  T* Child(CNode* parent, const std::string& name) {
    // Looks at direct children only and stops at the first of that name. If that node is not a T
    // the answer is null, even when a later sibling of the same name would be one.
    for (CNode* n = parent->GetChild(); n; n = n->GetSibling())
      if (n->GetName() == name) return dynamic_cast<T*>(n);
    return nullptr;
  }
  std::vector<Bytes> Frames() const { return unit.SysExFrames(); }
};

// ---- Drives, folders and files listed ----

TEST_F(K34Disks, ExpandingADriveSelectsItAndListsFoldersThenFilesWithSizes) {
  CExtDrive* drive = AddDrive();
  ASSERT_TRUE(drive->Expand(1));
  // Folders are read before files, and each list is asked for by its count first. Sizes take one
  // request for each file, so three files make eight frames in all.
  EXPECT_EQ(Frames(), (std::vector<Bytes>{
                          Req({0x10, 0x02, 0x02, 0x2C}),  // select drive 300, high 7 bits first
                          Req({0x10, 0x10}),              // number of sub-folders
                          Req({0x10, 0x12}),              // their names
                          Req({0x10, 0x20}),              // number of files
                          Req({0x10, 0x22}),              // their names
                          Req({0x10, 0x23, 0x00, 0x00}),  // size of each file by index
                          Req({0x10, 0x23, 0x00, 0x01}),
                          Req({0x10, 0x23, 0x00, 0x02}),
                      }));
  EXPECT_EQ(Names(drive), (std::vector<std::string>{"Songs", "Kits", "KICK.WAV", "PIANO.NVP", "README"}));
  EXPECT_TRUE(drive->IsExpanded());
  EXPECT_EQ(dev->GetCurrentDisk(), drive);
  EXPECT_EQ(dev->GetCurrentDiskFolder(), drive);
  EXPECT_EQ(drive->GetFolderCount(), 2);
  EXPECT_EQ(drive->GetFileCount(), 3);

  auto* kits = Child<CExtFolder>(drive, "Kits");
  ASSERT_NE(kits, nullptr);
  // The index is the place in the unit's list of folders, counted from 0 separately from the
  // files: README below has index 2 although it is the fifth child.
  EXPECT_EQ(kits->GetIndex(), 1);
  EXPECT_EQ(kits->GetNodeType(), eNodeExtFolder);
  EXPECT_EQ(kits->GetCapabilityBits(), 0xB3Fu);
  EXPECT_EQ(kits->GetIconID(1), 10032u);
  EXPECT_EQ(kits->GetIconID(2), 10033u);
  EXPECT_EQ(kits->GetDataHeaders(0), "File size");
  EXPECT_EQ(kits->GetDataHeaders(1), "");
  auto* kick = Child<CExtFile>(drive, "KICK.WAV");
  auto* piano = Child<CExtFile>(drive, "PIANO.NVP");
  auto* readme = Child<CExtFile>(drive, "README");
  ASSERT_TRUE(kick && piano && readme);
  EXPECT_EQ(readme->GetIndex(), 2);
  EXPECT_EQ(kick->GetNodeType(), eNodeExtFile);
  EXPECT_EQ(kick->GetCapabilityBits(), 0x440Bu);
  EXPECT_EQ(kick->GetSize(), 2048u);
  // 2048 bytes divided by 1024 give 2.00 Kb. A size of 0, as PIANO.NVP has, is shown as N/A and
  // not as a number.
  EXPECT_EQ(kick->GetDataString(0), "2.00 Kb");
  EXPECT_EQ(piano->GetDataString(0), "N/A");
  EXPECT_EQ(kick->GetDataString(1), "");
  // The icon code is the extension's first four characters, the first in the top byte.
  EXPECT_EQ(kick->GetIconID(0), 0x2E574156u);
  // 2E 57 41 56 above is ".WAV", so the dot is part of the code. README has no dot, and the code
  // is made of the first four characters of the name itself: 52 45 41 44, "READ".
  EXPECT_EQ(readme->GetIconID(0), 0x52454144u);
  EXPECT_EQ(kick->GetDeviceNode(), dev);
  EXPECT_EQ(drive->GetDeviceNode(), dev);

  // Collapsing and expanding again reads nothing new but checks that the medium is there.
  unit.ClearRecord();
  EXPECT_FALSE(drive->Expand(0));
  EXPECT_FALSE(drive->IsExpanded());
  // The first expansion read the listing and answered true. This one finds the children still
  // there and answers false, so the result must not be taken for whether the drive is open.
  EXPECT_FALSE(drive->Expand(1));
  // Two requests instead of eight: op 0x03 tests the drive that is already current, and the empty
  // name opens its top folder.
  EXPECT_EQ(Frames(), (std::vector<Bytes>{Req({0x10, 0x03, 0x02, 0x2C}), Req({0x10, 0x13}, {""})}));
  EXPECT_EQ(Names(drive).size(), 5u);
}

// The path of a folder is worked out from its parents in the tree and sent one name at a time,
// each relative to the folder opened before it.
TEST_F(K34Disks, AFolderThreeLevelsDownIsOpenedFromTheDriveDownOnceOnly) {
  CExtDrive* other = AddDrive(5, 0, 1, 1, "FLOPPY");
  CExtDrive* drive = AddDrive();
  // Another drive is made current, so that selecting the folder has to begin with a drive
  // selection and not merely a test of the drive.
  dev->SetCurrentDisk(other);
  auto* a = new CExtFolder(dev, 0, drive);
  auto* b = new CExtFolder(dev, 0, drive);
  auto* c = new CExtFolder(dev, 3, drive);
  drive->AddChild(a);
  a->SetName("A");
  a->AddChild(b);
  b->SetName("B");
  b->AddChild(c);
  c->SetName("C");
  // The fake unit takes any name in this one list as openable wherever it stands, so the three
  // nested folders are simply listed side by side.
  unit.mFolders = {"A", "B", "C"};
  ASSERT_TRUE(c->Select());
  // No request opens the top folder here: selecting the drive already leaves the unit there.
  EXPECT_EQ(Frames(), (std::vector<Bytes>{Req({0x10, 0x02, 0x02, 0x2C}), Req({0x10, 0x13}, {"A"}),
                                          Req({0x10, 0x13}, {"B"}), Req({0x10, 0x13}, {"C"})}));
  EXPECT_EQ(dev->GetCurrentDisk(), drive);
  EXPECT_EQ(dev->GetCurrentDiskFolder(), c);
  unit.ClearRecord();
  // The folder is the device's current one now, so selecting it again costs no request. This
  // shortcut is why a stale current folder would be harmful: the unit would not be told to move.
  EXPECT_TRUE(c->Select());
  EXPECT_TRUE(Frames().empty());

  // A folder the unit refuses to open leaves no current folder, so the next request selects again.
  unit.mFolders = {"A"};
  // The way down to B goes through A, which the unit still has, and fails at B. The unit is then
  // somewhere between, so the device may keep neither the old folder nor the new one as current.
  EXPECT_FALSE(b->Select());
  EXPECT_EQ(dev->GetCurrentDiskFolder(), nullptr);
  EXPECT_EQ(host.statusTexts.back(), "Item not found on disk");
}

TEST_F(K34Disks, DriveNamesIconsAndWhatMayBeSavedByFormat) {
  struct Case {
    uint8_t type, format;
    const char* name;
    uint32_t icon;
    uchar upload;
  };
  // The icon follows the drive type and the name's suffix the format: 4 to 7 add one, the others
  // leave the name alone. Files can be uploaded on formats 1 to 3 only, and the eject item has a
  // text only for types 2 and 3.
  const Case cases[] = {
      {0, 0, "D", 10030, 0},      {2, 1, "D", 10031, 1},         {3, 2, "D", 10035, 1},
      {5, 3, "D", 3003, 1},       {5, 4, "D [Q7710]", 3003, 0},  {5, 5, "D [Q7730]", 3003, 0},
      {5, 6, "D [Emu]", 3003, 0}, {5, 7, "D [Roland]", 3003, 0}, {5, 8, "D", 3003, 0},
  };
  for (const Case& c : cases) {
    CExtDrive* drive = AddDrive(static_cast<uint16_t>(400 + c.format), c.type, c.format, 1, "D");
    auto* file = new CExtFile(dev, 0, drive);
    drive->AddChild(file);
    EXPECT_EQ(drive->GetName(), c.name) << int(c.format);
    EXPECT_EQ(drive->GetIconID(0), c.icon) << int(c.type);
    EXPECT_EQ(drive->GetCapabilityBits(), 0x8334u);
    // The drive itself answers 0 whatever its format; the format decides for the files on it.
    EXPECT_EQ(drive->CanUpload(), 0);
    EXPECT_EQ(file->CanUpload(), c.upload) << int(c.format);
    EXPECT_EQ(drive->GetMenuItemText(2), c.type == 2 || c.type == 3 ? "Eject Disk" : "");
  }
}

TEST_F(K34Disks, FileKindsCompareTheExtensionExactly) {
  CExtDrive* drive = AddDrive();
  struct Case {
    const char* name;
    bool sample, program, dependants;
  };
  // Case counts: A.wav and A.nvp are of no known kind. A name without a dot, WAV, has no
  // extension, and with several dots the last one decides, as in A.B.PER. QXP files are treated as
  // programs with dependants, like NVP.
  const Case cases[] = {{"A.WAV", true, false, false}, {"A.wav", false, false, false}, {"A.E4S", true, false, false},
                        {"A.NVP", false, true, true},  {"A.nvp", false, false, false}, {"A.NVM", false, false, true},
                        {"A.QXP", false, true, true},  {"WAV", false, false, false},   {"A.B.PER", false, false, true}};
  for (const Case& c : cases) {
    auto* file = new CExtFile(dev, 0, drive);
    drive->AddChild(file);
    file->SetName(c.name);
    EXPECT_EQ(file->IsSampleFile(), c.sample) << c.name;
    EXPECT_EQ(file->CanAudition() != 0, c.sample) << c.name;
    EXPECT_EQ(file->IsProgramFile(), c.program) << c.name;
    EXPECT_EQ(file->HasDependents(), c.dependants) << c.name;
  }
}

// ---- Empty and failing drives ----

TEST_F(K34Disks, ADiskEmptyAnswerMakesTheDriveCurrentEmptyAndChildless) {
  // The drive starts with a child, so that the test can tell that the empty answer removes what
  // was listed before.
  CExtDrive* drive = AddDrive(300, 2, 1, 1, "CD");
  drive->AddChild(new CExtFolder(dev, 0, drive));
  unit.Script(0x10, 0x02, {FakeK34Unit::ErrorReply(0x10, 0x02, 0x10D)});
  // The unit replies with an error frame, yet the selection succeeds: code 0x10D means that the
  // drive is there with nothing in it. Any caller that needs a listing must therefore ask IsEmpty
  // as well.
  EXPECT_TRUE(drive->Select());
  EXPECT_TRUE(drive->IsEmpty());
  EXPECT_EQ(drive->GetChild(), nullptr);
  EXPECT_EQ(dev->GetCurrentDisk(), drive);
  EXPECT_EQ(dev->GetCurrentDiskFolder(), drive);
  EXPECT_EQ(host.statusTexts.back(), "Drive selected");
  // Expand is refused; the menu keeps only Refresh; commands but Refresh do nothing.
  unit.ClearRecord();
  // Without a current disk the next Expand has to select the drive again, so the empty answer is
  // scripted a second time: each scripted reply is used once.
  dev->SetCurrentDisk(nullptr);
  unit.Script(0x10, 0x02, {FakeK34Unit::ErrorReply(0x10, 0x02, 0x10D)});
  EXPECT_FALSE(drive->Expand(1));
  EXPECT_EQ(drive->GetMenuItemFlags(0, 0), 2);
  EXPECT_EQ(drive->GetMenuItemFlags(1, 0), 0);
  EXPECT_EQ(drive->GetMenuItemFlags(2, 0), 0);
  EXPECT_EQ(drive->OnMenuCommand(2), 0);
  EXPECT_EQ(drive->OnMenuCommand(1), 0);
  // Reading the menu flags and running the refused commands sent nothing after that one selection.
  EXPECT_EQ(Frames().size(), 1u);  // the selection only
  EXPECT_FALSE(drive->CreateFolderNamed("X"));
}

TEST_F(K34Disks, ADriveThatCannotBeSelectedSaysSoAndLosesItsChildren) {
  CExtDrive* drive = AddDrive();
  drive->AddChild(new CExtFolder(dev, 0, drive));
  // Unlike the code of an empty drive, 0x111 is a real failure: the drive does not become current,
  // its children go and its name tells the user what happened.
  unit.Script(0x10, 0x02, {FakeK34Unit::ErrorReply(0x10, 0x02, 0x111)});
  EXPECT_FALSE(drive->Select());
  EXPECT_EQ(drive->GetName(), "Select Drive failed");
  EXPECT_EQ(drive->GetChild(), nullptr);
  EXPECT_EQ(dev->GetCurrentDisk(), nullptr);
  EXPECT_EQ(host.statusTexts.back(), "Disk not ready");
}

TEST_F(K34Disks, AFailedCheckOfTheCurrentDriveFailsTheFolderAndKeepsItAlive) {
  CExtDrive* drive = OpenDrive();
  auto* songs = Child<CExtFolder>(drive, "Songs");
  ASSERT_NE(songs, nullptr);
  // The drive stays current while the folder is forgotten. Selecting Songs must therefore work out
  // its path again, starting with a test of the drive (op 0x03) and not a selection.
  dev->SetCurrentDiskFolder(nullptr);
  unit.Script(0x10, 0x03, {FakeK34Unit::ErrorReply(0x10, 0x03, 0x111)});
  // The folder lies on the drive whose check failed: it must neither go on opening folders
  // on a drive that is not there nor be deleted under its own feet.
  EXPECT_FALSE(songs->Select());
  EXPECT_EQ(Frames(), (std::vector<Bytes>{Req({0x10, 0x03, 0x02, 0x2C})}));
  EXPECT_EQ(host.statusTexts.back(), "Can't Select Drive !!!");
  // The same pointer, not just the same name: the node whose method is running must survive the
  // failure of its own drive.
  EXPECT_EQ(Child<CExtFolder>(drive, "Songs"), songs);
  EXPECT_FALSE(drive->IsSelectedDrive());
}

// ---- Hostile listings ----

TEST_F(K34Disks, ListingsAreBoundedByTheReplyAndTheCount) {
  struct Case {
    const char* what;
    // Counts go out in 14 bits, high 7 bits first: 40 is sent as 00 28 and 16383, the largest
    // there is, as 7F 7F. A count like that must not make the listing read beyond the names that
    // came.
    uint16_t folders;
    Bytes folderData;
    uint16_t files;
    Bytes fileData;
    std::vector<std::string> names;
  };
  // Folders and files differ on empty names. Folders are opened by name, so an empty one ends
  // their list. Files are addressed by index, so an empty one is kept: dropping it would move F3
  // from 2 to 1 and later requests would hit the wrong file.
  const Case cases[] = {
      {"an empty folder name ends the folder list", 9, NamesData({"A", "", "B"}), 0, {}, {"A"}},
      {"more names than counted", 1, NamesData({"A", "B"}), 1, NamesData({"F1", "F2"}), {"A", "F1"}},
      {"fewer names than counted", 40, NamesData({"A"}), 16383, NamesData({"F1"}), {"A", "F1"}},
      {"empty file names keep their place", 0, {}, 3, NamesData({"F1", "", "F3"}), {"F1", "", "F3"}},
      {"a name cut off by the end is dropped", 2, Bytes{'A', 0, 'B'}, 2, Bytes{'F', 0, 'G'}, {"A", "F"}},
  };
  for (const Case& c : cases) {
    CExtDrive* drive = AddDrive();
    // Each round has a new drive node, so the current disk is cleared to make Expand select this
    // one.
    dev->SetCurrentDisk(nullptr);
    unit.Script(0x10, 0x10,
                {FakeK34Unit::Reply('R', 0x10, 0x10, {uint8_t(c.folders >> 7), uint8_t(c.folders & 0x7F)})});
    // The names are asked for only when the count is not zero, so an answer is prepared only then.
    if (c.folders) unit.Script(0x10, 0x12, {FakeK34Unit::Reply('R', 0x10, 0x12, c.folderData)});
    unit.Script(0x10, 0x20, {FakeK34Unit::Reply('R', 0x10, 0x20, {uint8_t(c.files >> 7), uint8_t(c.files & 0x7F)})});
    if (c.files) unit.Script(0x10, 0x22, {FakeK34Unit::Reply('R', 0x10, 0x22, c.fileData)});
    drive->Expand(1);
    EXPECT_EQ(Names(drive), c.names) << c.what;
    // Files keep the index the unit gave them.
    unsigned i = 0;
    for (CNode* n = drive->GetChild(); n; n = n->GetSibling()) {
      if (auto* f = dynamic_cast<CExtFile*>(n)) {
        // Only files advance the counter, so their numbering starts at 0 after however many
        // folders come before them.
        EXPECT_EQ(f->GetIndex(), i++) << c.what;
      }
    }
    // The drive is taken out of the device again, which leaves the next round a tree without an
    // earlier drive of the same handle.
    drive->Delete(0);
  }
}

TEST_F(K34Disks, CountsThatAreNotAnsweredListNothing) {
  struct Case {
    const char* what;
    Bytes reply;
  };
  // Three ways a reply is no count: one data byte instead of two, the op of another request, and
  // the status D where data comes with R. A count is taken only when status, op and length all
  // fit.
  const Case cases[] = {
      {"short count", FakeK34Unit::Reply('R', 0x10, 0x10, {0x01})},
      {"other op", FakeK34Unit::Reply('R', 0x10, 0x11, {0x00, 0x02})},
      {"done instead of data", FakeK34Unit::Reply('D', 0x10, 0x10, {0x00, 0x02})},
  };
  for (const Case& c : cases) {
    CExtDrive* drive = AddDrive();
    dev->SetCurrentDisk(nullptr);
    unit.Script(0x10, 0x10, {c.reply});
    // The same frames are given to the request for the number of files, where their op is wrong in
    // each case, whatever else is.
    unit.Script(0x10, 0x20, {c.reply});
    unit.ClearRecord();
    // The drive itself was selected, so the expansion still answers true. Without a count the
    // names are not asked for, which leaves three requests.
    EXPECT_TRUE(drive->Expand(1)) << c.what;
    EXPECT_EQ(drive->GetChild(), nullptr) << c.what;
    EXPECT_EQ(Frames().size(), 3u) << c.what;  // select and the two counts
    drive->Delete(0);
  }
}

// ---- Refresh ----

TEST_F(K34Disks, RefreshReadsAgainAndKeepsOpenFoldersOpen) {
  CExtDrive* drive = OpenDrive();
  auto* songs = Child<CExtFolder>(drive, "Songs");
  ASSERT_TRUE(songs->Expand(1));  // the fake lists the same folder everywhere
  ASSERT_NE(Child(songs, "KICK.WAV"), nullptr);
  // The folders change places, so Songs moves from index 0 to 1. Open folders must be found again
  // by name, since going by index would open Kits instead.
  unit.mFolders = {"Kits", "Songs", "New"};
  unit.mFiles = {{"SNARE.WAV", 1}};
  drive->OnMenuCommand(CExtDrive::kDriveMenuRefresh);
  EXPECT_EQ(Names(drive), (std::vector<std::string>{"Kits", "Songs", "New", "SNARE.WAV"}));
  // A refresh replaces the child nodes, so the folder is looked up again; the pointer from before
  // must not be used.
  auto* songs2 = Child<CExtFolder>(drive, "Songs");
  ASSERT_NE(songs2, nullptr);
  EXPECT_TRUE(songs2->IsExpanded());
  EXPECT_FALSE(Child<CExtFolder>(drive, "Kits")->IsExpanded());
  // An open folder is read again too, not merely marked as open.
  EXPECT_EQ(Names(songs2), (std::vector<std::string>{"Kits", "Songs", "New", "SNARE.WAV"}));
  EXPECT_EQ(songs2->GetIndex(), 1);
}

TEST_F(K34Disks, RefreshFromTheMenuReadsEachSelectedFolderUntilEsc) {
  // Esc is held from the very start of the second round, and one folder is still read: the key is
  // looked at after a folder, not before the first.
  for (bool escape : {false, true}) {
    CExtDrive* drive = OpenDrive();
    auto* songs = Child<CExtFolder>(drive, "Songs");
    auto* kits = Child<CExtFolder>(drive, "Kits");
    // Marks the folders as open without reading them, so they have no children until the command
    // fills them.
    songs->SetExpanded(true);
    kits->SetExpanded(true);
    songs->SetSelected(1);
    kits->SetSelected(1);
    unit.ClearRecord();
    gEscape = escape;
    EXPECT_EQ(kits->GetMenuItemFlags(CExtNode::kMenuRefresh, 0), 2);
    // The command runs on Kits, yet Songs is read first: the selected folders are taken in the
    // order of the tree, not from the clicked one.
    kits->OnMenuCommand(CExtNode::kMenuRefresh);
    std::vector<std::string> opened;
    // A frame that opens the top has 11 bytes: 6 of header, 2 of section and op, the lone NUL, the
    // checksum and F7. Longer ones carry a name, from byte 8 up to the last three bytes.
    for (const Bytes& f : Frames())
      if (FakeK34Unit::Key(f) == std::pair<uint8_t, uint8_t>{0x10, 0x13} && f.size() > 11)  // not the drive top
        opened.emplace_back(f.begin() + 8, f.end() - 3);
    const std::vector<std::string> expected =
        escape ? std::vector<std::string>{"Songs"} : std::vector<std::string>{"Songs", "Kits"};
    EXPECT_EQ(opened, expected);
    EXPECT_EQ(Names(songs).size(), 5u);
    // Esc must be released before the next drive is opened and read.
    gEscape = false;
    drive->Delete(0);
  }
}

TEST_F(K34Disks, RefreshErrorsNameTheFolderAndAFailedSelectionKeepsTheChildren) {
  CExtDrive* drive = OpenDrive();
  auto* songs = Child<CExtFolder>(drive, "Songs");
  ASSERT_TRUE(songs->Expand(1));
  // Both counts fail, so there is neither a folder nor a file list to show, and the name of the
  // folder carries the error instead.
  unit.Script(0x10, 0x10, {FakeK34Unit::ErrorReply(0x10, 0x10, 0x110)});
  unit.Script(0x10, 0x20, {FakeK34Unit::ErrorReply(0x10, 0x20, 0x110)});
  songs->Update(nullptr, 0);
  EXPECT_EQ(songs->GetName(), "Disk Error 4");

  // The unit cannot open the folder: it keeps what it showed.
  songs->SetName("Songs");
  // The drive's refresh puts new nodes in place of the old ones and reads Songs again, as it was
  // open. This gives the folder children for the next step to lose or keep.
  drive->OnMenuCommand(CExtDrive::kDriveMenuRefresh);
  songs = Child<CExtFolder>(drive, "Songs");
  ASSERT_TRUE(songs->IsExpanded());
  const auto before = Names(songs);
  ASSERT_FALSE(before.empty());
  // With the folder still current, Select would send nothing and could not fail. Clearing it
  // forces the open request that the unit, which now has only Other, refuses.
  dev->SetCurrentDiskFolder(nullptr);
  unit.mFolders = {"Other"};
  songs->Update(nullptr, 0);
  EXPECT_EQ(Names(songs), before);
}

// ---- Names ----

TEST_F(K34Disks, NewFolderNamesSkipEveryTakenNumberIgnoringCase) {
  struct Case {
    std::vector<std::string> folders;
    const char* expected;
  };
  std::vector<std::string> eleven;
  // The number is set to the right in three places after the words: two blanks before 1 to 9, one
  // before 10 and 11.
  for (int i = 1; i <= 11; ++i) eleven.push_back((i < 10 ? "New Folder  " : "New Folder ") + std::to_string(i));
  // The lowest free number is taken, so a gap is filled: with only number 2 present the answer is
  // 1. Case is ignored, so "new folder  2" takes 2 as well.
  const Case cases[] = {
      {{}, "New Folder  1"},
      {{"New Folder  1", "new folder  2"}, "New Folder  3"},
      {{"New Folder  2"}, "New Folder  1"},
      {eleven, "New Folder 12"},
  };
  for (const Case& c : cases) {
    CExtDrive* drive = AddDrive();
    for (const std::string& n : c.folders) {
      auto* f = new CExtFolder(dev, 0, drive);
      drive->AddChild(f);
      f->SetName(n);
    }
    // A file of the candidate's name does not count: only folders do.
    auto* file = new CExtFile(dev, 0, drive);
    drive->AddChild(file);
    file->SetName(c.expected);
    EXPECT_EQ(drive->MakeNewFolderName(), c.expected);
    drive->Delete(0);
  }
  CExtDrive* drive = AddDrive();
  std::vector<std::string> many;
  // The method names each folder itself, so the numbers 1 to 123 are used up in turn. The next one
  // has three digits and leaves no blank between the words and the number.
  for (int i = 1; i <= 123; ++i) {
    auto* f = new CExtFolder(dev, 0, drive);
    drive->AddChild(f);
    f->SetName(drive->MakeNewFolderName());
  }
  EXPECT_EQ(drive->MakeNewFolderName(), "New Folder124");
}

TEST_F(K34Disks, RenamingAFileSendsTheBareNameAndReadsTheFolderAgain) {
  CExtDrive* drive = OpenDrive();
  auto* listener = new RenameListener;
  dev->AddChild(listener);
  auto* kick = Child<CExtFile>(drive, "KICK.WAV");
  ASSERT_NE(kick, nullptr);
  // Clearing the current folder makes the rename show its whole way: test the drive, open the
  // folder, then send the names.
  dev->SetCurrentDiskFolder(nullptr);
  unit.ScriptAlways(0x10, 0x28, {FakeK34Unit::Reply('D', 0x10, 0x28)});
  // The rename reply is scripted and changes nothing in the unit's list, so the new name is put
  // there by hand. It has to happen before Rename, which reads the folder again before it returns.
  unit.mFiles[0].name = "NEWNAME.WAV";
  kick->Rename("NEWNAME.WAV");
  const auto frames = Frames();
  ASSERT_GE(frames.size(), 3u);
  EXPECT_EQ(frames[0], Req({0x10, 0x03, 0x02, 0x2C}));
  EXPECT_EQ(frames[1], Req({0x10, 0x13}, {""}));
  // The old name goes out with its extension, to find the file, and the new one without it. The
  // note to the device's children carries the same two strings.
  EXPECT_EQ(frames[2], Req({0x10, 0x28}, {"KICK.WAV", "NEWNAME"}));
  // The folder is read again.
  EXPECT_NE(std::find(frames.begin() + 3, frames.end(), Req({0x10, 0x22})), frames.end());
  EXPECT_EQ(listener->seen, (std::vector<std::pair<std::string, std::string>>{{"KICK.WAV", "NEWNAME"}}));
  EXPECT_NE(Child(drive, "NEWNAME.WAV"), nullptr);
}

// The renamed file, a node of the folder's new listing, is picked again when it was picked
// (the views show it selected again), and stays unpicked when it was not.
TEST_F(K34Disks, RenamedFileComesBackPickedWhenItWas) {
  CExtDrive* drive = OpenDrive();
  unit.ScriptAlways(0x10, 0x28, {FakeK34Unit::Reply('D', 0x10, 0x28)});
  const struct {
    const char* file;
    bool picked;
    const char* listed;  // what the unit lists afterwards
  } cases[] = {{"KICK.WAV", true, "BASS DRUM.WAV"}, {"BASS DRUM.WAV", false, "DRUM.WAV"}};
  // The rounds depend on each other: the second starts from the name that the first one left in
  // the list.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    auto* file = Child<CExtFile>(drive, c.file);
    ASSERT_NE(file, nullptr);
    file->SetSelected(c.picked ? 1 : 0);
    dev->SetCurrentDiskFolder(nullptr);
    unit.mFiles[0].name = c.listed;
    file->Rename(c.listed);
    // The file is looked up again because the listing has made a new node for it; the picked state
    // was carried over by Rename, not by the node.
    CNode* renamed = Child(drive, c.listed);
    ASSERT_NE(renamed, nullptr) << "the folder was read again";
    EXPECT_EQ(renamed->IsSelected() != 0, c.picked);
  }
}

TEST_F(K34Disks, RenamesThatCannotBeSentAsTheyStandSendNothing) {
  CExtDrive* drive = OpenDrive();
  auto* kick = Child<CExtFile>(drive, "KICK.WAV");
  auto* songs = Child<CExtFolder>(drive, "Songs");
  // New names that are no single safe name, and an old name the unit would receive altered.
  for (const char* bad : {"", ".", "..", "a/..", "x\tb"}) {
    kick->Rename(bad);
    songs->Rename(bad);
  }
  // The extension is taken off a new file name before it is sent. Here nothing would be left of
  // it, so the rename is refused too.
  kick->Rename(".WAV");
  auto* odd = new CExtFolder(dev, 5, drive);
  drive->AddChild(odd);
  // A folder name is cut to 58 characters on its way. With 59 the unit would look for a different
  // folder, and a rename or deletion could hit that one, so both are refused.
  odd->SetName(std::string(59, 'L'));
  odd->Rename("Short");
  EXPECT_FALSE(odd->DeleteDeviceItem());
  auto* odd2 = new CExtFile(dev, 9, drive);
  drive->AddChild(odd2);
  // The two bytes of the accented letter are above 0x7F and cannot stand as they are in a SysEx
  // frame, whose data bytes have 7 bits.
  odd2->SetName("Caf\xC3\xA9.WAV");
  odd2->Rename("Cafe");
  EXPECT_FALSE(odd2->DeleteDeviceItem());
  EXPECT_TRUE(Frames().empty());
  EXPECT_EQ(songs->GetName(), "Songs");

  // A read-only drive takes no rename at all.
  unit.ClearRecord();
  CExtDrive* cd = AddDrive(301, 2, 3, 0, "CD");
  auto* f = new CExtFolder(dev, 0, cd);
  cd->AddChild(f);
  f->SetName("Songs");
  f->Rename("Other");
  EXPECT_TRUE(Frames().empty());
}

TEST_F(K34Disks, RenamingAFolderTellsTheDeviceAndTakesTheName) {
  CExtDrive* drive = OpenDrive();
  auto* listener = new RenameListener;
  dev->AddChild(listener);
  auto* kits = Child<CExtFolder>(drive, "Kits");
  kits->Rename("Drums");
  EXPECT_EQ(Frames().back(), Req({0x10, 0x18}, {"Kits", "Drums"}));
  // Unlike a renamed file, the folder keeps its node: the name is changed in place and the parent
  // is not read again, so the pointer stays usable below.
  EXPECT_EQ(kits->GetName(), "Drums");
  EXPECT_EQ(unit.mFolders[1], "Drums");
  EXPECT_EQ(listener->seen.size(), 1u);
  // The unit refuses: the name stays and the error is shown.
  kits->Rename("Songs2");
  unit.Script(0x10, 0x18, {FakeK34Unit::ErrorReply(0x10, 0x18, 0x10B)});
  kits->Rename("Other");
  EXPECT_EQ(kits->GetName(), "Songs2");
  EXPECT_EQ(host.statusTexts.back(), "Disk name not unique");
}

// ---- Delete and create ----

TEST_F(K34Disks, DeleteFromTheMenuWithWarningsOffDeletesEverySelectedItem) {
  // Turns the question off, so the deletion runs without asking; the empty list of questions below
  // confirms it.
  CHub::mpOSConnect->SetWarnUser(0);
  CExtDrive* drive = OpenDrive();
  auto* kick = Child<CExtFile>(drive, "KICK.WAV");
  auto* kits = Child<CExtFolder>(drive, "Kits");
  kick->SetSelected(1);
  kits->SetSelected(1);
  // The summary covers the whole selection and not the node that is asked: two items, one of them
  // a folder and one a file.
  EXPECT_EQ(kits->GetSelectionSummary(), CExtNode::kSumSeveral | CExtNode::kSumFolder | CExtNode::kSumFile);
  EXPECT_EQ(kick->GetMenuItemFlags(CExtNode::kMenuDelete, 0), 2);
  EXPECT_EQ(kick->GetMenuItemFlags(CExtNode::kMenuRename, 0), 0);  // several selected
  // The command is given to one file and takes the selected folder with it. Folders go with op
  // 0x17 and files with 0x29.
  EXPECT_EQ(kick->OnMenuCommand(CExtNode::kMenuDelete), 1);
  const auto frames = Frames();
  EXPECT_NE(std::find(frames.begin(), frames.end(), Req({0x10, 0x17}, {"Kits"})), frames.end());
  EXPECT_NE(std::find(frames.begin(), frames.end(), Req({0x10, 0x29}, {"KICK.WAV"})), frames.end());
  EXPECT_TRUE(host.questions.empty());
  // The drive was read again: what the unit still has.
  EXPECT_EQ(Names(drive), (std::vector<std::string>{"Songs", "PIANO.NVP", "README"}));
}

TEST_F(K34Disks, DeleteAsksFirstAndCancelDeletesNothing) {
  CExtDrive* drive = OpenDrive();
  auto* kick = Child<CExtFile>(drive, "KICK.WAV");
  host.okCancelAnswer = false;
  kick->OnMenuCommand(CExtNode::kMenuDelete);
  EXPECT_EQ(host.questions, (std::vector<std::string>{"Are you sure you want to do this ?"}));
  // Requests that only look at the disk would be allowed here; what must not appear is a deletion.
  for (const Bytes& f : Frames()) EXPECT_NE(FakeK34Unit::Key(f), (std::pair<uint8_t, uint8_t>{0x10, 0x29}));
  EXPECT_EQ(Names(drive).size(), 5u);
  // Read-only drives refuse deletions before asking the unit.
  CExtDrive* cd = AddDrive(301, 2, 3, 0, "CD");
  auto* f = new CExtFile(dev, 0, cd);
  cd->AddChild(f);
  f->SetName("A.WAV");
  unit.ClearRecord();
  EXPECT_EQ(f->CanDelete(), 0);
  EXPECT_FALSE(f->DeleteDeviceItem());
  EXPECT_TRUE(Frames().empty());
}

TEST_F(K34Disks, DeleteErrorsAreShownAndAnsweredFalse) {
  CExtDrive* drive = OpenDrive();
  auto* kick = Child<CExtFile>(drive, "KICK.WAV");
  auto* kits = Child<CExtFolder>(drive, "Kits");
  unit.Script(0x10, 0x29, {FakeK34Unit::ErrorReply(0x10, 0x29, 0x106)});
  EXPECT_FALSE(kick->DeleteDeviceItem());
  EXPECT_EQ(host.statusTexts.back(), "Error removing item from disk");
  unit.Script(0x10, 0x17, {FakeK34Unit::ErrorReply(0x10, 0x17, 0x105)});
  EXPECT_FALSE(kits->DeleteDeviceItem());
  EXPECT_EQ(host.statusTexts.back(), "Unable to remove folder - it is not empty");
  // The scripted refusal is used up, so the same node deletes its file now: a refused deletion
  // leaves the node usable for another try.
  EXPECT_TRUE(kick->DeleteDeviceItem());
  EXPECT_EQ(Frames().back(), Req({0x10, 0x29}, {"KICK.WAV"}));
}

TEST_F(K34Disks, CreatingAFolderSendsItsNameAndShowsIt) {
  CExtDrive* drive = OpenDrive();
  EXPECT_TRUE(drive->CreateFolderNamed("Loops"));
  // The drive is already current, but it is tested again before anything is written. Frame 1,
  // between this and the creation, is the opening of the folder.
  EXPECT_EQ(Frames()[0], Req({0x10, 0x03, 0x02, 0x2C}));
  EXPECT_EQ(Frames()[2], Req({0x10, 0x16}, {"Loops"}));
  EXPECT_NE(Child(drive, "Loops"), nullptr);
  unit.ClearRecord();
  // Names that are empty, mean another place or contain a separator are refused on this side, so
  // the unit does not see them.
  for (const char* bad : {"", "..", "a/b"}) EXPECT_FALSE(drive->CreateFolderNamed(bad));
  EXPECT_TRUE(Frames().empty());
  unit.Script(0x10, 0x16, {FakeK34Unit::ErrorReply(0x10, 0x16, 0x104)});
  EXPECT_FALSE(drive->CreateFolderNamed("Again"));
  EXPECT_EQ(host.statusTexts.back(), "Unable to create disk item");
}

TEST_F(K34Disks, CreateSubfolderProposesTheNextFreeName) {
  CExtDrive* drive = OpenDrive();
  ASSERT_EQ(drive->GetMenuItemFlags(CExtDrive::kDriveMenuCreateSubfolder, 0), 2);
  // The command below blocks in a modal dialog until it is closed. A timer set beforehand fires
  // inside the dialog's own event loop and accepts it; code placed after the command would not be
  // reached.
  QTimer::singleShot(0, [] {
    if (QWidget* w = QApplication::activeModalWidget()) {
      // Called by name, since only the QWidget base of the dialog is known here.
      QMetaObject::invokeMethod(w, "accept");
    }
  });
  drive->OnMenuCommand(CExtDrive::kDriveMenuCreateSubfolder);
  // The dialog was accepted without typing, so the name that reached the unit is the one it
  // proposed.
  EXPECT_NE(std::find(unit.mFolders.begin(), unit.mFolders.end(), "New Folder  1"), unit.mFolders.end());
  EXPECT_NE(Child(drive, "New Folder  1"), nullptr);
}

// ---- Audition and menus ----

TEST_F(K34Disks, AuditionPlaysAndStopsTheFileByIndex) {
  CExtDrive* drive = OpenDrive();
  auto* readme = Child<CExtFile>(drive, "README");
  readme->StartAudition();
  readme->EndAudition();
  // Starting tests the drive and opens the folder first, because the file is named by its index in
  // the open folder: README is 00 02. Stopping sends just its own request.
  EXPECT_EQ(Frames(), (std::vector<Bytes>{Req({0x10, 0x03, 0x02, 0x2C}), Req({0x10, 0x13}, {""}),
                                          Req({0x10, 0x30, 0x00, 0x02}), Req({0x10, 0x31, 0x00, 0x02})}));
  // From the menu: play, the Stop popup, then stop.
  auto* kick = Child<CExtFile>(drive, "KICK.WAV");
  unit.ClearRecord();
  EXPECT_EQ(kick->GetMenuItemFlags(CExtNode::kMenuAudition, 0), 2);
  // The command plays the file and then waits in a popup. The timer closes that popup from within
  // its event loop, and closing it is what sends the stop.
  QTimer::singleShot(0, [] {
    if (QWidget* w = QApplication::activeModalWidget()) w->close();
  });
  kick->OnMenuCommand(CExtNode::kMenuAudition);
  EXPECT_EQ(Frames(), (std::vector<Bytes>{Req({0x10, 0x03, 0x02, 0x2C}), Req({0x10, 0x13}, {""}),
                                          Req({0x10, 0x30, 0x00, 0x00}), Req({0x10, 0x31, 0x00, 0x00})}));
}

TEST_F(K34Disks, RequestsOfFilesAndFoldersOnADriveThatFailsLeaveThemAlive) {
  // The drive lists them, then fails its selection: the nodes asking must not be deleted
  // under their own feet, and nothing is played, renamed or deleted.
  CExtDrive* drive = OpenDrive();
  auto* kick = Child<CExtFile>(drive, "KICK.WAV");
  auto* kits = Child<CExtFolder>(drive, "Kits");
  struct Case {
    const char* what;
    std::function<void()> run;
  };
  const Case cases[] = {
      {"audition", [&] { kick->StartAudition(); }},
      {"file delete", [&] { EXPECT_FALSE(kick->DeleteDeviceItem()); }},
      {"file rename", [&] { kick->Rename("OTHER.WAV"); }},
      {"folder delete", [&] { EXPECT_FALSE(kits->DeleteDeviceItem()); }},
      {"folder rename", [&] { kits->Rename("Other"); }},
  };
  for (const Case& c : cases) {
    // OpenDrive left the drive current. Without clearing it each request would only test the
    // drive, and the scripted failure of op 0x02 would not be used.
    dev->SetCurrentDisk(nullptr);
    unit.ClearRecord();
    unit.Script(0x10, 0x02, {FakeK34Unit::ErrorReply(0x10, 0x02, 0x111)});
    c.run();
    // Just the failed selection: a file index or a name sent after it would be applied to whatever
    // the unit has open.
    EXPECT_EQ(Frames(), (std::vector<Bytes>{Req({0x10, 0x02, 0x02, 0x2C})})) << c.what;
    EXPECT_EQ(Child<CExtFile>(drive, "KICK.WAV"), kick) << c.what;
    EXPECT_EQ(Child<CExtFolder>(drive, "Kits"), kits) << c.what;
    // A failed selection puts its error text in place of the drive's name, so the name is put back
    // for the next case.
    drive->SetName("HD");
  }
}

TEST_F(K34Disks, AnUnselectedNodeGetsTheMenuOfItselfAloneAndStaysUnselected) {
  CExtDrive* drive = OpenDrive();
  auto* kick = Child<CExtFile>(drive, "KICK.WAV");
  auto* piano = Child<CExtFile>(drive, "PIANO.NVP");
  auto* songs = Child<CExtFolder>(drive, "Songs");
  struct Case {
    CExtNode* node;
    std::vector<unsigned short> flags;  // items 0 to 9
  };
  // Flag 2 is an item that can be used, 0 one that cannot. The sample offers Audition, the program
  // Load with Dependents, and the folder Refresh and Create Subfolder; Delete, Save, Load and
  // Rename are offered for all three.
  const Case cases[] = {
      {kick, {0, 2, 2, 2, 0, 0, 2, 0, 2, 0}},
      {piano, {0, 2, 2, 2, 2, 0, 2, 0, 0, 0}},
      {songs, {2, 2, 2, 2, 0, 0, 2, 2, 0, 0}},
  };
  for (const Case& c : cases) {
    std::vector<unsigned short> flags;
    for (unsigned short i = 0; i < 10; ++i) flags.push_back(c.node->GetMenuItemFlags(i, 0));
    EXPECT_EQ(flags, c.flags) << c.node->GetName();
    EXPECT_FALSE(c.node->IsSelected());
    // The summary stays 0 for an unselected node, so the flags above come from the node itself and
    // not from a selection made behind the user's back.
    EXPECT_EQ(c.node->GetSelectionSummary(), 0);
  }
  const char* texts[] = {"Refresh", "Delete", "Save to PC ...",   "Load ",        "Load with Dependents",
                         "-",       "Rename", "Create Subfolder", "Audition ...", ""};
  for (unsigned short i = 0; i < 10; ++i) EXPECT_EQ(kick->GetMenuItemText(i), texts[i]);
  EXPECT_EQ(kick->GetDefaultMenuItem(), 4);
  // Rename asks the browser to edit the name.
  kick->OnMenuCommand(CExtNode::kMenuRename);
  // Fatal, because back() on an empty vector is undefined.
  ASSERT_FALSE(gCallbacks.empty());
  EXPECT_EQ(gCallbacks.back().first, eCBEditLabel);
  EXPECT_EQ(gCallbacks.back().second, kick);
  EXPECT_FALSE(kick->IsSelected());
}

TEST_F(K34Disks, EjectSendsTheHandleAndMarksTheDriveEjectedWhateverTheReply) {
  CExtDrive* cd = AddDrive(300, 2, 3, 1, "CD");
  // The unit answers the ejection with an error. The drive is marked as ejected all the same,
  // while the error goes to the status line.
  unit.Script(0x10, 0x0D, {FakeK34Unit::ErrorReply(0x10, 0x0D, 0x10F)});
  EXPECT_EQ(cd->GetMenuItemFlags(CExtDrive::kDriveMenuEject, 0), 2);
  cd->OnMenuCommand(CExtDrive::kDriveMenuEject);
  EXPECT_EQ(Frames(), (std::vector<Bytes>{Req({0x10, 0x0D, 0x02, 0x2C, 0x01})}));
  EXPECT_TRUE(cd->IsEjected());
  EXPECT_EQ(host.statusTexts.back(), "Disk is open");
  EXPECT_EQ(cd->GetMenuItemFlags(CExtDrive::kDriveMenuEject, 0), 0);
  auto* f = new CExtFile(dev, 0, cd);
  cd->AddChild(f);
  // The drive is writable and of a format that takes uploads, so it is the ejected mark alone that
  // refuses both.
  EXPECT_EQ(f->CanDelete(), 0);
  EXPECT_EQ(f->CanUpload(), 0);
  // The next disk scan that lists the drive again makes it usable again.
  OlderDriveEntry again;
  again.handle = 300;
  again.type = 2;
  again.format = 3;
  again.writable = 1;
  again.name = "CD";
  // The entry carries the same handle, and the existing node takes it over, so the files below it
  // survive and become usable again.
  cd->Refill(again);
  EXPECT_FALSE(cd->IsEjected());
  EXPECT_EQ(f->CanDelete(), 1);
}

TEST_F(K34Disks, ADiskScanAfterOpeningFoldersLeavesNoCurrentFolderBehind) {
  // Here the drive node comes from the device's own scan and not from AddDrive, so the scan's way
  // of listing drives is covered as well.
  unit.mDrives = {{300, 5, 1, 1, 1, "HD"}};
  dev->Expand(1);
  CExtDrive* drive = nullptr;
  for (CNode* n = dev->GetChild(); n; n = n->GetSibling())
    if (auto* d = dynamic_cast<CExtDrive*>(n)) drive = d;
  ASSERT_NE(drive, nullptr);
  ASSERT_TRUE(drive->Expand(1));
  auto* songs = Child<CExtFolder>(drive, "Songs");
  ASSERT_TRUE(songs->Select());
  // Refreshing the drive replaces the folder: the device must not keep the old one current.
  drive->OnMenuCommand(CExtDrive::kDriveMenuRefresh);
  // The old node has been replaced by now, so its pointer is compared and not followed.
  EXPECT_NE(dev->GetCurrentDiskFolder(), songs);
  auto* songs2 = Child<CExtFolder>(drive, "Songs");
  unit.ClearRecord();
  ASSERT_TRUE(songs2->Select());
  // Had the device kept the old folder as current, a new node could be mistaken for it and Select
  // would send nothing. The frame shows that the unit is really told to open the folder.
  EXPECT_EQ(Frames().back(), Req({0x10, 0x13}, {"Songs"}));
}

}  // namespace

namespace {

// A unit device that answers from a list of frames and throws the framework's exception at
// one chosen request (as the link does when the unit goes away mid-way).
class ThrowingUnit : public CK34Device {
 public:
  ThrowingUnit() : CK34Device(static_cast<unsigned char>(1)) {}
  // Stands in for the whole link: nothing goes to USB. A null message is ignored and does not
  // count as a request, which keeps the numbering of mThrowAt to real ones.
  void SendIOMessage(CVelmoMsg* msg, uint32_t) override {
    if (!msg) return;
    // Requests are counted from 0, and the count goes up even when this one throws. The default of
    // -1 matches none.
    if (mThrowAt == mAsked++) throw CVelmoException("link", 1, eNVErrUSBNotAvailable, eNVLevelError);
    // Once the prepared answers are used up, a frame is returned whose status byte is 0x10,
    // neither D nor R, so it passes for no valid reply.
    const Bytes reply = mAnswers.empty() ? Req({0x10, 0x00}) : mAnswers.front();
    if (!mAnswers.empty()) mAnswers.erase(mAnswers.begin());
    // The answer is written over the request in the message's own buffer, which therefore has to
    // be large enough for it.
    std::copy(reply.begin(), reply.end(), msg->GetData());
    msg->SetReply(msg->GetData());
    msg->SetDataLen(static_cast<uint32_t>(reply.size()));
    // The status is the byte right after the six header bytes, such as D for done or R for data.
    msg->SetStatus(reply.size() > 6 ? reply[6] : 0);
  }
  std::vector<Bytes> mAnswers;
  int mAsked = 0;
  int mThrowAt = -1;
};

}  // namespace

TEST(K34DisksFailures, ARefreshCutShortByTheLinkPutsTheOldChildrenBack) {
  const Bytes done = FakeK34Unit::Reply('D', 0x10, 0x00);
  // The refresh sends five requests: test the drive, open its top, number of folders, their names,
  // number of files. With a count of 0 files no sixth follows, so 0 to 4 cut it at each step.
  // EXPECT_THROW would fail if there were fewer.
  for (int throwAt = 0; throwAt < 5; ++throwAt) {  // every request of the refresh
    ThrowingUnit unit;
    OlderDriveEntry e;
    e.handle = 5;
    e.writable = 1;
    e.name = "HD";
    auto* drive = new CExtDrive(&unit, e);
    unit.AddChild(drive);
    auto* keep = new CExtFolder(&unit, 0, drive);
    drive->AddChild(keep);
    keep->SetName("Keep");
    drive->SetExpanded(true);
    // With the drive already current the refresh starts with a test and an opening of the top,
    // which the first two done replies answer.
    unit.SetCurrentDisk(drive);
    unit.mAnswers = {done, done, FakeK34Unit::Reply('R', 0x10, 0x10, {0, 1}),
                     FakeK34Unit::Reply('R', 0x10, 0x12, NamesData({"New"})),
                     FakeK34Unit::Reply('R', 0x10, 0x20, {0, 0})};
    unit.mThrowAt = throwAt;
    EXPECT_THROW(drive->Update(nullptr, 0), CVelmoException) << throwAt;
    // When the last request throws, the folder New has already been read. It must be gone again,
    // and the old child must be back alone and with its parent set.
    EXPECT_EQ(drive->GetChild(), keep) << throwAt;
    EXPECT_EQ(keep->GetSibling(), nullptr) << throwAt;
    EXPECT_EQ(keep->GetParent(), drive) << throwAt;
  }
}

// ---- Transfers ----

namespace {

// Reads a name out of a request from the given byte on. It stops at the NUL, at F7 or at the end
// of the frame, so a frame without a NUL does not run over.
std::string NameIn(const Bytes& r, size_t at) {
  std::string s;
  for (size_t i = at; i < r.size() && r[i] != 0 && r[i] != 0xF7; ++i) s += static_cast<char>(r[i]);
  return s;
}

// A disk of nested folders behind the fake unit: the unit's open folder follows drive
// selects, folder opens and folder ups, and every listing, size, find, delete and new folder
// is the open folder's.
struct DiskTree {
  // What one folder directly holds: the names of its sub-folders and its files in index order. The
  // contents of a sub-folder are a separate entry of the map under its own path.
  struct Folder {
    std::vector<std::string> folders;
    std::vector<FakeK34Unit::DiskFile> files;
  };
  std::map<std::string, Folder> folders;  // by path, "" the top
  // Path of the folder the unit has open, such as /Songs/Live; empty at the top.
  std::string at;
  std::vector<std::string> opened;  // names from the top down to the open folder
  // Runs before each disk request is answered. Tests use it to press Esc or unplug the unit at a
  // chosen request.
  std::function<void(uint8_t op)> onRequest;

  // Puts the tree in front of the fake unit's own answers. An empty result passes a request on, so
  // loads, transfers and renames are still handled there. The responder keeps a pointer to this
  // object, which must not move or go while the unit can be asked.
  void Attach(FakeK34Unit& unit) {
    unit.AddResponder([this](const Bytes& r) -> std::optional<FakeK34Unit::Transfers> {
      // Plain variables: the lambdas below capture `op`, which clang 14 does not allow for a
      // structured binding.
      const auto key = FakeK34Unit::Key(r);
      const uint8_t section = key.first, op = key.second;
      if (section != 0x10) return std::nullopt;
      if (onRequest) onRequest(op);
      // The map makes an empty folder for a path it does not know, which is how a folder created
      // by op 0x16 gets its contents. The reference stays valid while the path changes below, as a
      // map does not move its elements.
      Folder& f = folders[at];
      auto reply = [&](uint8_t status, Bytes d = {}) {
        return FakeK34Unit::Transfers{FakeK34Unit::Reply(status, 0x10, op, d)};
      };
      auto notFound = [&] { return FakeK34Unit::Transfers{FakeK34Unit::ErrorReply(0x10, op, 0x103)}; };
      auto number = [](size_t n) { return Bytes{static_cast<uint8_t>(n >> 7), static_cast<uint8_t>(n & 0x7F)}; };
      auto names = [](const std::vector<std::string>& list) {
        Bytes d;
        for (const std::string& n : list) d.insert(d.end(), n.begin(), n.end()), d.push_back(0);
        return d;
      };
      switch (op) {
        case 0x02:
        // Selecting and testing a drive both bring the unit back to the top, which is why callers
        // open their folder again afterwards.
        case 0x03: at.clear(), opened.clear(); return reply('D');
        case 0x13: {
          const std::string name = NameIn(r, 8);
          // An empty name is the top. Any other has to be listed in the open folder itself; if
          // not, the answer is an error and the unit stays where it was.
          if (name.empty()) at.clear(), opened.clear();
          else if (std::find(f.folders.begin(), f.folders.end(), name) != f.folders.end())
            at += "/" + name, opened.push_back(name);
          else return notFound();
          return reply('D');
        }
        case 0x14:
          // The length to cut comes from the remembered name, because a name may contain a slash.
          // From /Songs/a/b, 10 characters, 3 for a/b and 1 for the slash are taken off, which
          // leaves /Songs; cutting at the last slash would leave /Songs/a. At the top nothing
          // happens.
          if (!opened.empty()) at.resize(at.size() - opened.back().size() - 1), opened.pop_back();
          return reply('D');
        case 0x16: f.folders.push_back(NameIn(r, 8)); return reply('D');
        case 0x10: return reply('R', number(f.folders.size()));
        case 0x12: return reply('R', names(f.folders));
        case 0x20: return reply('R', number(f.files.size()));
        case 0x22: {
          std::vector<std::string> list;
          for (const auto& file : f.files) list.push_back(file.name);
          return reply('R', names(list));
        }
        case 0x23: {
          // The index comes in two bytes of 7 bits, high ones first, and is checked before use, as
          // the list may be shorter.
          const size_t i = (size_t(r[8]) << 7) | r[9];
          if (i >= f.files.size()) return notFound();
          const uint32_t v = f.files[i].size;
          // The size goes out in four bytes of 7 bits, highest first, so up to 28 bits: 5 becomes
          // 00 00 00 05.
          return reply(
              'R', {uint8_t((v >> 21) & 0x7F), uint8_t((v >> 14) & 0x7F), uint8_t((v >> 7) & 0x7F), uint8_t(v & 0x7F)});
        }
        case 0x24:
        case 0x29: {
          const std::string name = NameIn(r, 8);
          for (size_t i = 0; i < f.files.size(); ++i)
            if (f.files[i].name == name) {
              // Erasing moves the later files down by one, so indexes read before a deletion no
              // longer hold.
              if (op == 0x29) f.files.erase(f.files.begin() + long(i));
              return op == 0x24 ? reply('R', number(i)) : reply('D');
            }
          return notFound();
        }
        default: return std::nullopt;
      }
    });
  }
};

std::string ReadAll(const std::filesystem::path& p) {
  // A file that is missing or cannot be opened reads as an empty string, so comparing with a text
  // that is not empty also checks that the file is there.
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// A file on its way to its name is a hidden one beside it.
bool HasLeftoverFiles(const std::filesystem::path& root) {
  for (const auto& e : std::filesystem::recursive_directory_iterator(root))
    if (e.path().filename().string().starts_with(".")) return true;
  return false;
}

}  // namespace

// Adds a real tree of folders behind the unit, the contents of files and a folder on this computer
// to save into, which HubCallback hands out as the destination.
class K34DiskTransfers : public K34Disks {
 protected:
  void SetUp() override {
    K34Disks::SetUp();
    tree.folders[""] = {{"Songs"}, {}};
    // Two of the names are traps for a save: ".." would lead out of the chosen folder, and a/b
    // would make two levels of one name.
    tree.folders["/Songs"] = {{"Live", "..", "a/b"}, {{"ONE.WAV", 5}, {"TWO.MID", 3}}};
    tree.folders["/Songs/Live"] = {{}, {{"X.NVP", 5}, {"x/y", 3}, {"x_y", 4}}};
    tree.Attach(unit);
    // Contents are kept by index and not by folder, so file 0 is AAAAA in Songs and in Live alike.
    // The lengths 5, 3 and 4 match the sizes listed for the files in the tree.
    unit.mItems[{0x41, 0}] = Bytes{'A', 'A', 'A', 'A', 'A'};
    unit.mItems[{0x41, 1}] = Bytes{'B', 'B', 'B'};
    unit.mItems[{0x41, 2}] = Bytes{'C', 'C', 'C', 'C'};
    // The process number keeps test runs at the same time out of each other's folder, and anything
    // left there by an earlier process of that number is removed first.
    out = std::filesystem::temp_directory_path() / ("k34save-" + std::to_string(::getpid()));
    std::filesystem::remove_all(out);
    std::filesystem::create_directories(out);
    gSaveFolder = out.string();
  }
  void TearDown() override {
    std::filesystem::remove_all(out);
    K34Disks::TearDown();
  }
  // The unit's memory, opened (the root of its folders).
  CNode* OpenMemory() {
    dev->Expand(1);
    // Null when the device shows no memory; callers check it before they use it.
    CNode* root = CNode::FindFirstNode(eNodeMemRoot, dev->GetChild());
    if (root) root->Expand(1);
    return root;
  }
  // Opens the drive and the folder Songs in it, and leaves the record empty. The files are listed
  // now: a test that changes the tree later has to update the folder to see them.
  CExtFolder* OpenSongs() {
    drive = OpenDrive();
    auto* songs = Child<CExtFolder>(drive, "Songs");
    EXPECT_NE(songs, nullptr);
    if (songs) songs->Expand(1);
    unit.ClearRecord();
    return songs;
  }
  DiskTree tree;
  std::filesystem::path out;
  CExtDrive* drive = nullptr;
};

TEST_F(K34DiskTransfers, SavingAFolderToTheComputerWritesItsTreeWithSafeDistinctNames) {
  CExtFolder* songs = OpenSongs();
  ASSERT_NE(songs, nullptr);
  songs->SetSelected(1);
  songs->OnMenuCommand(CExtNode::kMenuSaveToPC);

  const auto dir = out / "Songs";
  EXPECT_EQ(ReadAll(dir / "ONE.WAV"), "AAAAA");
  EXPECT_EQ(ReadAll(dir / "TWO.MID"), "BBB");
  EXPECT_EQ(ReadAll(dir / "Live" / "X.NVP"), "AAAAA");
  // A name with a separator stays one component, and does not replace the file whose name
  // it now equals.
  EXPECT_EQ(ReadAll(dir / "Live" / "x_y"), "BBB");
  EXPECT_EQ(ReadAll(dir / "Live" / "x_y (2)"), "CCCC");
  EXPECT_TRUE(std::filesystem::is_directory(dir / "a_b"));
  // ".." is never followed: nothing lands beside the chosen folder.
  EXPECT_FALSE(std::filesystem::exists(out / "ONE.WAV"));
  EXPECT_FALSE(HasLeftoverFiles(out));
  // Each sub-folder is left again: the unit ends at the saved folder, and the device knows.
  EXPECT_EQ(tree.at, "/Songs");
  EXPECT_EQ(dev->GetCurrentDiskFolder(), songs);
  // Sizes and transfers go by each file's index in its folder.
  const auto frames = Frames();
  EXPECT_NE(std::find(frames.begin(), frames.end(), Req({0x10, 0x23, 0x00, 0x01})), frames.end());
  EXPECT_NE(std::find(frames.begin(), frames.end(), Req({0x10, 0x14})), frames.end());
}

// A file (or a link) of a folder's name where the copy would make that folder: one warning,
// and nothing of the folder is fetched from the unit.
TEST_F(K34DiskTransfers, AComputerFileOfTheFoldersNameStopsItsSaveWithOneWarning) {
  CExtFolder* songs = OpenSongs();
  ASSERT_NE(songs, nullptr);
  struct Case {
    const char* what;
    std::function<void()> make;
    std::filesystem::path kept;  // the user's file, as it was
  } cases[] = {
      {"a file of the folder's name", [&] { velmo::test::WriteFile((out / "Songs").string(), "notes"); },
       out / "Songs"},
      {"a file of the sub-folder's name",
       [&] {
         std::filesystem::create_directory(out / "Songs");
         velmo::test::WriteFile((out / "Songs" / "Live").string(), "notes");
       },
       out / "Songs" / "Live"},
      {"a link of the folder's name",
       [&] {
         std::filesystem::create_directory(out / "elsewhere");
         velmo::test::WriteFile((out / "elsewhere" / "keep").string(), "notes");
         std::filesystem::create_directory_symlink(out / "elsewhere", out / "Songs");
       },
       out / "elsewhere" / "keep"},
  };
  for (const Case& c : cases) {
    // Each case starts from an empty folder, so the obstacle made by one does not decide the next.
    std::filesystem::remove_all(out);
    std::filesystem::create_directories(out);
    c.make();
    host.boxes.clear();
    CHub::mpOSConnect->SetOverwriteFlag();
    songs->SetSelected(1);
    songs->OnMenuCommand(CExtNode::kMenuSaveToPC);
    ASSERT_EQ(host.boxes.size(), 1u) << c.what;
    EXPECT_EQ(host.boxes.back().text, "Couldn't create folder on disk") << c.what;
    EXPECT_EQ(ReadAll(c.kept), "notes") << c.what;
    // Had the save followed the link, the files would have landed in the folder it points to,
    // beside the user's file.
    EXPECT_FALSE(std::filesystem::exists(out / "elsewhere" / "ONE.WAV")) << c.what;
    EXPECT_FALSE(std::filesystem::exists(out / "Songs" / "Live" / "X.NVP")) << c.what;
  }
}

TEST_F(K34DiskTransfers, EscDuringAFolderSaveStopsAfterTheCurrentFileAndReopensTheFolder) {
  CExtFolder* songs = OpenSongs();
  ASSERT_NE(songs, nullptr);
  int sizes = 0;
  tree.onRequest = [&sizes](uint8_t op) {
    // The size of each file is asked just before the file is fetched, so the second size request
    // is the one for TWO.MID. The hook is set after OpenSongs, whose own size requests would
    // otherwise count.
    if (op == 0x23 && ++sizes == 2) gEscape = true;  // pressed once the first file is saved
  };
  songs->SetSelected(1);
  songs->OnMenuCommand(CExtNode::kMenuSaveToPC);
  EXPECT_EQ(ReadAll(out / "Songs" / "ONE.WAV"), "AAAAA");
  EXPECT_FALSE(std::filesystem::exists(out / "Songs" / "TWO.MID"));
  EXPECT_FALSE(std::filesystem::exists(out / "Songs" / "Live"));
  EXPECT_FALSE(HasLeftoverFiles(out));
  // The save was broken off, so the device goes back by opening the folder afresh and ends with it
  // as current.
  EXPECT_EQ(Frames().back(), Req({0x10, 0x13}, {"Songs"}));
  EXPECT_EQ(dev->GetCurrentDiskFolder(), songs);
}

TEST_F(K34DiskTransfers, SavingAFileThatCannotBeWrittenIsReportedAndLeavesNothing) {
  CExtFolder* songs = OpenSongs();
  ASSERT_NE(songs, nullptr);
  auto* one = Child<CExtFile>(songs, "ONE.WAV");
  ASSERT_NE(one, nullptr);
  // Neither of the two folders exists. The same node then saves into a folder that does, so the
  // failure leaves it usable.
  std::string missing = (out / "no" / "such").string();
  SaveToData data;
  data.mpPath = &missing;
  EXPECT_FALSE(one->SaveToPC(&data));
  bool reported = false;
  for (auto& [code, arg] : gCallbacks) reported |= code == eCBTransferFailed;
  EXPECT_TRUE(reported);
  EXPECT_FALSE(HasLeftoverFiles(out));

  std::string folder = out.string();
  data.mpPath = &folder;
  EXPECT_TRUE(one->SaveToPC(&data));
  EXPECT_EQ(ReadAll(out / "ONE.WAV"), "AAAAA");
}

TEST_F(K34DiskTransfers, LoadMenusSendEachSelectedFileAndFolderToMemory) {
  CExtFolder* songs = OpenSongs();
  ASSERT_NE(songs, nullptr);
  for (const char* name : {"ONE.WAV", "TWO.MID", "Live"}) Child(songs, name)->SetSelected(1);
  auto* one = Child<CExtFile>(songs, "ONE.WAV");
  // Run on one file, the command loads the whole selection: files with op 0x2A, the folder with
  // 0x15.
  one->OnMenuCommand(CExtNode::kMenuLoad);
  auto has = [&](const Bytes& frame) {
    const auto f = Frames();
    return std::find(f.begin(), f.end(), frame) != f.end();
  };
  EXPECT_TRUE(has(Req({0x10, 0x2A}, {"ONE.WAV"})));
  EXPECT_TRUE(has(Req({0x10, 0x2A}, {"TWO.MID"})));
  EXPECT_TRUE(has(Req({0x10, 0x15}, {"Live"})));
  EXPECT_EQ(host.statusTexts.back(), "Load Completed");
  unit.ClearRecord();
  one->OnMenuCommand(CExtNode::kMenuLoadWithDependents);
  // With dependents the files go by op 0x2B instead, and not by both.
  EXPECT_TRUE(has(Req({0x10, 0x2B}, {"ONE.WAV"})));
  EXPECT_FALSE(has(Req({0x10, 0x2A}, {"ONE.WAV"})));
}

TEST_F(K34DiskTransfers, DiskFileDroppedOnMemoryAsksBeforeReplacingAndGoesToTheMultisPart) {
  unit.mPrograms = {{"PIANO", 1, -1}};
  unit.mMultis = {{"Live", 4, -1}};
  CNode* root = OpenMemory();
  ASSERT_NE(root, nullptr);
  CExtFolder* songs = OpenSongs();
  ASSERT_NE(songs, nullptr);
  // The file is added after the folder was read, so the folder is updated to get a node for it.
  tree.folders["/Songs"].files.push_back({"PIANO.NVP", 5});
  songs->Update(nullptr, 0);
  auto* piano = Child<CExtFile>(songs, "PIANO.NVP");
  ASSERT_NE(piano, nullptr);
  auto* multi = dynamic_cast<CNode*>(CNode::FindFirstNode(eNodeMulti, root->GetChild()));
  ASSERT_NE(multi, nullptr);
  unit.ClearRecord();

  // The answer no keeps the program in memory, so the file is not loaded. The drop on a part still
  // has a meaning: the part is given the program of that name that is already there.
  host.overwriteAnswer = COSHost::kOverwriteNo;
  const uint16_t part = 2;
  DropData drop;
  drop.mpTarget = multi;
  drop.mFlag = 1;
  // The details of a drop on a multi point to the number of the part. The field is not const,
  // hence the cast; the number must live until OnDropped returns.
  drop.mpDetails = const_cast<uint16_t*>(&part);
  piano->OnDropped(&drop);
  EXPECT_EQ(host.overwriteTexts.back(), "Do you want to overwrite : PIANO ?");
  auto frames = Frames();
  EXPECT_EQ(std::count(frames.begin(), frames.end(), Req({0x10, 0x2A}, {"PIANO.NVP"})), 0);
  uint8_t expected[128];
  const int n = CK34Device::mSysExBuilder.MakePartProgramByNameMsg(expected, sizeof expected, 0, part, "PIANO");
  ASSERT_GT(n, 0);
  EXPECT_NE(std::find(frames.begin(), frames.end(), Bytes(expected, expected + n)), frames.end());
  EXPECT_EQ(host.statusTexts.back(), "Load completed");

  // Yes: a copy loads with op 0x2A, a move with 0x2B.
  host.overwriteAnswer = COSHost::kOverwriteYes;
  // Without a part the drop only loads the file.
  drop.mpDetails = nullptr;
  for (uchar move : {0, 1}) {
    unit.ClearRecord();
    drop.mMove = move;
    piano->OnDropped(&drop);
    frames = Frames();
    EXPECT_EQ(frames.front(), Req({0x10, uint8_t(move ? 0x2B : 0x2A)}, {"PIANO.NVP"}));
  }
}

TEST_F(K34DiskTransfers, MemoryItemsAndFoldersDroppedOnADiskAreSavedThereByTheUnit) {
  CExtFolder* songs = OpenSongs();
  ASSERT_NE(songs, nullptr);
  auto* program = new CProgram(dev);
  dev->AddChild(program);
  program->SetName("PIANO");
  program->SetIndex(3);
  DropData drop;
  drop.mpTarget = songs;
  drop.mFlag = 1;
  drop.mMove = 0;
  // The unit says the name is taken: the user is asked, and yes sends it again to overwrite.
  unit.Script(0x10, 0x2C, {FakeK34Unit::ErrorReply(0x10, 0x2C, 267)});
  program->OnDropped(&drop);
  EXPECT_EQ(host.overwriteTexts.back(), "Do you want to overwrite file - PIANO ?");
  // 00 03 is the index of the program, high 7 bits first. The two requests differ in the byte
  // after 02: 0 asks to save without replacing, 1, sent after the user agreed, to overwrite.
  EXPECT_EQ(Frames(), (std::vector<Bytes>{Req({0x10, 0x2C, 0x00, 0x03, 0x02, 0x00, 0x00}),
                                          Req({0x10, 0x2C, 0x00, 0x03, 0x02, 0x01, 0x00})}));
  EXPECT_NE(std::find(host.statusTexts.begin(), host.statusTexts.end(), "Saving program : PIANO"),
            host.statusTexts.end());

  // A whole folder: the unit saves it, then the disk folder is opened afresh.
  unit.ClearRecord();
  auto* programs = new CMemPrgFolder(dev);
  dev->AddChild(programs);
  drop.mMove = 1;
  programs->OnDropped(&drop);
  const auto frames = Frames();
  ASSERT_FALSE(frames.empty());
  EXPECT_EQ(frames.front(), Req({0x10, 0x2D, 0x02, 0x01, 0x01}));
  // The unit has written new files, so its folder is opened again and stays the current one.
  EXPECT_EQ(frames.back(), Req({0x10, 0x13}, {"Songs"}));
  EXPECT_EQ(dev->GetCurrentDiskFolder(), songs);

  // Dropped anywhere but a disk of the same unit, nothing is sent.
  unit.ClearRecord();
  drop.mpTarget = programs;
  program->OnDropped(&drop);
  programs->OnDropped(&drop);
  EXPECT_TRUE(Frames().empty());
}

// A computer file that cannot be sent puts neither a disk file nor a memory item of its name in
// question: nobody is asked, nothing is deleted or sent, and its load fails. (A file missing
// altogether is asked about before it replaces a memory item, as a program's sample is that is
// not beside it; it never makes the disk's file of its name go.)
TEST_F(K34DiskTransfers, AComputerFileThatCannotBeSentIsNotAskedAbout) {
  unit.mPrograms = {{"PIANO", 1, -1}};
  CNode* root = OpenMemory();
  ASSERT_NE(root, nullptr);
  CExtFolder* songs = OpenSongs();
  ASSERT_NE(songs, nullptr);
  const std::filesystem::path pc = out / "pc";
  // For each name there is an empty file in pc and a folder of that name in pc/folder; pc/gone is
  // not made at all. That gives the three sources below: missing, empty, and no file.
  for (const char* name : {"ONE.WAV", "PIANO.NVP"}) {
    std::filesystem::create_directories(pc / "folder" / name);
    velmo::test::WriteFile((pc / name).string(), "");
  }
  host.overwriteAnswer = COSHost::kOverwriteYes;
  for (const char* name : {"ONE.WAV", "PIANO.NVP"}) {
    // The sample is sent to the disk folder, which has a file of its name, and the program to
    // memory, which has a program PIANO. A question could therefore come up in every case.
    const bool toDisk = std::string(name) == "ONE.WAV";
    for (const std::filesystem::path& file : {pc / "gone" / name, pc / name, pc / "folder" / name}) {
      SCOPED_TRACE(file.string());
      // Of the six cases only the missing program sent to memory is asked about; the load fails
      // there too, although the answer is yes.
      const bool asked = !toDisk && file.parent_path().filename() == "gone";
      host.overwriteTexts.clear();
      CHub::mpOSConnect->SetOverwriteFlag();
      unit.ClearRecord();
      gCallbacks.clear();
      std::string path = file.string();
      VelmoDownloadData data;
      data.mpPath = &path;
      data.mpDevice = toDisk ? static_cast<CNode*>(songs) : root;
      EXPECT_EQ(toDisk ? songs->LoadFile(&data, 0, 1) : dev->LoadFile(&data, 0, 1), 0);
      EXPECT_EQ(host.overwriteTexts.size(), asked ? 1u : 0u);
      const auto frames = Frames();
      // No deletion on the disk. It comes before the sending when a file is replaced, so a
      // deletion here would lose the unit's file for nothing.
      EXPECT_EQ(std::count_if(frames.begin(), frames.end(),
                              [](const Bytes& f) { return f.size() > 7 && f[6] == 0x10 && f[7] == 0x29; }),
                0);
      EXPECT_TRUE(unit.mReceivedFiles.empty());
      EXPECT_EQ(std::count_if(gCallbacks.begin(), gCallbacks.end(),
                              [](const auto& c) { return c.first == eCBTransferFailed; }),
                1);
    }
  }
}

TEST_F(K34DiskTransfers, AComputerFileOfAnExistingNameIsReplacedOnlyWhenTheUserAgrees) {
  CExtFolder* songs = OpenSongs();
  ASSERT_NE(songs, nullptr);
  const std::string path = (out / "ONE.WAV").string();
  const std::string wav = velmo::test::WavBytes(2);
  velmo::test::WriteFile(path, wav);
  std::string copy = path;
  VelmoDownloadData data;
  data.mpPath = &copy;
  data.mpDevice = songs;
  host.overwriteAnswer = COSHost::kOverwriteNo;
  // After a no the load answers 0 and the file on the unit's disk is untouched.
  EXPECT_EQ(songs->LoadFile(&data, 0, 1), 0);
  EXPECT_EQ(host.overwriteTexts.back(), "Do you want to overwrite file - ONE.WAV ?");
  EXPECT_TRUE(unit.mReceivedFiles.empty());
  host.overwriteAnswer = COSHost::kOverwriteYes;
  EXPECT_EQ(songs->LoadFile(&data, 0, 1), 1);
  const auto frames = Frames();
  // Replacing means deleting the file of that name first and then sending the new one, which
  // arrives byte for byte.
  EXPECT_NE(std::find(frames.begin(), frames.end(), Req({0x10, 0x29}, {"ONE.WAV"})), frames.end());
  ASSERT_EQ(unit.mReceivedFiles.size(), 1u);
  EXPECT_EQ(unit.mReceivedFiles[0].data, Bytes(wav.begin(), wav.end()));
}

TEST_F(K34DiskTransfers, WhatADiskFolderTakesAndAComputerFolderCopiedOntoIt) {
  CExtFolder* songs = OpenSongs();
  ASSERT_NE(songs, nullptr);
  auto* program = new CProgram(dev);
  dev->AddChild(program);
  // A second unit, so that a program of the right kind but of another device can be offered. The
  // disk is written by the unit itself, which can save only what is in its own memory.
  CK34Device other(1);
  auto* foreign = new CProgram(&other);
  other.AddChild(foreign);
  EXPECT_TRUE(songs->CanAcceptNodeDrop(program, eDropOnBrowser));
  EXPECT_FALSE(songs->CanAcceptNodeDrop(foreign, eDropOnBrowser));
  // A file that is already on a disk is not taken either.
  EXPECT_FALSE(songs->CanAcceptNodeDrop(Child(songs, "ONE.WAV"), eDropOnBrowser));
  // Node types and the four-character codes of computer files share one number space here, so the
  // same method judges both. The code "fold" stands for a computer folder.
  for (uint32_t type : {uint32_t(eNodeProgram), uint32_t(eNodeSetList), FileTypeCode(".WAV"), FileTypeCode("fold"),
                        FileTypeCode("AIFF")})
    EXPECT_TRUE(songs->CanAcceptDropType(type)) << type;
  for (uint32_t type : {uint32_t(eNodeMultiPart), uint32_t(eNodeExtFile), FileTypeCode(".INS"), FileTypeCode(".txt")})
    EXPECT_FALSE(songs->CanAcceptDropType(type)) << type;
  CExtDrive* readOnly = AddDrive(301, 5, 1, 0, "CD");
  EXPECT_FALSE(readOnly->CanAcceptDropType(FileTypeCode(".WAV")));
  EXPECT_FALSE(readOnly->CanAcceptNodeDrop(program, eDropOnBrowser));

  std::string folder = (out / "New Kit").string();
  CVelmoMsg msg;
  // For this kind of message the reply field carries the address of a std::string with the path of
  // the computer folder, so the string must outlive the call.
  msg.SetKind(16);
  msg.SetReply(reinterpret_cast<unsigned char*>(&folder));
  CNode* made = songs->RouteMessage(&msg);
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(made->GetName(), "New Kit");
  EXPECT_EQ(made->GetParent(), songs);
  // The new folder is opened right away, on the unit and in the device, so that the files copied
  // next go into it.
  EXPECT_EQ(dev->GetCurrentDiskFolder(), made);
  EXPECT_EQ(tree.at, "/Songs/New Kit");
}

// The file a failed save was to replace, and a file of the user's named "<name>.part", stay
// as they were.
TEST_F(K34DiskTransfers, AFailedSaveLeavesTheComputersFilesAsTheyWere) {
  CExtFolder* songs = OpenSongs();
  ASSERT_NE(songs, nullptr);
  std::filesystem::create_directories(out / "Songs");
  velmo::test::WriteFile((out / "Songs" / "TWO.MID").string(), "the earlier save");
  velmo::test::WriteFile((out / "Songs" / "TWO.MID.part").string(), "the user's own");
  int sizes = 0;
  tree.onRequest = [&](uint8_t op) {
    // The second size request belongs to TWO.MID, so ONE.WAV is already saved when the unit goes.
    if (op == 0x23 && ++sizes == 2) usb.mGone = true;  // unplugged as TWO.MID comes
  };
  songs->SetSelected(1);
  songs->OnMenuCommand(CExtNode::kMenuSaveToPC);
  EXPECT_EQ(ReadAll(out / "Songs" / "ONE.WAV"), "AAAAA");
  EXPECT_EQ(ReadAll(out / "Songs" / "TWO.MID"), "the earlier save");
  EXPECT_EQ(ReadAll(out / "Songs" / "TWO.MID.part"), "the user's own");
  EXPECT_FALSE(HasLeftoverFiles(out));
}

// A folder's save that a full computer disk stops asks nothing more: the file after the one
// that did not fit is neither asked about nor written, and the rest is told as not saved.
TEST_F(K34DiskTransfers, AFullDiskStopsAFolderSaveWithoutAskingAboutTheNextFile) {
  CExtFolder* songs = OpenSongs();
  ASSERT_NE(songs, nullptr);
  std::filesystem::create_directories(out / "Songs");
  velmo::test::WriteFile((out / "Songs" / "TWO.MID").string(), "earlier");
  // TWO.MID exists, so going on to it would raise a question, and the yes set below would let it
  // be replaced. Either would show that the save did not stop.
  gWarnOverwrite = true;
  host.overwriteAnswer = COSHost::kOverwriteYes;
  host.overwriteTexts.clear();
  // A write beyond the file size limit raises SIGXFSZ, which ends the process by default. Ignored,
  // the write fails with EFBIG instead, which stands in for a full disk.
  std::signal(SIGXFSZ, SIG_IGN);
  rlimit old{};
  getrlimit(RLIMIT_FSIZE, &old);
  // Only the soft limit is lowered. The hard one is kept as it was, since a process without
  // privileges could not raise it again.
  rlimit small = old;
  small.rlim_cur = 4;  // ONE.WAV (5 bytes) cannot be written; TWO.MID (3 bytes) could
  setrlimit(RLIMIT_FSIZE, &small);
  songs->SetSelected(1);
  songs->OnMenuCommand(CExtNode::kMenuSaveToPC);
  // The limit holds for the whole process, so it is lifted at once, before anything else writes a
  // file.
  setrlimit(RLIMIT_FSIZE, &old);
  EXPECT_FALSE(std::filesystem::exists(out / "Songs" / "ONE.WAV"));
  EXPECT_EQ(ReadAll(out / "Songs" / "TWO.MID"), "earlier");
  EXPECT_TRUE(host.overwriteTexts.empty()) << host.overwriteTexts.front();
  EXPECT_NE(CHub::mpOSConnect->TakeTransferError().find(std::strerror(EFBIG)), std::string::npos);
  EXPECT_TRUE(CHub::mpOSConnect->RestNotSaved());
  EXPECT_FALSE(HasLeftoverFiles(out));
}

// A file that cannot be made is reported with the system's reason.
TEST_F(K34DiskTransfers, AFileThatCannotBeMadeIsReportedWithTheSystemsReason) {
  CExtFolder* songs = OpenSongs();
  ASSERT_NE(songs, nullptr);
  auto* one = Child<CExtFile>(songs, "ONE.WAV");
  ASSERT_NE(one, nullptr);
  velmo::test::WriteFile((out / "plain").string(), "a file where a folder should be");
  std::string inFile = (out / "plain").string();  // root may write anywhere, but not into a file
  SaveToData data;
  data.mpPath = &inFile;
  EXPECT_FALSE(one->SaveToPC(&data));
  EXPECT_EQ(CHub::mpOSConnect->TakeTransferError(), std::strerror(ENOTDIR));
}

TEST_F(K34DiskTransfers, AUnitThatVanishesDuringAFolderSaveLeavesNoPartialFileBehind) {
  // Added before the folder is opened, so that the listing includes them as files 2 and 3, behind
  // the one that fails.
  tree.folders["/Songs"].files.push_back({"x/y", 2});
  tree.folders["/Songs"].files.push_back({"THREE.NVP", 4});
  CExtFolder* songs = OpenSongs();
  ASSERT_NE(songs, nullptr);
  int sizes = 0;
  tree.onRequest = [&](uint8_t op) {
    if (op == 0x23 && ++sizes == 2) usb.mGone = true;  // unplugged once the first file is saved
  };
  songs->SetSelected(1);
  songs->OnMenuCommand(CExtNode::kMenuSaveToPC);
  EXPECT_EQ(ReadAll(out / "Songs" / "ONE.WAV"), "AAAAA");
  EXPECT_FALSE(std::filesystem::exists(out / "Songs" / "TWO.MID"));
  EXPECT_FALSE(HasLeftoverFiles(out));
  ASSERT_EQ(host.boxes.size(), 1u);
  EXPECT_NE(host.boxes.back().text.find("it may have been unplugged"), std::string::npos);
  // The device is only marked for removal, so its nodes can still be used while the save unwinds.
  EXPECT_TRUE(dev->IsPleaseDeleteMe());
  // The file that failed with the unit is reported as the lost unit's, which the application
  // leaves to the box above; the folder's files after it are not tried but named for that box,
  // as the save would have named them.
  EXPECT_EQ(gFailedOfLostUnit, std::vector<bool>{true});
  // The names are those on the computer: x/y is told as x_y, with the full path it would have had.
  EXPECT_EQ(gNotTried,
            (std::vector<std::string>{(out / "Songs" / "x_y").string(), (out / "Songs" / "THREE.NVP").string()}));
  EXPECT_FALSE(std::filesystem::exists(out / "Songs" / "x_y"));
}
