// The search window: what it finds, in which order, and how it follows the tree.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFocusEvent>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLineEdit>
#include <QToolButton>
#include <algorithm>

#include "AppTestSupport.h"
#include "DarkDesktop.h"
#include "framework/CHub.h"
#include "app/CHubListView.h"
#include "app/CHubListViewModel.h"
#include "app/CImageCombo.h"
#include "framework/CNode.h"
#include "app/CNodeFinder.h"
#include "app/MainFrm.h"
#include "app/CVelmoTreeView.h"
#include "platform/DrawTypes.h"

using namespace apptest;

namespace {

const char* kTree =
    "Programs/;node=4\n"
    "Programs/PIANO 1;node=9\n"
    "Programs/Grand Piano;node=9;caps=0x1\n"
    "Programs/Piano/;node=4\n"
    "Programs/Piano/Upright;node=9\n"
    "Samples/;node=5\n"
    "Samples/Bass;node=10;caps=0x2000\n";

// The search window shown, searched for the text: its result list.
QTreeWidget* ResultsFor(CMainFrame& frame, const char* text) {
  CNodeFinder* finder = frame.EnsureFinder();
  finder->show();
  finder->SetFindText(text);
  finder->RunSearch();
  return finder->ResultList();
}

std::vector<std::string> Names(const std::vector<CNode*>& nodes) {
  std::vector<std::string> out;
  for (CNode* n : nodes) out.push_back(n ? n->GetName() : "(gone)");
  return out;
}

}  // namespace

TEST(Finder, FindsItemsByAnyCaseNeverFolders) {
  auto frame = MakeFrame(kTree, 2);
  EXPECT_EQ(frame->Finder(), nullptr) << "made on first use";
  frame->OnCommand(CMainFrame::kCmdSearch);
  CNodeFinder* finder = frame->Finder();
  ASSERT_NE(finder, nullptr);
  EXPECT_TRUE(finder->isVisible());
  EXPECT_TRUE(frame->IsCommandChecked(CMainFrame::kCmdSearch));
  finder->SetFindText("pia");
  finder->RunSearch();
  // Both devices' items, grouped by node type; within a type where "PIA" occurs first.
  EXPECT_EQ(Names(finder->Results()), (std::vector<std::string>{"PIANO 1", "PIANO 1", "Grand Piano", "Grand Piano"}));
  finder->SetFindText("");
  finder->RunSearch();
  EXPECT_EQ(finder->Results().size(), 8u) << "every item, the hidden ones too, of both devices";
  frame->OnCommand(CMainFrame::kCmdSearch);
  EXPECT_FALSE(finder->isVisible());
}

// A search window the user minimised is not shown: the Search command and an editor's "Search
// ..." bring it back rather than leave it (or hide it) in the task bar.
TEST(Finder, AMinimisedWindowComesBackOnSearch) {
  auto frame = MakeFrame(kTree, 1);
  CNodeFinder* finder = frame->EnsureFinder();
  finder->show();
  finder->showMinimized();
  ASSERT_TRUE(finder->isMinimized());
  EXPECT_FALSE(frame->IsCommandChecked(CMainFrame::kCmdSearch));
  frame->OnCommand(CMainFrame::kCmdSearch);
  EXPECT_TRUE(finder->isVisible());
  EXPECT_FALSE(finder->isMinimized());
  EXPECT_TRUE(frame->IsCommandChecked(CMainFrame::kCmdSearch));

  finder->showMinimized();
  frame->Hub()->DoCallback(eCBSearchInNode, Fake()->Find(0, "Programs"));
  EXPECT_TRUE(finder->isVisible());
  EXPECT_FALSE(finder->isMinimized());
}

TEST(Finder, InFolderShowsTheRootByNameAndFoldersByPath) {
  auto frame = MakeFrame(kTree, 1);
  CNodeFinder* finder = frame->EnsureFinder();
  CImageCombo* combo = finder->FolderCombo();
  ASSERT_EQ(combo->EntryAt(combo->currentIndex()).node, frame->Hub());
  EXPECT_EQ(combo->currentText().toStdString(), frame->Hub()->GetName()) << "the root's box must not be empty";
  CNode* programs = Fake()->Find(0, "Programs");
  frame->Hub()->DoCallback(eCBSearchInNode, programs);
  EXPECT_EQ(combo->currentText().toStdString(), programs->GetNodePath());
}

