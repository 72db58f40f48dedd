// The browser views inside the real main frame, on devices of the shell's fake device plug-in.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QTest>
#include <QTreeView>
#include <QUrl>

#include "AppTestSupport.h"
#include "framework/CBaseDevice.h"
#include "framework/CHub.h"
#include "app/CHubListView.h"
#include "app/CHubListViewModel.h"
#include "app/CVelmoTreeView.h"
#include "app/CVelmoTreeViewMimeData.h"
#include "app/MainFrm.h"
#include "TestEnv.h"

using namespace apptest;

namespace {

const char* kScript =
    "Memory/\n"
    "Memory/Samples/;caps=0x1;accept=.WAV;headers=Length,Rate\n"
    "Memory/Samples/Kick;caps=0x4003;type=.WAV;data=1000,44100;menu=Load,Rename\n"
    "Memory/Samples/Snare;caps=0x4003;type=.WAV;data=2000,44100\n"
    "Memory/Programs/\n";

std::vector<std::string> Rows(CHubListView* list) {
  std::vector<std::string> out;
  for (int r = 0; r < list->RowCount(); ++r) out.push_back(list->Model()->At(r).name.toStdString());
  return out;
}

// The toolbar's view button cycles large icons, small icons, details.
QTreeView* SwitchToDetails(CMainFrame& frame) {
  while (frame.ViewStyle() != CHubListView::eStyleDetails) frame.Action(CMainFrame::kCmdViewStyle)->trigger();
  return qobject_cast<QTreeView*>(frame.ListView()->CurrentPane());
}

}  // namespace

class FrameViewsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    frame = MakeFrame(kScript, 2);
    frame->CloseAboutPopup();  // the splash eats the first key press
    fake = Fake();
    frame->DoIdle();
    tree = frame->TreeView();
    list = frame->ListView();
    ASSERT_NE(tree, nullptr);
    ASSERT_NE(list, nullptr);
    samples = fake->Find(0, "Memory/Samples");
    ASSERT_NE(samples, nullptr);
  }
  void TearDown() override {
    CVelmoTreeView::MenuExecHook() = [](QMenu& menu, const QPoint& pos) { return menu.exec(pos); };
    frame.reset();
  }
  PromptRecorder prompts;
  std::unique_ptr<CMainFrame> frame;
  IFakeDevice* fake = nullptr;
  CVelmoTreeView* tree = nullptr;
  CHubListView* list = nullptr;
  CNode* samples = nullptr;
};

TEST_F(FrameViewsTest, TheTreeShowsTheDevicesFoldersAndTheListTheirItems) {
  EXPECT_NE(tree->ItemForNode(fake->Device(0)), nullptr);
  EXPECT_NE(tree->ItemForNode(fake->Device(1)), nullptr);
  EXPECT_NE(tree->ItemForNode(samples), nullptr);
  EXPECT_EQ(tree->ItemForNode(fake->Find(0, "Memory/Samples/Kick")), nullptr);
  tree->SelectNode(samples);
  EXPECT_EQ(Rows(list), (std::vector<std::string>{"Kick", "Snare"}));
  EXPECT_EQ(list->Model()->index(1, 1).data().toString(), "2000");
  EXPECT_EQ(frame->windowTitle(), "Velmo\\Fake 0\\Samples");
}

// The title names the folder shown; renamed while shown (from the tree, say), or its unit
// renamed, the title follows at once rather than at the next folder shown.
TEST_F(FrameViewsTest, TheTitleFollowsARenameOfTheFolderShownOrItsUnit) {
  tree->SelectNode(samples);
  samples->SetName("Sounds");
  samples->RefreshView();
  EXPECT_EQ(frame->windowTitle(), "Velmo\\Fake 0\\Sounds");
  fake->Device(0)->SetName("Studio");
  fake->Device(0)->RefreshView();
  EXPECT_EQ(frame->windowTitle(), "Velmo\\Studio\\Sounds");
  fake->Device(1)->SetName("Other");
  fake->Device(1)->RefreshView();
  EXPECT_EQ(frame->windowTitle(), "Velmo\\Studio\\Sounds");
}

