// The item dialogs as the older family builds them from the same sources: the part-count
// buttons of New Multi, the keygroup range of New Program, and the Append button's id.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include "devices/common/dialogs/CAppendReplaceDlg.h"
#include "devices/common/dialogs/CNewFolderDlg.h"
#include "devices/common/dialogs/CNewMultiDlg.h"
#include "devices/common/dialogs/CNewProgramDlg.h"

namespace {

using namespace k34;

// Both tests of a refused OK read messages, which fills through the handler set in SetUp. The
// other tests leave it unread.
class ItemDialogsK34 : public ::testing::Test {
 protected:
  void SetUp() override {
    CItemDialog::SetValidationMessageHandler([this](const QString& t) { messages.push_back(t.toStdString()); });
  }
  // The handler is set through a static call and captures this, so left in place it would write
  // into a fixture that no longer exists.
  void TearDown() override { CItemDialog::SetValidationMessageHandler({}); }
  std::vector<std::string> messages;
};

TEST_F(ItemDialogsK34, NewMultiGivesTheIndexOfThePartButton) {
  CNewMultiDlg dlg;
  dlg.mName = "Multi";
  // The index goes in and comes out through this field: 0 shows parts32 ticked, and OK after a
  // click on parts128 leaves 2.
  dlg.mPartButton = 0;
  dlg.show();
  EXPECT_TRUE(dlg.findChild<QRadioButton*>("parts32")->isChecked());
  dlg.findChild<QRadioButton*>("parts128")->click();
  dlg.findChild<QPushButton*>("ok")->click();
  EXPECT_EQ(dlg.result(), QDialog::Accepted);
  EXPECT_EQ(dlg.mPartButton, 2);
  EXPECT_EQ(dlg.findChild<QRadioButton*>("drum"), nullptr);
}

TEST_F(ItemDialogsK34, NewProgramAllowsUpTo99KeygroupsAndHasNoType) {
  CNewProgramDlg dlg;
  dlg.mName = "Program";
  dlg.mNumKeygroups = 1;
  dlg.show();
  // findChild gives null when no child has the name, so this shows that the type choice is not
  // built at all, rather than hidden.
  EXPECT_EQ(dlg.findChild<QRadioButton*>("drum"), nullptr);
  // 100 is one above the top: OK leaves the dialog open with one message. The same dialog then
  // takes 99.
  dlg.findChild<QLineEdit*>("keygroups")->setText("100");
  dlg.findChild<QPushButton*>("ok")->click();
  EXPECT_TRUE(dlg.isVisible());
  EXPECT_EQ(messages.size(), 1u);
  dlg.findChild<QLineEdit*>("keygroups")->setText("99");
  dlg.findChild<QPushButton*>("ok")->click();
  EXPECT_EQ(dlg.result(), QDialog::Accepted);
  EXPECT_EQ(dlg.mNumKeygroups, 99u);
}

// The older family keeps 58 characters of a program's or a folder's name, 30 of a new multi's.
TEST_F(ItemDialogsK34, NameFieldsHoldToTheFamilysLengths) {
  CNewProgramDlg program;
  CNewFolderDlg folder;
  CNewMultiDlg multi;
  const std::pair<QDialog*, int> cases[] = {{&program, 58}, {&folder, 58}, {&multi, 30}};
  for (auto [dlg, limit] : cases) {
    dlg->show();
    auto* name = dlg->findChild<QLineEdit*>("name");
    ASSERT_NE(name, nullptr);
    // 300 is far beyond each limit, so the length that remains is the limit itself.
    name->insert(QString(300, 'k'));
    EXPECT_EQ(name->text().size(), limit);
    name->clear();
    // The three dialogs share one vector; without this the second would find two messages where
    // one is expected.
    messages.clear();
    dlg->findChild<QPushButton*>("ok")->click();
    EXPECT_TRUE(dlg->isVisible());
    EXPECT_EQ(messages, std::vector<std::string>{"Please enter a name."});
    dlg->reject();
  }
}

TEST_F(ItemDialogsK34, AppendEndsWithTheFamilysId) {
  CAppendReplaceDlg dlg;
  dlg.mMaxCount = 2;
  dlg.show();
  dlg.findChild<QPushButton*>("append")->click();
  // Append ends the dialog with its button id, not with QDialog::Accepted, so a caller has to
  // compare against the id. No count was typed, so the 1 below is the dialog's own proposal.
  EXPECT_EQ(dlg.result(), 10023);
  EXPECT_EQ(dlg.mCount, 1u);
}

}  // namespace
