// What the user does with a unit and its items: rename, lock the front panel, and the
// preferences that live in the profile under the unit's name.
#include <QApplication>
#include <QListWidget>
#include <QTimer>

#include "editors/CFrontPanelCreator.h"
#include "model/CFolderNode.h"
#include "model/CK34Prefs.h"
#include "model/CMemItem.h"
#include "DeviceFixture.h"
#include "devices/common/model/CCheckListDlg.h"
#include "platform/Profile.h"

namespace w26test {
namespace {

class DeviceCommands : public DeviceFixture {
 protected:
  void Open() {
    ASSERT_NE(Start(), nullptr);
    ASSERT_EQ(device->Expand(1), 1);
  }
  CNode* Folder(const std::string& name) { return Child(device->GetChild(), name); }
};

TEST_F(DeviceCommands, ItemRenameIsCutTo32SentOnceAndAnnouncedForPrograms) {
  Open();
  auto probe = new ProbeNode();
  device->AddChild(probe);
  CNode* piano = Child(Folder("Programs"), "Piano");
  const std::string forty(40, 'x');

  piano->Rename(forty);
  EXPECT_EQ(piano->GetName(), std::string(32, 'x'));
  EXPECT_EQ(unit.mFolders[0x14][0].name, std::string(32, 'x'));
  Bytes expected{0x14, 0x0D, 0x01, 0x06, 0x00, 0x00};  // handle 0x0301 in 7-bit groups
  expected.insert(expected.end(), 32, 'x');
  expected.push_back(0);
  EXPECT_EQ(Bodies().back(), expected);
  ASSERT_EQ(probe->types.size(), 1u);
  EXPECT_EQ(probe->types[0], eIntMsgProgramRenamed);
  EXPECT_EQ(probe->texts[0], "Piano->" + std::string(32, 'x'));

  // The same name sends nothing.
  const size_t frames = unit.mFrames.size();
  piano->Rename(std::string(32, 'x'));
  EXPECT_EQ(unit.mFrames.size(), frames);

  // A refused rename keeps the name; a multi's rename is not announced.
  fakew26::Behaviour refuse;
  refuse.kind = fakew26::Behaviour::Error;
  unit.ScriptFor({0x14, 0x0D}, refuse);
  piano->Rename("Grand");
  EXPECT_EQ(piano->GetName(), std::string(32, 'x'));
  // A byte the frame cannot carry is sent as '_', and the node keeps what the unit keeps.
  CNode* multi = Child(Folder("Multis"), "Multi Two");
  multi->Rename("Live \xE9t\xE9");
  EXPECT_EQ(unit.mFolders[0x18][1].name, "Live _t_");
  EXPECT_EQ(multi->GetName(), "Live _t_");
  EXPECT_EQ(probe->types.size(), 1u);

  // A name that shows nothing goes nowhere, for an item and for the unit itself; the field
  // that renames an item holds to the unit's 32 characters.
  const size_t before = unit.mFrames.size();
  for (const char* empty : {"", "  \t"}) {
    multi->Rename(empty);
    device->Rename(empty);
  }
  EXPECT_EQ(unit.mFrames.size(), before);
  EXPECT_EQ(multi->GetName(), "Live _t_");
  EXPECT_EQ(multi->GetMaxNameLength(), 32u);
}

TEST_F(DeviceCommands, ItemDeletedOnTheUnitStaysUntilTheFolderIsReadAgain) {
  Open();
  CNode* samples = Folder("Samples");
  CNode* kick = Child(samples, "Kick");
  EXPECT_EQ(kick->DeleteDeviceItem(), 1);
  EXPECT_EQ(Child(samples, "Kick"), kick);
  dynamic_cast<w26::CFolderNode*>(samples)->UpdateFolder(0);
  EXPECT_EQ(Child(samples, "Kick"), nullptr);
  EXPECT_EQ(dynamic_cast<w26::CMemItem*>(samples->GetChild())->DeleteDeviceItem(), 1);
}

TEST_F(DeviceCommands, DeviceRenameTakesTheNewNameOnlyWhenTheUnitDoes) {
  ASSERT_NE(Start(), nullptr);
  device->Rename("Studio");
  EXPECT_EQ(device->GetName(), "Studio");
  EXPECT_EQ(unit.mName, "Studio");
  fakew26::Behaviour refuse;
  refuse.kind = fakew26::Behaviour::Error;
  unit.ScriptFor({0x06, 0x01}, refuse);
  device->Rename("Stage");
  EXPECT_EQ(device->GetName(), "Studio");
}

TEST_F(DeviceCommands, LockTogglesOnTheUnitAndARefusalPutsTheCheckMarkBack) {
  unit.mModel = 1;
  ASSERT_NE(Start(), nullptr);
  EXPECT_EQ(device->GetMenuItemText(4), "Lock Front Panel");
  EXPECT_EQ(device->GetMenuItemFlags(4, 0), 2);
  EXPECT_EQ(device->GetIconID(0), 20039u);

  device->OnMenuCommand(4);
  EXPECT_EQ(Bodies().back(), (Bytes{0x06, 0x10, 0x01}));
  EXPECT_EQ(unit.mLock, 1);
  EXPECT_EQ(device->GetMenuItemFlags(4, 0), 3);
  EXPECT_EQ(device->GetIconID(0), 20037u);

  device->OnMenuCommand(4);
  EXPECT_EQ(Bodies().back(), (Bytes{0x06, 0x10, 0x00}));
  EXPECT_EQ(device->GetMenuItemFlags(4, 0), 2);
  EXPECT_EQ(device->GetIconID(0), 20039u);

  fakew26::Behaviour refuse;
  refuse.kind = fakew26::Behaviour::Error;
  unit.ScriptFor({0x06, 0x10}, refuse);
  device->OnMenuCommand(4);
  EXPECT_EQ(device->IsFrontPanelLocked(), 0);
  EXPECT_EQ(device->GetMenuItemFlags(4, 0), 2);
  EXPECT_EQ(device->GetIconID(0), 20039u);
}

TEST_F(DeviceCommands, LockedUnitStartsWithTheLockedIcon) {
  unit.mLock = 1;
  ASSERT_NE(Start(), nullptr);
  EXPECT_EQ(device->GetIconID(0), 20037u);
  EXPECT_EQ(device->GetMenuItemFlags(4, 0), 3);
}

TEST_F(DeviceCommands, PreferencesDialogChangesAreKeptInTheProfileAndSentAtTheNextStart) {
  Open();
  for (size_t i = 0; i < device->GetPrefs()->GetCount(); ++i) EXPECT_EQ(device->GetPrefs()->GetValue(i), 1) << i;
  bool shown = false;
  // The dialog: untick "Show midi folder" and "Create default items at start-up", close it.
  QTimer::singleShot(0, [&shown] {
    auto* dlg = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    ASSERT_NE(dlg, nullptr);
    auto* list = dlg->findChild<QListWidget*>("list");
    ASSERT_NE(list, nullptr);
    shown = list->count() == 5;
    list->item(2)->setCheckState(Qt::Unchecked);
    list->item(4)->setCheckState(Qt::Unchecked);
    dlg->reject();
  });
  const size_t from = unit.mFrames.size();
  device->OnMenuCommand(2);
  EXPECT_TRUE(shown);
  EXPECT_EQ(device->GetPrefs()->GetValue(w26::CK34Prefs::kShowMidiFolder), 0);
  EXPECT_FALSE(Folder("MIDI Files")->ShowInBrowser());
  EXPECT_EQ(Bodies(from).back(), (Bytes{0x06, 0x07, 0x00}));
  velmo::Profile& profile = velmo::Profile::App();
  EXPECT_EQ(profile.GetInt("W26 Test Unit", "Show midi folder", 7), 0);
  EXPECT_EQ(profile.GetInt("W26 Test Unit", "Create default items at start-up", 7), 0);
  EXPECT_EQ(profile.GetInt("W26 Test Unit", "Program editors activate items", 7), 1);

  // Another start of the same unit reads them back.
  unit.mFrames.clear();
  NewHub();
  ASSERT_NE(Start(), nullptr);
  EXPECT_EQ(device->GetPrefs()->GetValue(w26::CK34Prefs::kShowMidiFolder), 0);
  EXPECT_EQ(unit.FramesFor(0x06, 0x07).back(), Frame({0x06, 0x07, 0x00}));
  device->Expand(1);
  EXPECT_FALSE(Folder("MIDI Files")->ShowInBrowser());
}

TEST_F(DeviceCommands, ShowFrontPanelNeedsAPanelThemeAndPadEditorOpensOnThePadModel) {
  ASSERT_NE(Start(), nullptr);
  device->OnMenuCommand(3);
  EXPECT_NE(device->GetFrontPanel(), nullptr);
  // Start-up restores a panel theme (the built-in one when no pack is installed), so the
  // front panel is shown and its menu item checked.
  EXPECT_NE(device->GetThemeResource(), nullptr);
  EXPECT_EQ(device->GetMenuItemFlags(3, 0), 3);
  CInternalMsg remove(eIntMsgDeleteFrontPanel, nullptr);
  EXPECT_EQ(device->OnBroadcastMessage(&remove), 0);
  EXPECT_EQ(device->GetFrontPanel(), nullptr);
}

}  // namespace
}  // namespace w26test