// F6 and Shift+F6 take the keyboard to the next and the previous pane; with the tree and the
// list, each goes to the pane that does not have it.
TEST_F(FrameViewsTest, F6AndShiftF6MoveTheKeyboardBetweenThePanes) {
  frame->show();
  frame->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(frame.get()));
  tree->SelectNode(samples);
  tree->setFocus();
  QApplication::processEvents();
  ASSERT_TRUE(tree->HasKeyboardFocus());
  const struct {
    Qt::KeyboardModifiers mods;
    bool listAfter;
  } presses[] = {
      {Qt::NoModifier, true}, {Qt::NoModifier, false}, {Qt::ShiftModifier, true}, {Qt::ShiftModifier, false}};
  for (const auto& p : presses) {
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F6, p.mods);
    QApplication::processEvents();
    EXPECT_EQ(list->HasKeyboardFocus(), p.listAfter);
    EXPECT_EQ(tree->HasKeyboardFocus(), !p.listAfter);
  }
}

TEST_F(FrameViewsTest, UnpluggingTheDeviceWhoseFolderIsListed) {
  tree->SelectNode(samples);
  list->CurrentPane()->selectionModel()->select(list->Model()->index(0, 0),
                                                QItemSelectionModel::Select | QItemSelectionModel::Rows);
  ASSERT_EQ(list->SelectedCount(), 1);
  fake->FlagDelete(0);
  frame->DoIdle();  // the hub deletes the device and selects itself; the views rebuild
  frame->DoIdle();
  EXPECT_EQ(fake->Device(0), nullptr);
  EXPECT_EQ(list->ShownNode(), frame->Hub());
  EXPECT_EQ(Rows(list), std::vector<std::string>{"Fake 1"});
  EXPECT_EQ(tree->SelectedNode(), frame->Hub());
  // The other device's folder is still there to be listed.
  tree->SelectNode(fake->Find(1, "Memory/Samples"));
  EXPECT_EQ(Rows(list), (std::vector<std::string>{"Kick", "Snare"}));
}

// Another unit unplugged leaves the browser where the user was: the same folder listed, its
// picked items still picked.
TEST_F(FrameViewsTest, UnpluggingAnotherDeviceKeepsTheFolderListedAndItsSelection) {
  CNode* other = fake->Find(1, "Memory/Samples");
  tree->SelectNode(other);
  list->CurrentPane()->selectionModel()->select(list->Model()->index(1, 0),
                                                QItemSelectionModel::Select | QItemSelectionModel::Rows);
  ASSERT_EQ(list->SelectedCount(), 1);
  fake->FlagDelete(0);
  frame->DoIdle();
  frame->DoIdle();
  EXPECT_EQ(fake->Device(0), nullptr);
  EXPECT_EQ(tree->SelectedNode(), other);
  EXPECT_EQ(list->ShownNode(), other);
  EXPECT_EQ(Rows(list), (std::vector<std::string>{"Kick", "Snare"}));
  EXPECT_EQ(list->SelectedCount(), 1);
  EXPECT_TRUE(fake->Find(1, "Memory/Samples/Snare")->IsSelected());
  EXPECT_EQ(frame->windowTitle(), "Velmo\\Fake 1\\Samples");
}

