// The plug-in's entry points and module level, the device's settings file, and the
// dialog service as the device's commands run it.
#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <filesystem>
#include <fstream>

#include "model/CK34OSConnect.h"
#include "model/CMemItem.h"
#include "DeviceFixture.h"
#include "TestEnv.h"
#include "model/W26Module.h"
#include "devices/common/dialogs/CItemDialog.h"
#include "framework/CFile.h"
#include "platform/Paths.h"

namespace fs = std::filesystem;

namespace w26test {
namespace {

using Module = DeviceFixture;

// The plug-in is used here through its two entry points alone, without Start, so the device it
// makes has no unit behind it and still carries its placeholder name.
TEST_F(Module, EntryPointsNameTheFamilyAndMakeUnitDevices) {
  EXPECT_EQ(Init(), 2);
  // The second call has to give the same 2 as the first, so Init must stay repeatable.
  EXPECT_EQ(Init(), 2);
  CBaseDevice* made = NewDevice();
  ASSERT_NE(made, nullptr);
  auto* device = dynamic_cast<w26::CW26Device*>(made);
  ASSERT_NE(device, nullptr);
  EXPECT_EQ(device->GetMaster(), device);
  EXPECT_NE(device->GetUSBConnect(), nullptr);
  EXPECT_EQ(device->GetName(), "w26 - uninitialised");
  EXPECT_EQ(device->GetNodeType(), eNodeW26Device);
  // The test owns what NewDevice returned and deletes it through the base pointer.
  delete made;
}

TEST_F(Module, EnumerationCreatesTheScratchFolderWhichIsEmptiedButKept) {
  ASSERT_NE(Start(), nullptr);
  const std::string temp = w26::TempFolder();
  ASSERT_FALSE(temp.empty());
  ASSERT_TRUE(fs::is_directory(temp));
  // TempFolder's path ends with a separator, so names are appended to it directly, while the path
  // from MakeTempDir needs a slash added.
  fs::create_directories(temp + "sub/deeper");
  std::ofstream(temp + "a.wkg") << "x";
  std::ofstream(temp + "sub/deeper/b.wkg") << "y";
  // A link inside is removed, never followed.
  const std::string outside = velmo::test::MakeTempDir("outside");
  std::ofstream(outside + "/keep.txt") << "k";
  fs::create_directory_symlink(outside, temp + "link");
  w26::EmptyFolder(temp);
  EXPECT_TRUE(fs::is_directory(temp));
  // A link that was left behind would count as an entry, so this also shows that the link itself
  // is gone.
  EXPECT_TRUE(fs::is_empty(temp));
  EXPECT_TRUE(fs::exists(outside + "/keep.txt"));
  w26::EmptyFolder("");  // never ran: nothing happens
}

TEST_F(Module, SettingsFileIsSavedWholeOrReportedAsFailed) {
  ASSERT_NE(Start(), nullptr);
  const std::string path = velmo::test::MakeTempDir("cfg") + "/unit.cfg";
  CFile file;
  ASSERT_TRUE(file.Open(path, CFile::modeCreate | CFile::modeReadWrite));
  EXPECT_EQ(device->Upload(&file), 1);
  // The file is closed before its size is asked, so that everything written has reached the disk.
  file.Close();
  EXPECT_EQ(fs::file_size(path), unit.mSettings.size());
  EXPECT_EQ(device->GetFileType(), FileTypeCode(".cfg"));
  EXPECT_EQ(device->CanAcceptDropType(FileTypeCode(".CFG")), 1);
  EXPECT_EQ(device->CanAcceptDropType(FileTypeCode(".nvp")), 0);

  // The unit gives up half way: the save is a failure, not a success.
  unit.mSettings = Bytes(40000, 0x26);
  unit.mGiveUpAtBlock = 1;
  CFile again;
  ASSERT_TRUE(again.Open(path, CFile::modeCreate | CFile::modeReadWrite));
  // A result of 1 here would pass a cut-off settings file off as a good one.
  EXPECT_EQ(device->Upload(&again), 0);
}

TEST_F(Module, DialogServiceCopiesFieldsBackAndAnswersOnlyOk) {
  // Each dialog call blocks in its own event loop until the dialog closes. The typing and clicking
  // are therefore queued with a zero timer before the call, and run once the dialog is the active
  // modal widget.
  w26::CK34OSConnect os;
  // OK with the values typed.
  QTimer::singleShot(0, [] {
    auto* dlg = QApplication::activeModalWidget();
    ASSERT_NE(dlg, nullptr);
    // The test sets only mName in the record, so the 32 shown is a default.
    EXPECT_EQ(dlg->findChild<QLineEdit*>("parts")->text(), "32");
    dlg->findChild<QLineEdit*>("name")->setText("Live");
    dlg->findChild<QLineEdit*>("parts")->setText("16");
    dlg->findChild<QPushButton*>("ok")->click();
  });
  w26::SNewMultiData multi;
  multi.mName = "New Multi";
  EXPECT_EQ(os.DoNewMultiDialog(&multi), 1);
  EXPECT_EQ(multi.mName, "Live");
  EXPECT_EQ(multi.mNumParts, 16);

  // Cancel: the answer is 0 and the record holds the dialog's fields, which Cancel did not
  // read from the controls.
  QTimer::singleShot(0, [] {
    auto* dlg = QApplication::activeModalWidget();
    ASSERT_NE(dlg, nullptr);
    dlg->findChild<QLineEdit*>("name")->setText("Typed");
    dlg->findChild<QPushButton*>("cancel")->click();
  });
  w26::SNewProgramData program;
  program.mName = "Prog";
  EXPECT_EQ(os.DoNewProgramDialog(&program), 0);
  // The edit changed to "Typed" before Cancel, yet the record still says "Prog".
  EXPECT_EQ(program.mName, "Prog");
  EXPECT_EQ(program.mNumKeygroups, 1);

  QTimer::singleShot(0, [] { QApplication::activeModalWidget()->findChild<QPushButton*>("cancel")->click(); });
  // Cancel answers 0 whatever was passed in, so callers can take 0 as no count chosen.
  EXPECT_EQ(os.DoKeygroupCountDialog(10), 0);
  QTimer::singleShot(0, [] {
    auto* dlg = QApplication::activeModalWidget();
    dlg->findChild<QLineEdit*>("count")->setText("4");
    dlg->findChild<QPushButton*>("ok")->click();
  });
  // On OK the answer is the count itself, not a plain 1 as with the record dialogs above.
  EXPECT_EQ(os.DoMultiPartsCountDialog(4), 4);
}

TEST_F(Module, StopPopupEndsTheAudition) {
  // This node only counts the calls, because DoStopDialog answers 0 and its effect shows nowhere
  // else in this test.
  struct Auditioned : CNode {
    void EndAudition() override { ++ended; }
    int ended = 0;
  } node;
  QTimer::singleShot(0, [] { QApplication::activeModalWidget()->findChild<QPushButton*>("stop")->click(); });
  w26::CK34OSConnect os;
  EXPECT_EQ(os.DoStopDialog(&node), 0);
  EXPECT_EQ(node.ended, 1);
}

TEST_F(Module, MemoryCommandsSendTheirQueries) {
  ASSERT_NE(Start(), nullptr);
  device->Expand(1);
  CNode* memory = device->GetChild();
  ui.host.okCancelAnswers = {true};
  // Bodies(from) gives the frames sent since this mark, which keeps the start-up and folder reads
  // out of the comparison.
  size_t from = unit.mFrames.size();
  memory->OnMenuCommand(5);  // Purge Unused Items
  // One command sends two frames, which differ only in the last byte: 1 first, then 0.
  EXPECT_EQ(Bodies(from), (std::vector<Bytes>{{0x04, 0x19, 0x01}, {0x04, 0x19, 0x00}}));

  from = unit.mFrames.size();
  memory->OnMenuCommand(6);  // Tag Unused Items: untag everything first, then both queries
  auto bodies = Bodies(from);
  // Three untag frames and two queries make five. More may follow, so only the lower bound is
  // checked, and it guards the indexing below.
  ASSERT_GE(bodies.size(), 5u);
  EXPECT_EQ(bodies[0], (Bytes{0x18, 0x0E, 0x00, 0x00, 0x01}));
  EXPECT_EQ(bodies[1], (Bytes{0x14, 0x0E, 0x00, 0x00, 0x01}));
  EXPECT_EQ(bodies[2], (Bytes{0x1C, 0x0E, 0x00, 0x00, 0x01}));
  EXPECT_EQ(bodies[3], (Bytes{0x04, 0x1A, 0x01}));

  ui.host.okCancelAnswers = {true};
  memory->OnMenuCommand(1);  // Delete All
  // The delete is the last frame sent, so the command itself reads no folder again afterwards.
  EXPECT_EQ(Bodies().back(), (Bytes{0x04, 0x18}));
  EXPECT_TRUE(unit.mFolders[0x14].empty());
  // The confirmation may sit anywhere among the callbacks, so the whole list is searched.
  EXPECT_NE(std::find(callbacks.begin(), callbacks.end(), eCBOperationConfirmed), callbacks.end());

  memory->OnMenuCommand(3);  // Load from PC asks the program for files
  EXPECT_EQ(callbacks.back(), eCBLoadFilesToDevice);
}

TEST_F(Module, ItemNameIsReadBackFromTheUnit) {
  ASSERT_NE(Start(), nullptr);
  device->Expand(1);
  auto probe = new ProbeNode();
  // The probe hangs under the device to record the text changes announced there.
  device->AddChild(probe);
  auto* bass = dynamic_cast<w26::CMemItem*>(Child(Child(device->GetChild(), "Programs"), "Bass"));
  ASSERT_NE(bass, nullptr);
  // Index 2 is Bass, after Piano and Strings. The name changes on the unit alone, so the node
  // keeps the old one until it is synced.
  unit.mFolders[0x14][2].name = "Sub Bass";
  bass->SyncNameWithSampler();
  EXPECT_EQ(bass->GetName(), "Sub Bass");
  // One rename must be announced exactly once, with the old and the new name.
  ASSERT_EQ(probe->texts.size(), 1u);
  EXPECT_EQ(probe->texts[0], "Bass->Sub Bass");
}

}  // namespace
}  // namespace w26test
