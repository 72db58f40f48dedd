// The item dialogs as the newer family builds them: field limits, count checks, the drum
// rule, the check list that writes at once, the Stop popup and the Append/Replace popup.
#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QKeyEvent>
#include <functional>
#include <memory>

#include "model/CK34Prefs.h"
#include "devices/common/dialogs/CAppendReplaceDlg.h"
#include "devices/common/model/CCheckListDlg.h"
#include "devices/common/dialogs/CKeygroupCountDlg.h"
#include "devices/common/dialogs/CMultiPartsDlg.h"
#include "devices/common/dialogs/CNewFolderDlg.h"
#include "devices/common/dialogs/CNewMultiDlg.h"
#include "devices/common/dialogs/CNewProgramDlg.h"
#include "devices/common/dialogs/CStopDlg.h"
#include <gtest/gtest.h>

namespace w26test {
namespace {

using namespace w26;

// Delivers a press straight to the widget, with no release and without going through the focus. A
// line edit inserts the event's text, not its key code, so a printable key needs both, while End
// is sent with no text and just moves the cursor.
void Key(QWidget* w, int key, const QString& text = QString()) {
  QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
  QApplication::sendEvent(w, &press);
}

// Collects what the dialogs would tell the user about bad input, so that a test can check both
// that OK was refused and how many messages it gave.
class ItemDialogs : public ::testing::Test {
 protected:
  void SetUp() override {
    CItemDialog::SetValidationMessageHandler([this](const QString& text) { messages.push_back(text.toStdString()); });
  }
  // The handler is shared by the dialogs and holds a pointer to this fixture, so it must be gone
  // before the fixture is.
  void TearDown() override { CItemDialog::SetValidationMessageHandler({}); }
  template <class T>
  static T* Find(QWidget* w, const char* name) {
    // An ASSERT returns without a value and cannot stand in a function that gives a pointer.
    // EXPECT records the missing name, and the null goes back to the caller.
    T* found = w->findChild<T*>(QString::fromLatin1(name));
    EXPECT_NE(found, nullptr) << name;
    return found;
  }
  std::vector<std::string> messages;
};

TEST_F(ItemDialogs, NewMultiLimitsTheNameAndChecksThePartCount) {
  struct Case {
    const char* parts;
    bool accepted;
  } cases[] = {{"1", true}, {"128", true}, {"0", false}, {"129", false}, {"", false}};
  // The cases sit on both sides of each bound: 1 and 128 pass, 0 and 129 are one outside, and an
  // empty field holds no number. Each gets a new dialog because an accepted one is closed.
  for (const Case& c : cases) {
    CNewMultiDlg dlg;
    // One character more than the 30 a user can enter, which tells a proposal set by the program
    // apart from typed text.
    dlg.mName = std::string(31, 'm');
    dlg.mNumParts = 32;
    dlg.show();
    QLineEdit* name = Find<QLineEdit>(&dlg, "name");
    EXPECT_EQ(name->text().size(), 31);  // the proposal is shown whole
    // The proposal opens selected, so End has to drop the selection first; otherwise the first z
    // would replace all 31 characters.
    Key(name, Qt::Key_End);
    Key(name, Qt::Key_Z, "z");
    Key(name, Qt::Key_Z, "z");
    EXPECT_EQ(name->text().size(), 31);  // but nothing more can be typed
    Find<QLineEdit>(&dlg, "parts")->setText(c.parts);
    messages.clear();
    Find<QPushButton>(&dlg, "ok")->click();
    EXPECT_EQ(dlg.result() == QDialog::Accepted, c.accepted) << c.parts;
    EXPECT_EQ(dlg.isVisible(), !c.accepted) << c.parts;
    EXPECT_EQ(messages.size(), c.accepted ? 0u : 1u) << c.parts;
    // Only the accepted texts are converted: std::stoul throws on the empty one.
    if (c.accepted) {
      EXPECT_EQ(dlg.mNumParts, std::stoul(c.parts));
    }
  }
}

TEST_F(ItemDialogs, NewProgramDrumKeepsTheTypedCountAndAlwaysGives128) {
  CNewProgramDlg dlg;
  dlg.mName = "Prog";
  dlg.mNumKeygroups = 1;
  dlg.show();
  QLineEdit* count = Find<QLineEdit>(&dlg, "keygroups");
  EXPECT_TRUE(count->isEnabled());
  // The typed 12 has to survive the switch: Drum shows 128 in the disabled field, and going back
  // to Keygroup brings 12 back.
  count->setText("12");
  Find<QRadioButton>(&dlg, "drum")->click();
  EXPECT_FALSE(count->isEnabled());
  EXPECT_EQ(count->text(), "128");
  Find<QRadioButton>(&dlg, "keygroup")->click();
  EXPECT_TRUE(count->isEnabled());
  EXPECT_EQ(count->text(), "12");
  // Drum is chosen once more so that OK has to give 128 although 12 was the last count typed.
  Find<QRadioButton>(&dlg, "drum")->click();
  Find<QPushButton>(&dlg, "ok")->click();
  EXPECT_EQ(dlg.result(), QDialog::Accepted);
  EXPECT_EQ(dlg.mNumKeygroups, 128u);
  EXPECT_EQ(dlg.mProgramType, 1);
  EXPECT_EQ(dlg.mName, "Prog");
}

TEST_F(ItemDialogs, CountDialogsCheckTheirMaximum) {
  // The constructor's argument is the largest count allowed, so 6 is the first value refused and 5
  // the last one taken.
  CKeygroupCountDlg five(5);
  five.show();
  Find<QLineEdit>(&five, "count")->setText("6");
  Find<QPushButton>(&five, "ok")->click();
  EXPECT_TRUE(five.isVisible());
  ASSERT_EQ(messages.size(), 1u);
  Find<QLineEdit>(&five, "count")->setText("5");
  Find<QPushButton>(&five, "ok")->click();
  EXPECT_EQ(five.result(), QDialog::Accepted);
  EXPECT_EQ(five.mCount, 5u);

  // Nothing fits: only Cancel closes it.
  CMultiPartsDlg none(0);
  none.show();
  EXPECT_EQ(none.windowTitle(), "Multi Parts");
  Find<QPushButton>(&none, "ok")->click();
  EXPECT_TRUE(none.isVisible());
  Find<QPushButton>(&none, "cancel")->click();
  EXPECT_EQ(none.result(), QDialog::Rejected);
}

TEST_F(ItemDialogs, NewFolderGivesTheNameBack) {
  CNewFolderDlg dlg;
  // mName carries the name both ways: the field shows it once the dialog is open, and OK puts the
  // edited text back.
  dlg.mName = "Folder";
  dlg.show();
  EXPECT_EQ(Find<QLineEdit>(&dlg, "name")->text(), "Folder");
  Find<QLineEdit>(&dlg, "name")->setText("Drums");
  Find<QPushButton>(&dlg, "ok")->click();
  EXPECT_EQ(dlg.result(), QDialog::Accepted);
  EXPECT_EQ(dlg.mName, "Drums");
}

// The Enter that opened a dialog, still held, repeats into it: the repeats leave it open, and
// a press of its own confirms it.
TEST_F(ItemDialogs, RepeatsOfAHeldEnterDoNotConfirm) {
  // The list holds plain QDialog pointers, so each proposal is set through the concrete type
  // before the dialog is moved in. The proposals must be valid, or the last Enter would be refused
  // for another reason than the one tested.
  std::vector<std::unique_ptr<QDialog>> dialogs;
  auto program = std::make_unique<CNewProgramDlg>();
  program->mName = "New Program  1";
  program->mNumKeygroups = 1;
  dialogs.push_back(std::move(program));
  auto multi = std::make_unique<CNewMultiDlg>();
  multi->mName = "New Multi";
  multi->mNumParts = 32;
  dialogs.push_back(std::move(multi));
  auto folder = std::make_unique<CNewFolderDlg>();
  folder->mName = "Folder";
  dialogs.push_back(std::move(folder));
  dialogs.push_back(std::make_unique<CKeygroupCountDlg>(5));
  for (auto& dlg : dialogs) {
    dlg->show();
    // Of the four dialogs the keygroup count alone has this field. 2 lies within its maximum of 5,
    // so the final press can confirm.
    if (auto* count = dlg->findChild<QLineEdit*>(QStringLiteral("count"))) count->setText("2");
    // The keys go to the focused child, as real ones do, so the test covers the whole way from the
    // field to the dialog.
    QWidget* focus = dlg->focusWidget();
    ASSERT_NE(focus, nullptr) << dlg->windowTitle().toStdString();
    auto send = [focus](QEvent::Type type, unsigned long time, bool repeat) {
      QKeyEvent e(type, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"), repeat);
      e.setTimestamp(time);
      QApplication::sendEvent(focus, &e);
    };
    // The X server's repeats: a release and a press of one time, marked as repeats or not.
    unsigned long time = 1000;
    // Four pairs at 1025, 1050, 1075 and 1100. The unmarked ones can be told from a new press only
    // by the release and the press having the same time, so a check of isAutoRepeat() alone would
    // close the dialog at the second pair.
    for (bool marked : {true, false, true, false}) {
      time += 25;
      send(QEvent::KeyRelease, time, marked);
      send(QEvent::KeyPress, time, marked);
    }
    EXPECT_TRUE(dlg->isVisible()) << dlg->windowTitle().toStdString();
    // The real release comes at 1101 and the new press at 1401. The gap of 300 makes it a press of
    // its own, which must confirm.
    send(QEvent::KeyRelease, ++time, false);
    send(QEvent::KeyPress, time += 300, false);
    EXPECT_FALSE(dlg->isVisible()) << dlg->windowTitle().toStdString();
    EXPECT_EQ(dlg->result(), QDialog::Accepted) << dlg->windowTitle().toStdString();
  }
}

// A dialog opens with the focus in its first field and the proposal in it selected, so that
// what the user types replaces it: typing 3 in "Keygroups" asks for 3, not 13.
TEST_F(ItemDialogs, TypingReplacesTheProposalOfTheFirstField) {
  struct Dialog {
    const char* what;
    std::unique_ptr<CItemDialog> dlg;
    const char* field;
  };
  std::vector<Dialog> dialogs;
  auto program = std::make_unique<CNewProgramDlg>();
  program->mName = "New Program  1";
  program->mNumKeygroups = 1;
  dialogs.push_back({"New Program", std::move(program), "name"});
  auto multi = std::make_unique<CNewMultiDlg>();
  multi->mName = "New Multi";
  multi->mNumParts = 32;
  dialogs.push_back({"New Multi", std::move(multi), "name"});
  auto folder = std::make_unique<CNewFolderDlg>();
  folder->mName = "Folder";
  dialogs.push_back({"New Folder", std::move(folder), "name"});
  dialogs.push_back({"Keygroups", std::make_unique<CKeygroupCountDlg>(20), "count"});
  dialogs.push_back({"Multi Parts", std::make_unique<CMultiPartsDlg>(20), "count"});
  for (Dialog& d : dialogs) {
    CItemDialog* dlg = d.dlg.get();
    dlg->show();
    dlg->activateWindow();
    // Activation may arrive through the event loop, so up to ten rounds are given for some widget
    // to get the focus. The assertion below then decides whether it is the right one.
    for (int i = 0; i < 10 && QApplication::focusWidget() == nullptr; ++i) QApplication::processEvents();
    QLineEdit* field = Find<QLineEdit>(dlg, d.field);
    ASSERT_EQ(QApplication::focusWidget(), field) << d.what;
    Key(field, Qt::Key_3, "3");
    EXPECT_EQ(field->text(), "3") << d.what;
    // Hidden before the next dialog opens, so that this field does not keep the focus the next
    // round waits for.
    dlg->hide();
  }
}

// Every dialog where a name is typed holds it to what the unit keeps: its length as the user
// types, its characters (a "/" is one in memory, not on a disk; an accented letter or a tab
// never), and never a name that shows nothing, which keeps the dialog open with a message.
TEST_F(ItemDialogs, NameFieldsTakeWhatTheUnitKeepsAndRefuseAnEmptyName) {
  // One row per dialog. make builds it with a valid proposal, and name reads the result through an
  // unchecked static_cast, so both functions of a row must use the same class.
  struct Dialog {
    const char* what;
    std::function<std::unique_ptr<CItemDialog>()> make;
    int limit;
    const char* typed;  // what the field holds after "A/B", an accented letter, a tab and "C"
    std::function<std::string(CItemDialog*)> name;
  };
  // From "A/B é", a tab and "C", the multi and the program drop the accented letter and the tab
  // and keep "A/B C". The folder drops the slash as well, which gives "AB C".
  const Dialog dialogs[] = {
      {"folder",
       [] {
         auto d = std::make_unique<CNewFolderDlg>();
         d->mName = "New Folder";
         return d;
       },
       58, "AB C", [](CItemDialog* d) { return static_cast<CNewFolderDlg*>(d)->mName; }},
      {"multi",
       [] {
         auto d = std::make_unique<CNewMultiDlg>();
         d->mName = "New Multi";
         d->mNumParts = 32;
         return d;
       },
       30, "A/B C", [](CItemDialog* d) { return static_cast<CNewMultiDlg*>(d)->mName; }},
      {"program",
       [] {
         auto d = std::make_unique<CNewProgramDlg>();
         d->mName = "New Program";
         d->mNumKeygroups = 1;
         return d;
       },
       32, "A/B C", [](CItemDialog* d) { return static_cast<CNewProgramDlg*>(d)->mName; }},
  };
  for (const Dialog& d : dialogs) {
    SCOPED_TRACE(d.what);
    std::unique_ptr<CItemDialog> dlg = d.make();
    dlg->show();
    QLineEdit* name = Find<QLineEdit>(dlg.get(), "name");
    name->selectAll();
    // With everything selected, insert() replaces the proposal, so the length left comes from the
    // 300 new characters alone.
    name->insert(QString(300, 'x'));
    EXPECT_EQ(name->text().size(), d.limit);
    // Spaces alone count as empty too. The messages are cleared for each round, so each refusal
    // must give exactly one.
    for (const char* empty : {"", "   "}) {
      name->setText(empty);
      messages.clear();
      Find<QPushButton>(dlg.get(), "ok")->click();
      EXPECT_TRUE(dlg->isVisible()) << '"' << empty << '"';
      EXPECT_EQ(messages, std::vector<std::string>{"Please enter a name."});
    }
    // The field still holds the three spaces of the last refusal; without the selection they would
    // stay in front of the new text.
    name->selectAll();
    name->insert(QString::fromUtf8("A/B \u00e9\tC"));
    EXPECT_EQ(name->text(), d.typed);
    Find<QPushButton>(dlg.get(), "ok")->click();
    EXPECT_EQ(dlg->result(), QDialog::Accepted);
    EXPECT_EQ(d.name(dlg.get()), d.typed);
  }
}

TEST_F(ItemDialogs, CheckListWritesEveryChangeAtOnceAndFillingChangesNothing) {
  CK34Prefs prefs(nullptr);
  // Set before the dialog is built, so one row has to open unticked while the other four open
  // ticked.
  prefs.GetPref(1)->mValue = 0;
  CCheckListDlg dlg(&prefs);
  dlg.show();
  QListWidget* list = dlg.GetList();
  ASSERT_EQ(list->count(), 5);
  EXPECT_EQ(list->item(1)->checkState(), Qt::Unchecked);
  EXPECT_EQ(list->item(0)->text(), "Program editors activate items");
  // Setting a row's check state while filling can raise the same signal as a user's click. The
  // values must still be as they were: 0 at index 1 and 1 elsewhere.
  for (size_t i = 0; i < 5; ++i) EXPECT_EQ(prefs.GetValue(i), i == 1 ? 0 : 1);
  list->item(3)->setCheckState(Qt::Unchecked);
  EXPECT_EQ(prefs.GetValue(3), 0);
  list->item(1)->setCheckState(Qt::Checked);
  EXPECT_EQ(prefs.GetValue(1), 1);
  // Closing by reject() takes nothing back, since each change was written when it was made.
  dlg.reject();
  EXPECT_EQ(prefs.GetValue(3), 0);

  // Without preferences the dialog still opens, with an empty list.
  CCheckListDlg empty(nullptr);
  empty.show();
  EXPECT_EQ(empty.GetList()->count(), 0);
}

TEST_F(ItemDialogs, StopPopupEndsOnAnyButtonPress) {
  CStopDlg dlg;
  dlg.show();
  // A right click at (500, 500), to show that neither the left button nor a particular control is
  // needed.
  QMouseEvent press(QEvent::MouseButtonPress, QPointF(500, 500), QPointF(500, 500), Qt::RightButton, Qt::RightButton,
                    Qt::NoModifier);
  QApplication::sendEvent(&dlg, &press);
  EXPECT_EQ(dlg.result(), 1);
  EXPECT_FALSE(dlg.isVisible());
  EXPECT_EQ(dlg.palette().color(QPalette::Window), QColor(255, 0, 0));
}

TEST_F(ItemDialogs, AppendReplaceOffersWhatTheDropAllows) {
  CAppendReplaceDlg dlg;
  dlg.mMaxCount = 3;
  dlg.mReplaceAllowed = 0;
  dlg.show();
  QPushButton* replace = Find<QPushButton>(&dlg, "replace");
  EXPECT_FALSE(replace->isEnabled());
  // No keygroup was set, so the button has no number; with mKeygroup at 7 it reads "Replace 7"
  // further down.
  EXPECT_EQ(replace->text(), "Replace");
  // 0 is below the range and leaves the popup open, while 3, equal to mMaxCount, is still allowed.
  Find<QLineEdit>(&dlg, "count")->setText("0");
  Find<QPushButton>(&dlg, "append")->click();
  EXPECT_TRUE(dlg.isVisible());
  Find<QLineEdit>(&dlg, "count")->setText("3");
  Find<QPushButton>(&dlg, "append")->click();
  EXPECT_EQ(dlg.result(), CAppendReplaceDlg::kAppendId);
  EXPECT_EQ(dlg.mCount, 3u);

  CAppendReplaceDlg other;
  other.mReplaceAllowed = 1;
  other.mKeygroup = 7;
  // The count is only of use to Append, so forbidding that disables the field along with the
  // button.
  other.mAppendAllowed = 0;
  other.show();
  EXPECT_EQ(Find<QPushButton>(&other, "replace")->text(), "Replace 7");
  EXPECT_FALSE(Find<QPushButton>(&other, "append")->isEnabled());
  EXPECT_FALSE(Find<QLineEdit>(&other, "count")->isEnabled());
  Find<QPushButton>(&other, "replace")->click();
  EXPECT_EQ(other.result(), CAppendReplaceDlg::kReplaceId);

  CAppendReplaceDlg cancel;
  cancel.show();
  // Closing without a choice gives the popup's own cancel id, so a caller can tell the three
  // outcomes apart by result() alone.
  cancel.reject();
  EXPECT_EQ(cancel.result(), CAppendReplaceDlg::kCancelId);
}

}  // namespace
}  // namespace w26test