// A node's "Rename" (callback 21) from the focused list opens the name field where the node
// shows: a row's in the list; the listed folder's own (its menu opened beside the rows) in
// the tree, since the list has no row of it.
TEST_F(FrameViewsTest, RenamingFromTheFocusedListThroughCallback21) {
  frame->show();
  frame->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(frame.get()));
  tree->SelectNode(samples);
  struct Case {
    const char* path;
    QWidget* fieldIn;
    const char* newName;
  } cases[] = {{"Memory/Samples/Kick", list->CurrentPane(), "Kick 2"}, {"Memory/Samples", tree, "Drums"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    list->CurrentPane()->setFocus();
    QApplication::processEvents();
    ASSERT_TRUE(list->HasKeyboardFocus());
    frame->Hub()->DoCallback(eCBEditLabel, fake->Find(0, c.path));
    QLineEdit* edit = nullptr;
    for (QLineEdit* e : c.fieldIn->findChildren<QLineEdit*>())
      if (e->isVisible()) edit = e;
    ASSERT_NE(edit, nullptr) << "no name field opened";
    edit->setText(c.newName);
    QTest::keyClick(edit, Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_TRUE(Contains(fake->Log(), std::string("Rename Fake 0/") + c.path + " " + c.newName));
  }
  EXPECT_EQ(list->Model()->At(0).name, "Kick 2");
}

// F2 renames what the view holding the keyboard has selected: the tree's node while the tree
// has it (not the row the list keeps selected), the list's row while the list has it.
TEST(FrameViewsRename, F2RenamesWhatTheFocusedViewHasSelected) {
  PromptRecorder prompts;
  auto frame = MakeFrame("Memory/\nMemory/Samples/;caps=0x1\nMemory/Samples/Kick;caps=0x4003\n", 1);
  frame->CloseAboutPopup();
  IFakeDevice* fake = Fake();
  frame->DoIdle();
  CVelmoTreeView* tree = frame->TreeView();
  CHubListView* list = frame->ListView();
  CNode* samples = fake->Find(0, "Memory/Samples");
  ASSERT_NE(samples, nullptr);
  frame->show();
  frame->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(frame.get()));
  tree->SelectNode(samples);
  list->CurrentPane()->selectionModel()->select(list->Model()->index(0, 0),
                                                QItemSelectionModel::Select | QItemSelectionModel::Rows);
  ASSERT_EQ(list->SelectedCount(), 1);
  auto editorIn = [](QWidget* view) -> QLineEdit* {
    for (QLineEdit* e : view->findChildren<QLineEdit*>())
      if (e->isVisible()) return e;
    return nullptr;
  };
  struct Case {
    const char* focused;
    QWidget* view;
    QWidget* other;
    const char* renamed;
  } cases[] = {{"tree", tree, list, "Memory/Samples"}, {"list", list->CurrentPane(), tree, "Memory/Renamed/Kick"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.focused);
    c.view->setFocus();
    QApplication::processEvents();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F2);
    QApplication::processEvents();
    QLineEdit* edit = editorIn(c.view);
    ASSERT_NE(edit, nullptr) << "F2 opened no name field in the focused view";
    EXPECT_EQ(editorIn(c.other), nullptr);
    edit->setText("Renamed");
    QTest::keyClick(edit, Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_TRUE(Contains(fake->Log(), std::string("Rename Fake 0/") + c.renamed + " Renamed"));
  }
}

// A unit that reports a change after a rename has the tree rebuilt, which takes the list's
// data columns away and back: the selected rows (the renamed ones) stay selected, in the list
// and in their nodes, in every view style.
TEST_F(FrameViewsTest, SelectedRowsStaySelectedThroughARebuildOfTheTree) {
  tree->SelectNode(samples);
  CNode* kick = fake->Find(0, "Memory/Samples/Kick");
  CNode* snare = fake->Find(0, "Memory/Samples/Snare");
  for (bool details : {false, true}) {
    SCOPED_TRACE(details ? "details" : "icons");
    if (details) SwitchToDetails(*frame);
    list->CurrentPane()->selectionModel()->select(
        QItemSelection(list->Model()->index(0, 0), list->Model()->index(1, list->Model()->columnCount() - 1)),
        QItemSelectionModel::ClearAndSelect);
    ASSERT_EQ(list->SelectedCount(), 2);
    CNode::TreeChanged();
    frame->DoIdle();
    EXPECT_EQ(list->ShownNode(), samples);
    EXPECT_TRUE(kick->IsSelected());
    EXPECT_TRUE(snare->IsSelected());
    EXPECT_EQ(list->SelectedCount(), 2);
  }
}

TEST_F(FrameViewsTest, TheRowMenuReachesThePlugIn) {
  tree->SelectNode(samples);
  CVelmoTreeView::MenuExecHook() = [](QMenu& menu, const QPoint&) -> QAction* {
    for (QAction* a : menu.actions())
      if (a->text() == "Rename") return a;
    return nullptr;
  };
  const QRect r = list->CurrentPane()->visualRect(list->Model()->index(0, 0));
  QContextMenuEvent ev(QContextMenuEvent::Mouse, r.center(), QPoint());
  QApplication::sendEvent(list->CurrentPane()->viewport(), &ev);
  EXPECT_TRUE(Contains(fake->Log(), "Menu Fake 0/Memory/Samples/Kick 1"));
}

