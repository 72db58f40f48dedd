// The older family's dialog service (item dialogs, file names) and the device's preference
// switches kept in the profile.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>
#include <QWidget>

#include <memory>
#include <string>

#include "model/CFolderNode.h"
#include "framework/CHub.h"
#include "model/CK34Device.h"
#include "model/CK34OSConnect.h"
#include "model/CK34Prefs.h"
#include "model/EditorWindows.h"
#include "framework/COSConnect.h"
#include "protocol/CUSBConnect.h"
#include "FakeK34Unit.h"
#include "platform/Profile.h"
#include "FakeHost.h"

using namespace k34;
using velmo::test::FakeK34Unit;

namespace {

// Null when no modal dialog is open. The tests call it from zero timers: such a timer fires only
// once an event loop runs, which is the dialog's own loop while the Do...Dlg call blocks. The
// timer therefore has to be queued before that call, or nothing would close the dialog.
QWidget* Modal() { return QApplication::activeModalWidget(); }
// Plugin callback for the hub that answers 0 to every message, so the tests run without plugin
// support.
uint32_t NoPlugins(e_VelmoAppCallBackMsg, void*, void*) { return 0; }

TEST(K34DialogService, FileNamesStayInsideTheirFolder) {
  // The type picks the extension: a multi named "Strings" in "/x/A" gives "/x/A/Strings.nvm",
  // while a MIDI file keeps its bare name. Each separator inside a name becomes an underscore and
  // dots stay, so "../../etc/passwd" turns into ".._.._etc_passwd" before ".wav" is added.
  struct Case {
    const char* folder;
    const char* name;
    int type;
    const char* path;
  } const cases[] = {
      {"/x/A", "Strings", eNodeMulti, "/x/A/Strings.nvm"},
      {"/x/A/", "Strings", eNodeMulti, "/x/A/Strings.nvm"},
      {"C:\\A\\", "Strings", eNodeMulti, "C:\\A\\Strings.nvm"},
      {"/x", "Piano", eNodeProgram, "/x/Piano.nvp"},
      {"/x", "Kick", eNodeSample, "/x/Kick.wav"},
      {"/x", "Song", eNodeMidiFile, "/x/Song"},
      // Names from the unit never leave the folder.
      {"/x", "../../etc/passwd", eNodeSample, "/x/.._.._etc_passwd.wav"},
      {"/x", "..", eNodeScene, "/x/_"},
      {"/x", "", eNodeScene, "/x/_"},
      {"/x", "a\\b", eNodeMulti, "/x/a_b.nvm"},
      // A name the unit gave without a visible character is never saved as ".wav".
      {"/x", "", eNodeSample, "/x/Unnamed Sample.wav"},
      {"/x", "  ", eNodeProgram, "/x/Unnamed Program.nvp"},
      {"/x", "\x01", eNodeMulti, "/x/Unnamed Multi.nvm"},
  };
  for (const Case& c : cases) EXPECT_EQ(CK34OSConnect::MakeFilePath(c.folder, c.name, c.type), c.path) << c.name;

  // Extensions match in all lower or all upper case. Mixed case such as ".Wav", unknown ones and
  // the empty string give 0, the answer for no known type.
  const std::pair<const char*, int> types[] = {{".wav", 5}, {".WAV", 5}, {".nvp", 4}, {".NVP", 4}, {".nvm", 6},
                                               {".NVM", 6}, {".asc", 8}, {".ASC", 8}, {".mid", 7}, {".MID", 7},
                                               {".Wav", 0}, {".set", 0}, {"", 0}};
  for (const auto& [ext, type] : types) EXPECT_EQ(CK34OSConnect::GetFileTypeFromExtension(ext), type) << ext;
}

TEST(K34DialogService, DialogsCopyTheirFieldsBackAndAnswerOnlyOk) {
  CK34OSConnect os;
  // Cancel of the keygroup count answers 0 even with a count typed.
  QTimer::singleShot(0, [] {
    Modal()->findChild<QLineEdit*>("count")->setText("4");
    Modal()->findChild<QPushButton*>("cancel")->click();
  });
  EXPECT_EQ(os.DoKeygroupCountDlg(10), 0);
  QTimer::singleShot(0, [] {
    Modal()->findChild<QLineEdit*>("count")->setText("4");
    Modal()->findChild<QPushButton*>("ok")->click();
  });
  EXPECT_EQ(os.DoKeygroupCountDlg(10), 4);

  // New program: the name and the keygroups come back with OK...
  QTimer::singleShot(0, [] {
    EXPECT_EQ(Modal()->findChild<QLineEdit*>("keygroups")->text(), "1");
    Modal()->findChild<QLineEdit*>("name")->setText("Lead");
    Modal()->findChild<QLineEdit*>("keygroups")->setText("7");
    Modal()->findChild<QPushButton*>("ok")->click();
  });
  SNewItemData program;
  program.mName = "New Program  1";
  EXPECT_EQ(os.DoNewProgramDlg(&program), 1);
  EXPECT_EQ(program.mName, "Lead");
  EXPECT_EQ(program.mCount, 7);
  // ...and Cancel answers 0 with the dialog's own fields (Cancel reads no controls).
  QTimer::singleShot(0, [] {
    Modal()->findChild<QLineEdit*>("name")->setText("Typed");
    Modal()->findChild<QPushButton*>("cancel")->click();
  });
  SNewItemData multi;
  // The name set here must survive the Cancel: "Typed" stands in the edit control when the dialog
  // closes, but only OK copies controls into the caller's struct.
  multi.mName = "New Multi  1";
  EXPECT_EQ(os.DoNewMultiDlg(&multi), 0);
  EXPECT_EQ(multi.mName, "New Multi  1");
  EXPECT_EQ(multi.mCount, 0);

  QTimer::singleShot(0, [] {
    EXPECT_EQ(Modal()->findChild<QLineEdit*>("name")->text(), "Samples");
    Modal()->findChild<QLineEdit*>("name")->setText("Drums");
    Modal()->findChild<QPushButton*>("ok")->click();
  });
  std::string folder = "Samples";
  EXPECT_EQ(os.DoNewFolderDlg(&folder), 1);
  EXPECT_EQ(folder, "Drums");
}

TEST(K34DialogService, StopPopupsEndTheAudition) {
  // Counts the calls, so the test can tell that each of the two popups ends the audition exactly
  // once.
  struct Auditioned : CNode {
    void EndAudition() override { ++ended; }
    int ended = 0;
  } node;
  CK34OSConnect os;
  QTimer::singleShot(0, [] { Modal()->findChild<QPushButton*>("stop")->click(); });
  EXPECT_EQ(os.DoAuditionStopDlg(&node), 0);
  QTimer::singleShot(0, [] { Modal()->findChild<QPushButton*>("stop")->click(); });
  EXPECT_FALSE(os.DoFileAuditionStopDlg(&node));
  EXPECT_EQ(node.ended, 2);
}

// The dialog service with a main window, as the program runs it.
class K34DialogOwner : public ::testing::Test {
 protected:
  // The host is set before the hub is built, and the main window is connected last, through the
  // static mpOSConnect. The previous editor windows are kept because that setting is global and
  // outlives the test.
  void SetUp() override {
    COSConnect::SetHost(&host);
    before = CEditorWindows::Get();
    CEditorWindows::Set(&PluginEditorWindows());
    hub = std::make_unique<CHub>(&NoPlugins, nullptr);
    CHub::mpOSConnect->ConnectMainFrame(&window);
  }
  // The hub goes first, while the host and the editor windows it was built with are still in
  // place.
  void TearDown() override {
    hub.reset();
    CEditorWindows::Set(before);
    COSConnect::SetHost(nullptr);
  }
  FakeHost host{FakeHost::kNoWatcher};
  CEditorWindows* before = nullptr;
  std::unique_ptr<CHub> hub;
  QWidget window;
  // Never connected to the window itself. Its dialogs still have to find the main window that
  // SetUp connected through the hub's service.
  CK34OSConnect os;
};

// The properties dialog holds the main window still while it runs; closed, it leaves the
// keyboard where the user was (the browser's list), not in the first pane of the window.
TEST_F(K34DialogOwner, PropertiesDialogGivesTheFocusBackWhereItWas) {
  auto* first = new QLineEdit(&window);
  // The second field takes the focus on purpose. If the focus fell back to the first pane, it
  // would land on the other field and the test would notice.
  auto* second = new QLineEdit(&window);
  second->move(0, 40);
  window.show();
  window.activateWindow();
  second->setFocus();
  // Window activation and focus arrive as events, so up to ten rounds are processed, stopping
  // early once the focus is there.
  for (int i = 0; i < 10 && QApplication::focusWidget() != second; ++i) QApplication::processEvents();
  ASSERT_EQ(QApplication::focusWidget(), second);
  QTimer::singleShot(0, [this] {
    // Qt moves the focus away from a child when its window is disabled, which is why the dialog
    // has to give it back afterwards.
    EXPECT_FALSE(window.isEnabled());
    Modal()->close();
  });
  os.DoSamplePropertiesDlg(nullptr);
  EXPECT_TRUE(window.isEnabled());
  // No early exit here: a late focus change must also have happened before the check.
  for (int i = 0; i < 10; ++i) QApplication::processEvents();
  EXPECT_EQ(window.focusWidget(), second);
  EXPECT_NE(window.focusWidget(), first);
}

// New Program, New Folder and the preferences belong to the main window: they open over it
// and stay with it, not loose on the screen with a taskbar entry of their own.
TEST_F(K34DialogOwner, WholeUnitDialogsOpenOverTheMainWindow) {
  QWidget* owner = nullptr;
  // Notes the parent before closing, since the dialog may not exist afterwards. With no dialog
  // open the owner becomes null, so the check fails instead of passing on the window noted for the
  // dialog before.
  auto closeAndNote = [&owner] {
    owner = Modal() ? Modal()->parentWidget() : nullptr;
    if (Modal()) Modal()->close();
  };
  SNewItemData program;
  QTimer::singleShot(0, closeAndNote);
  os.DoNewProgramDlg(&program);
  EXPECT_EQ(owner, &window) << "New Program";
  std::string folder = "Folder";
  QTimer::singleShot(0, closeAndNote);
  os.DoNewFolderDlg(&folder);
  EXPECT_EQ(owner, &window) << "New Folder";
  CK34Prefs prefs(nullptr);
  QTimer::singleShot(0, closeAndNote);
  os.DoPrefsDlg(&prefs, nullptr);
  EXPECT_EQ(owner, &window) << "preferences";
}

// ---- Preferences ----

class K34Prefs : public ::testing::Test {
 protected:
  void SetUp() override {
    COSConnect::SetHost(&host);
    CHub::newDevID = 0;
    hub = std::make_unique<CHub>(&NoPlugins, nullptr);
    CHub::mpOSConnect->ConnectMainFrame(&window);
    unit.Attach(usb);
    unit.mName = "Prefs Unit";
    unit.mMidiFiles = {"Song"};
    unit.mScenes = {"Intro"};
    // The profile outlasts a hub and files its entries under the unit's name. Removing these two
    // lets the folder switches start from their defaults, whatever another test wrote.
    velmo::Profile::App().Remove("Prefs Unit", "Show midi folder");
    velmo::Profile::App().Remove("Prefs Unit", "Show scene folder");
  }
  void TearDown() override {
    hub.reset();
    COSConnect::SetHost(nullptr);
  }
  // Brings a device up in steps: it joins the hub, gets the fake USB unit, and only then runs
  // PostInit and expands. Profile values a test wants seen at start are written before this call.
  CK34Device* Start() {
    auto* dev = new CK34Device(1);
    hub->AddChild(dev);
    dev->GetUSBConnect()->SetUnit(&usb);
    dev->PostInit();
    dev->Expand(1);
    return dev;
  }
  // Searches from the device's first child. A hidden folder is still found, because hiding changes
  // only what ShowInBrowser answers and leaves the node in the tree.
  static CNode* Folder(CK34Device* dev, e_VelmoNodeType type) { return CNode::FindFirstNode(type, dev->GetChild()); }