TEST(Finder, OrderIsTypeThenWhereTheTextOccurs) {
  auto frame = MakeFrame("A/;node=4\nA/Xpia;node=10\nA/pia;node=10\nA/Zzpia;node=9\nA/piaB;node=9\n", 1);
  CNodeFinder* finder = frame->EnsureFinder();
  finder->SetFindText("PIA");
  finder->RunSearch(true);
  EXPECT_EQ(Names(finder->Results()), (std::vector<std::string>{"piaB", "Zzpia", "pia", "Xpia"}));
}

TEST(Finder, SearchInNodeAndDeletingTheFolderGoesBackToTheHub) {
  auto frame = MakeFrame(kTree, 1);
  IFakeDevice* fake = Fake();
  CNodeFinder* finder = frame->EnsureFinder();
  CNode* programs = fake->Find(0, "Programs");
  frame->Hub()->DoCallback(eCBSearchInNode, programs);
  EXPECT_TRUE(finder->isVisible());
  EXPECT_EQ(finder->SearchFolder(), programs);
  EXPECT_EQ(finder->FolderCombo()->EntryAt(finder->FolderCombo()->currentIndex()).node, programs);
  EXPECT_EQ(Names(finder->Results()), (std::vector<std::string>{"PIANO 1", "Grand Piano", "Upright"}));
  programs->Delete(1);
  EXPECT_EQ(finder->SearchFolder(), frame->Hub());
  QCoreApplication::processEvents();
  EXPECT_EQ(Names(finder->Results()), std::vector<std::string>{"Bass"});
}

TEST(Finder, RowsRenameAndSelectTheirNodes) {
  auto frame = MakeFrame(kTree, 1);
  IFakeDevice* fake = Fake();
  QTreeWidget* list = ResultsFor(*frame, "grand");
  ASSERT_EQ(list->topLevelItemCount(), 1);
  QTreeWidgetItem* row = list->topLevelItem(0);
  CNode* grand = fake->Find(0, "Programs/Grand Piano");
  row->setSelected(true);
  EXPECT_TRUE(grand->IsSelected());
  row->setText(0, "Grand 2");
  EXPECT_TRUE(Contains(fake->Log(), "Rename Fake 0/Programs/Grand Piano Grand 2"));
}