TEST_F(FrameViewsTest, FilesDroppedOnTheListAreLoadedByTheFrameOnIdle) {
  frame->show();
  tree->SelectNode(samples);
  const std::string dir = velmo::test::MakeTempDir("fdrop");
  velmo::test::WriteFile(dir + "/hat.wav", "RIFF");
  QMimeData mime;
  mime.setUrls({QUrl::fromLocalFile(QString::fromStdString(dir + "/hat.wav"))});
  QWidget* vp = list->CurrentPane()->viewport();
  const QPoint below(10, vp->height() - 5);
  QDragEnterEvent enter(below, Qt::CopyAction, &mime, Qt::LeftButton, {});
  QApplication::sendEvent(vp, &enter);
  QDragMoveEvent move(below, Qt::CopyAction, &mime, Qt::LeftButton, {});
  QApplication::sendEvent(vp, &move);
  ASSERT_TRUE(move.isAccepted());
  QDropEvent drop(QPointF(below), Qt::CopyAction, &mime, Qt::LeftButton, {});
  QApplication::sendEvent(vp, &drop);
  fake->ClearLog();
  frame->DoIdle();
  EXPECT_EQ(Count(fake->Log(), "LoadFile Fake 0/Memory/Samples"), 1);
}

// The program starts in large icons: the details table is first shown well after start, on a
// folder already listed and with a row already selected.
TEST_F(FrameViewsTest, TheDetailsViewShownAfterStartShowsTheListedRowsColumnsAndSelection) {
  ASSERT_EQ(frame->ViewStyle(), CHubListView::eStyleLargeIcons);
  tree->SelectNode(samples);
  CNode* kick = fake->Find(0, "Memory/Samples/Kick");
  CNode* snare = fake->Find(0, "Memory/Samples/Snare");
  list->CurrentPane()->selectionModel()->select(list->Model()->index(1, 0),
                                                QItemSelectionModel::Select | QItemSelectionModel::Rows);
  QTreeView* details = SwitchToDetails(*frame);
  ASSERT_NE(details, nullptr);
  EXPECT_FALSE(details->isHidden());
  EXPECT_FALSE(details->header()->isHidden());
  ASSERT_EQ(details->header()->count(), 3);
  const QStringList headings{"Samples", "Length", "Rate"};
  for (int c = 0; c < 3; ++c) {
    EXPECT_EQ(details->model()->headerData(c, Qt::Horizontal).toString(), headings[c]);
    EXPECT_EQ(details->header()->sectionSize(c), list->ColumnWidth(c)) << c;
  }
  EXPECT_EQ(list->ColumnWidth(0), 124);
  EXPECT_GT(list->ColumnWidth(1), 0);
  // Each cell stands where the table lays it out.
  for (int r = 0; r < 2; ++r)
    for (int c = 0; c < 3; ++c) {
      const QModelIndex cell = details->model()->index(r, c);
      EXPECT_EQ(details->indexAt(details->visualRect(cell).center()), cell) << r << "," << c;
    }
  EXPECT_EQ(details->model()->index(1, 1).data().toString(), "2000");
  // The selection made in the icons is the table's, and a selection in the table reaches the
  // nodes and is kept when the view changes again.
  EXPECT_TRUE(details->selectionModel()->isRowSelected(1, {}));
  EXPECT_EQ(list->SelectedNodes(), std::vector<CNode*>{snare});
  details->selectionModel()->select(details->model()->index(0, 0),
                                    QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  EXPECT_TRUE(kick->IsSelected());
  EXPECT_FALSE(snare->IsSelected());
  frame->OnCommand(CMainFrame::kCmdViewStyle);
  ASSERT_EQ(frame->ViewStyle(), CHubListView::eStyleLargeIcons);
  EXPECT_TRUE(details->isHidden());
  EXPECT_EQ(list->SelectedNodes(), std::vector<CNode*>{kick});

  // The first column's width set in the table is stored, and the next start's table, again made
  // on first use, takes it.
  SwitchToDetails(*frame);
  details->header()->resizeSection(0, 150);
  QMouseEvent release(QEvent::MouseButtonRelease, QPointF(5, 5), QPointF(5, 5), Qt::LeftButton, {}, {});
  QApplication::sendEvent(details->header()->viewport(), &release);
  frame->OnCommand(CMainFrame::kCmdViewStyle);
  frame.reset();
  frame = MakeFrame(kScript, 2);
  fake = Fake();
  frame->DoIdle();
  ASSERT_EQ(frame->ViewStyle(), CHubListView::eStyleLargeIcons);
  frame->TreeView()->SelectNode(fake->Find(0, "Memory/Samples"));
  details = SwitchToDetails(*frame);
  ASSERT_NE(details, nullptr);
  EXPECT_EQ(details->header()->sectionSize(0), 150);
  EXPECT_EQ(frame->ListView()->ColumnWidth(0), 150);
  EXPECT_EQ(frame->ListView()->RowCount(), 2);
}