  FakeHost host{FakeHost::kNoWatcher};
  QWidget window;
  std::unique_ptr<CHub> hub;
  velmo::FakeUsbUnit usb;
  FakeK34Unit unit;
};

TEST_F(K34Prefs, FourSwitchesDefaultOnWithTheirProfileNames) {
  CK34Prefs prefs(nullptr);
  ASSERT_EQ(prefs.GetCount(), 4u);
  const char* names[] = {"Program editors activate items", "Multi editors activate items", "Show midi folder",
                         "Show scene folder"};
  for (size_t i = 0; i < 4; ++i) {
    ASSERT_NE(prefs.GetPref(i), nullptr);
    EXPECT_STREQ(prefs.GetPref(i)->mName, names[i]);
    // The ID equals the index, so either can address a switch.
    EXPECT_EQ(prefs.GetPref(i)->mID, i);
    EXPECT_EQ(prefs.GetValue(i), 1);
    EXPECT_EQ(prefs.GetPref(i)->mpNode, nullptr);
  }
  // Index 4 is one past the end: no entry, and a value of 0, the same answer as a switch that is
  // off.
  EXPECT_EQ(prefs.GetPref(4), nullptr);
  EXPECT_EQ(prefs.GetValue(4), 0);
}

TEST_F(K34Prefs, ProfileValuesHideFoldersAndDialogChangesAreKept) {
  velmo::Profile::App().WriteInt("Prefs Unit", "Show midi folder", 0);
  CK34Device* dev = Start();
  EXPECT_FALSE(Folder(dev, eNodeMidiFilesFolder)->ShowInBrowser());
  EXPECT_TRUE(Folder(dev, eNodeScenesFolder)->ShowInBrowser());
  EXPECT_TRUE(dev->DoProgramEditorsAutoActivate());

  // The preferences dialog: switch the scene folder off and the midi folder on.
  QTimer::singleShot(0, [] {
    auto* list = Modal()->findChild<QListWidget*>("list");
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->count(), 4);
    // Rows follow the preference indexes: 2 is the midi folder, unchecked because the profile held
    // 0, 3 the scene folder and 0 the program editors. Row 1 stays untouched and must still be on
    // after the restart.
    EXPECT_EQ(list->item(2)->checkState(), Qt::Unchecked);
    list->item(2)->setCheckState(Qt::Checked);
    list->item(3)->setCheckState(Qt::Unchecked);
    list->item(0)->setCheckState(Qt::Unchecked);
    Modal()->findChild<QPushButton*>("ok")->click();
  });
  // Opens the preferences dialog and returns after the timer has pressed OK, so the new values can
  // be checked at once.
  dev->OnMenuCommand(5);
  EXPECT_TRUE(Folder(dev, eNodeMidiFilesFolder)->ShowInBrowser());
  EXPECT_FALSE(Folder(dev, eNodeScenesFolder)->ShowInBrowser());
  EXPECT_FALSE(dev->DoProgramEditorsAutoActivate());
  // The fallback passed to each GetInt is the opposite of the expected value, so a missing entry
  // fails the check: here an unsaved switch would read 1, not 0.
  EXPECT_EQ(velmo::Profile::App().GetInt("Prefs Unit", "Show scene folder", 1), 0);
  EXPECT_EQ(velmo::Profile::App().GetInt("Prefs Unit", "Show midi folder", 0), 1);
  EXPECT_EQ(velmo::Profile::App().GetInt("Prefs Unit", "Program editors activate items", 1), 0);

  // A later start of the same unit finds them again.
  hub.reset();
  // Static, so it keeps its value when the hub goes. It is set back as in SetUp to make this start
  // match the first.
  CHub::newDevID = 0;
  hub = std::make_unique<CHub>(&NoPlugins, nullptr);
  CHub::mpOSConnect->ConnectMainFrame(&window);
  CK34Device* again = Start();
  EXPECT_FALSE(Folder(again, eNodeScenesFolder)->ShowInBrowser());
  EXPECT_TRUE(Folder(again, eNodeMidiFilesFolder)->ShowInBrowser());
  EXPECT_FALSE(again->DoProgramEditorsAutoActivate());
  EXPECT_TRUE(again->DoMultiEditorsAutoActivate());
}

}  // namespace