// Tabbing into the results with nothing selected, the first arrow key selects the first row;
// a search that found one item lets the keyboard choose it.
TEST(Finder, TheFirstArrowAfterTabbingInSelectsTheFirstResult) {
  auto frame = MakeFrame(kTree, 1);
  QTreeWidget* list = ResultsFor(*frame, "grand");
  ASSERT_EQ(list->topLevelItemCount(), 1);
  QFocusEvent tabbedIn(QEvent::FocusIn, Qt::TabFocusReason);
  QApplication::sendEvent(list, &tabbedIn);
  QKeyEvent down(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
  QApplication::sendEvent(list, &down);
  EXPECT_TRUE(list->topLevelItem(0)->isSelected());
  EXPECT_TRUE(Fake()->Find(0, "Programs/Grand Piano")->IsSelected());
}

// Space held on a result plays it; let go, the result shows its picture again and keeps its
// place as the keyboard's current row, so that the next arrow key goes on from it.
TEST(Finder, AnAuditionByTheSpaceKeyKeepsTheKeyboardsPlace) {
  auto frame = MakeFrame(
      "Samples/;node=5\nSamples/Kick;node=10;caps=0x4000\n"
      "Samples/Snare;node=10;caps=0x4000\nSamples/Hat;node=10;caps=0x4000\n",
      1);
  QTreeWidget* list = ResultsFor(*frame, "");
  CNode* snare = Fake()->Find(0, "Samples/Snare");
  ASSERT_TRUE(snare->CanAudition());
  QTreeWidgetItem* row = nullptr;
  for (int i = 0; i < list->topLevelItemCount(); ++i)
    if (list->topLevelItem(i)->text(0) == "Snare") row = list->topLevelItem(i);
  ASSERT_NE(row, nullptr);
  const QImage picture = row->icon(0).pixmap(16, 16).toImage();
  list->setFocus();
  list->setCurrentItem(row);
  ASSERT_TRUE(snare->IsSelected());
  for (QEvent::Type type : {QEvent::KeyPress, QEvent::KeyRelease}) {
    QKeyEvent space(type, Qt::Key_Space, Qt::NoModifier);
    QApplication::sendEvent(list, &space);
  }
  QTreeWidgetItem* current = list->currentItem();
  ASSERT_NE(current, nullptr) << "the audition lost the current row";
  EXPECT_EQ(current->text(0), "Snare");
  EXPECT_TRUE(current->isSelected());
  EXPECT_EQ(current->icon(0).pixmap(16, 16).toImage(), picture) << "the row's own picture comes back";
}

// An editor's "Search..." brings the window to the front with the keyboard in it, also when it
// was open already behind another window, so that the text typed next is the search's.
TEST(Finder, SearchInNodeTakesTheKeyboardEvenWhenAlreadyOpen) {
  auto frame = MakeFrame(kTree, 1);
  CNodeFinder* finder = frame->EnsureFinder();
  CNode* programs = Fake()->Find(0, "Programs");
  auto waitActive = [](QWidget* w) {
    for (int i = 0; i < 50 && QApplication::activeWindow() != w; ++i) QApplication::processEvents();
    return QApplication::activeWindow() == w;
  };
  for (int round = 0; round < 2; ++round) {
    frame->show();
    frame->activateWindow();
    ASSERT_TRUE(waitActive(frame.get())) << round;
    frame->Hub()->DoCallback(eCBSearchInNode, programs);
    EXPECT_TRUE(waitActive(finder)) << (round ? "already open" : "first opened");
  }
}

// A screen reader learns what each field is for from its label (a combo's name is the folder
// it shows), and what the pin does from its name.
TEST(Finder, AScreenReaderReadsWhatEachFieldIsFor) {
  auto frame = MakeFrame(kTree, 1);
  CNodeFinder* finder = frame->EnsureFinder();
  finder->show();
  auto labelOf = [](QAccessibleInterface* a) {
    for (const auto& [other, relation] : a->relations(QAccessible::Label))
      if (other) return other->text(QAccessible::Name).toStdString();
    return std::string("(no label)");
  };
  const std::pair<QWidget*, const char*> fields[] = {
      {finder->FolderCombo(), "In Folder"},
      {finder->findChild<QLineEdit*>(), "Find What"},
  };
  for (const auto& [field, label] : fields) {
    ASSERT_NE(field, nullptr) << label;
    QAccessibleInterface* a = QAccessible::queryAccessibleInterface(field);
    ASSERT_NE(a, nullptr) << label;
    EXPECT_EQ(labelOf(a), label);
  }
  QAccessibleInterface* pin = QAccessible::queryAccessibleInterface(finder->findChild<QToolButton*>());
  ASSERT_NE(pin, nullptr);
  EXPECT_EQ(pin->text(QAccessible::Name).toStdString(), "Keep above other windows");
}

// Esc closes the window (the Search command shows it unticked); a name being typed takes the
// first Esc for itself, and the window stays.
// Pressed and let go, as a hand does: a press alone leaves the key held for the cases after.
void PressEsc(QWidget* to) {
  QKeyEvent press(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
  QApplication::sendEvent(to, &press);
  QKeyEvent release(QEvent::KeyRelease, Qt::Key_Escape, Qt::NoModifier);
  QApplication::sendEvent(to, &release);
}

TEST(Finder, EscClosesTheWindowOnceNoNameIsBeingTyped) {
  auto frame = MakeFrame(kTree, 1);
  IFakeDevice* fake = Fake();
  frame->OnCommand(CMainFrame::kCmdSearch);
  CNodeFinder* finder = frame->Finder();
  ASSERT_NE(finder, nullptr);
  QTreeWidget* list = ResultsFor(*frame, "grand");
  ASSERT_EQ(list->topLevelItemCount(), 1);
  list->setFocus();
  list->topLevelItem(0)->setSelected(true);
  list->editItem(list->topLevelItem(0), 0);
  QApplication::processEvents();
  auto* edit = list->findChild<QLineEdit*>();
  ASSERT_NE(edit, nullptr);
  PressEsc(edit);
  QApplication::processEvents();
  EXPECT_TRUE(finder->isVisible()) << "the first Esc ends the rename only";
  for (const std::string& line : fake->Log()) EXPECT_NE(line.rfind("Rename", 0), 0u) << line;
  for (QWidget* from : std::initializer_list<QWidget*>{list, finder->findChild<QLineEdit*>()}) {
    finder->show();
    PressEsc(from);
    EXPECT_FALSE(finder->isVisible());
    frame->DoIdle();
    EXPECT_FALSE(frame->IsCommandChecked(CMainFrame::kCmdSearch));
  }
}

// The result columns open at their usual widths in the usual font; in a large desktop font they
// open wider in proportion, so that the names found show whole instead of ending in "...".
TEST(Finder, ColumnsOpenWideEnoughForTheDesktopsFont) {
  const QFont usual = QApplication::font();
  for (int points : {0, 18}) {
    QFont font = usual;
    if (points) font.setPointSize(points);
    QApplication::setFont(font);
    auto frame = MakeFrame(kTree, 2);
    QTreeWidget* results = ResultsFor(*frame, "");
    ASSERT_GT(results->topLevelItemCount(), 0);
    if (!points) {
      EXPECT_EQ(results->columnWidth(0), 124);
      EXPECT_EQ(results->columnWidth(1), 400);
      EXPECT_EQ(frame->Finder()->width(), 376);
    }
    EXPECT_GE(results->columnWidth(0), static_cast<QAbstractItemView*>(results)->sizeHintForColumn(0))
        << points << " pt";
    EXPECT_GE(results->columnWidth(1), 400) << points << " pt";
  }
  QApplication::setFont(usual);
}

// The pin's needle stands out from its button on a light and on a dark ground, also when the
// colours change while the window exists.
TEST(Finder, ThePinsNeedleShowsOnTheButtonsGround) {
  auto frame = MakeFrame(kTree, 2);
  CNodeFinder* finder = frame->EnsureFinder();
  for (bool pinned : {false, true}) {
    for (const QPalette& palette : {QPalette(), velmo::test::DarkDesktop()}) {
      finder->setPalette(palette);
      finder->SetPinned(pinned);
      const QColor ground = finder->PinButton()->palette().color(QPalette::Active, QPalette::Button);
      EXPECT_GE(velmo::test::NeedleContrast(finder->PinButton()->icon(), ground), 3.0)
          << (pinned ? "pinned, ground " : "free, ground ") << ground.name().toStdString();
    }
  }
}

// A folder of thousands of items, shown in the list while the search window lists them too:
// a selection made in either (all, one row, none) shows in the other at once, row for row,
// where both used to follow a row at a time and froze the window for minutes.
TEST(Finder, SelectionsOfThousandsOfRowsFollowInBothWindows) {
  for (const int count : {300, 3000}) {
    SCOPED_TRACE(count);
    std::string tree = "Memory/\nMemory/Samples/;caps=0x1\n";
    for (int i = 0; i < count; ++i) tree += "Memory/Samples/S" + std::to_string(10000 + i) + ";caps=0x4003\n";
    auto frame = MakeFrame(tree, 1);
    frame->CloseAboutPopup();
    frame->DoIdle();
    CNode* samples = Fake()->Find(0, "Memory/Samples");
    ASSERT_NE(samples, nullptr);
    frame->TreeView()->SelectNode(samples);
    CHubListView* list = frame->ListView();
    ASSERT_EQ(list->RowCount(), count);
    QTreeWidget* results = ResultsFor(*frame, "s1");
    ASSERT_EQ(results->topLevelItemCount(), count);
    QItemSelectionModel* listSelection = list->CurrentPane()->selectionModel();
    // Every result row and every node selected, or only the node named `only`.
    auto expectSelected = [&](const char* step, const std::string& only) {
      SCOPED_TRACE(step);
      int rows = 0, nodes = 0, wrong = 0;
      for (int i = 0; i < count; ++i) {
        QTreeWidgetItem* item = results->topLevelItem(i);
        rows += item->isSelected();
        const bool want = only == "all" || (only != "none" && item->text(0).toStdString() == only);
        wrong += item->isSelected() != want;
      }
      for (CNode* n = samples->GetChild(); n; n = n->GetSibling()) nodes += n->IsSelected() != 0;
      const int want = only == "all" ? count : only == "none" ? 0 : 1;
      EXPECT_EQ(rows, want);
      EXPECT_EQ(nodes, want);
      EXPECT_EQ(list->SelectedCount(), want);
      EXPECT_EQ(wrong, 0);
    };
    QElapsedTimer clock;
    clock.start();
    list->SelectAll();
    expectSelected("select all in the list", "all");
    listSelection->select(list->Model()->index(2, 0), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    expectSelected("one row clicked in the list", "S10002");
    results->selectAll();
    expectSelected("select all in the search window", "all");
    results->clearSelection();
    expectSelected("nothing selected in the search window", "none");
    // Linear work takes well under a second here; a row at a time took minutes for 3000.
    EXPECT_LT(clock.elapsed(), 8000);
  }
}
