// The browser list view driven through real nodes under a real hub.
#include <QHeaderView>
#include <QLineEdit>
#include <QListView>
#include <QDrag>
#include <QGuiApplication>
#include <QMimeData>
#include <QScrollBar>
#include <QTest>
#include <QTreeView>
#include <QUrl>

#include "framework/CBaseDevice.h"
#include "platform/DrawTypes.h"
#include "platform/Profile.h"
#include "DarkDesktop.h"
#include "TestEnv.h"
#include "ViewFixture.h"

namespace {

QPoint RowCenter(CHubListView& list, int row) {
  QAbstractItemView* pane = list.CurrentPane();
  return pane->visualRect(list.Model()->index(row, 0)).center();
}

QPoint StatePoint(CHubListView& list, int row) {
  QAbstractItemView* pane = list.CurrentPane();
  const QRect r = pane->visualRect(list.Model()->index(row, 0));
  return QPoint(r.left() + 8, r.top() + r.height() / 2);
}

std::vector<std::string> Names(CHubListView& list) {
  std::vector<std::string> out;
  for (int r = 0; r < list.RowCount(); ++r) out.push_back(list.Model()->At(r).name.toStdString());
  return out;
}

void SelectRows(CHubListView& list, std::initializer_list<int> rows) {
  auto* sel = list.CurrentPane()->selectionModel();
  sel->clearSelection();
  for (int r : rows) sel->select(list.Model()->index(r, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
}

}  // namespace

class ListViewTest : public ViewFixture {
 protected:
  void SetUp() override {
    ViewFixture::SetUp();
    dev = Device("S1");
    samples = Folder(dev, "Samples");
    samples->headers = {"Length", "Rate"};
    samples->SetCapability(CNode::kCapShowTagModifiedIcons, true);
    for (const char* n : {"Kick", "Snare", "Hat"}) {
      FakeNode* s = Item(samples, n);
      s->cells = {"1000", "44100"};
      items.push_back(s);
    }
    hub->SetFolderOpen(1);
    dev->SetFolderOpen(1);
    tree->AttachHub(hub.get());
    list->show();
  }
  FakeNode* dev = nullptr;
  FakeNode* samples = nullptr;
  std::vector<FakeNode*> items;
};

TEST_F(ListViewTest, ShowingTheHubListsTheDevices) {
  tree->SelectNode(hub.get());
  EXPECT_EQ(list->window()->windowTitle(), "Velmo");
  EXPECT_EQ(Names(*list), std::vector<std::string>{"S1"});
  EXPECT_EQ(list->Model()->Headers(), (QStringList{"Velmo", "Device"}));
  tree->SelectNode(dev);
  EXPECT_EQ(list->window()->windowTitle(), "Velmo\\S1");
  tree->SelectNode(samples);
  EXPECT_EQ(list->window()->windowTitle(), "Velmo\\S1\\Samples");
}

TEST_F(ListViewTest, ShowingTheSameNodeAgainAfterARebuildKeepsTheScrollPosition) {
  for (int i = 0; i < 200; ++i) Item(samples, "x" + std::to_string(i));
  tree->SelectNode(samples);
  QScrollBar* bar = list->CurrentPane()->verticalScrollBar();
  list->CurrentPane()->doItemsLayout();
  ASSERT_GT(bar->maximum(), 60);
  bar->setValue(60);
  tree->RebuildTree();
  EXPECT_EQ(list->ShownNode(), samples);
  EXPECT_EQ(list->RowCount(), 203);
  EXPECT_EQ(bar->value(), 60);
  // Another node starts at the top.
  tree->SelectNode(dev);
  tree->SelectNode(samples);
  EXPECT_EQ(bar->value(), 0);
}

TEST_F(ListViewTest, ColumnsComeFromTheNodeAndWidenForLongTexts) {
  items[1]->cells = {"123456789012345678901234567890", "44100"};
  tree->SelectNode(samples);
  EXPECT_EQ(list->Model()->Headers(), (QStringList{"Samples", "Length", "Rate"}));
  EXPECT_EQ(Names(*list), (std::vector<std::string>{"Kick", "Snare", "Hat"}));
  const QFontMetrics fm(list->CurrentPane()->font());
  const int pad = 5 + list->CellMargin();
  EXPECT_EQ(list->ColumnWidth(2), std::max(fm.horizontalAdvance("Rate") + 12, fm.horizontalAdvance("44100") + pad));
  EXPECT_EQ(list->ColumnWidth(1), fm.horizontalAdvance("123456789012345678901234567890") + pad);
  EXPECT_EQ(list->ColumnWidth(0), 124);  // the stored first-column width
  EXPECT_EQ(list->Model()->index(0, 2).data().toString(), "44100");
  // Every listed node knows its row.
  for (int r = 0; r < 3; ++r) EXPECT_EQ(items[static_cast<size_t>(r)]->GetListItem(), static_cast<uintptr_t>(r));
  // The tree's rebuild resets the columns but keeps the rows until the node is shown again.
  list->SetColumns(nullptr);
  EXPECT_EQ(list->Model()->columnCount(), 1);
  EXPECT_EQ(items[0]->deleteCalls, 0);
}

TEST_F(ListViewTest, RowPicturesComeFromTheNodesModuleOrTheDesktopsFileTypeIcons) {
  auto& cache = CVelmoTreeViewIconCache::Instance();
  // A desktop whose icon theme has a picture for ".wav", whatever theme this machine has.
  auto& theme = CVelmoTreeViewIconCache::ThemeIconHook();
  const auto savedTheme = theme;
  struct Restore {
    std::function<QIcon(const QString&)>& hook;
    std::function<QIcon(const QString&)> saved;
    ~Restore() { hook = saved; }
  } restore{theme, savedTheme};
  theme = [](const QString& ext) {
    QPixmap pm(16, 16);
    pm.fill(Qt::green);
    return ext == ".wav" ? QIcon(pm) : QIcon();
  };
  FakeModule m("rows");
  m.ids[700] = true;
  items[0]->SetModule(&m);
  items[0]->icon1 = 700;
  items[1]->SetCapability(CNode::kCapShowSysIcon, true);
  items[1]->icon1 = FileTypeCode(".wav");
  items[2]->SetModule(&m);
  items[2]->icon1 = 701;  // not in the module: no picture
  FakeNode* hidden = Item(samples, "Hidden");
  hidden->SetShowInBroswer(0);
  tree->SelectNode(samples);
  EXPECT_EQ(items[0]->deleteCalls, 0);  // a hidden node gets no row
  EXPECT_EQ(list->ImageOf(0), cache.FindIcon(&m, 700));
  EXPECT_GE(list->ImageOf(0), 1);
  EXPECT_EQ(list->ImageOf(1), cache.FindFileType(FileTypeCode(".wav")));
  EXPECT_GE(list->ImageOf(1), 1);
  EXPECT_EQ(list->ImageOf(2), -1);
  const int count = cache.Count();
  for (int i = 0; i < 3; ++i) {
    tree->SelectNode(dev);
    tree->SelectNode(samples);
  }
  EXPECT_EQ(cache.Count(), count);
}

TEST_F(ListViewTest, FirstColumnWidthIsStoredInTheProfile) {
  velmo::Profile::App().WriteInt("options", "Column Width", 200);
  list->InitList();
  tree->SelectNode(samples);
  EXPECT_EQ(list->ColumnWidth(0), 200);
  auto* details = qobject_cast<QTreeView*>(list->CurrentPane());
  ASSERT_NE(details, nullptr);
  details->header()->resizeSection(0, 150);
  QMouseEvent release(QEvent::MouseButtonRelease, QPointF(5, 5), QPointF(5, 5), Qt::LeftButton, {}, {});
  QApplication::sendEvent(details->header()->viewport(), &release);
  EXPECT_EQ(velmo::Profile::App().GetInt("options", "Column Width", 0), 150);
}

// A stored width no screen can show (a damaged profile) would push every other column out of
// reach, and dragging it back would take hundreds of drags: the default width stands in, and
// the stored value stays until the user sets another.
TEST_F(ListViewTest, AFirstColumnWidthOutOfRangeGivesTheDefault) {
  const int desktop = QGuiApplication::primaryScreen()->virtualGeometry().width();
  const struct {
    std::string stored;
    int width;
  } cases[] = {
      {"0", 124},     {"-5", 124}, {"abc", 124}, {std::to_string(desktop), desktop}, {std::to_string(desktop + 1), 124},
      {"500000", 124}};
  for (const auto& c : cases) {
    velmo::Profile::App().WriteString("options", "Column Width", c.stored);
    list->InitList();
    tree->SelectNode(samples);
    EXPECT_EQ(list->ColumnWidth(0), c.width) << c.stored;
    auto* details = qobject_cast<QTreeView*>(list->CurrentPane());
    ASSERT_NE(details, nullptr);
    EXPECT_EQ(details->header()->sectionSize(0), c.width) << c.stored;
    EXPECT_EQ(velmo::Profile::App().GetString("options", "Column Width", ""), c.stored);
  }
}

TEST_F(ListViewTest, SortsByTheNodesComparisonWhenAskedAndRenumbersRows) {
  items[0]->sortKey = 3;
  items[1]->sortKey = 1;
  items[2]->sortKey = 2;
  samples->SetQuickSortMode(0);
  tree->SelectNode(samples);
  EXPECT_EQ(Names(*list), (std::vector<std::string>{"Snare", "Hat", "Kick"}));
  EXPECT_EQ(items[0]->GetListItem(), 2u);
  // Callback 15 re-sorts only the shown node, and the selection follows its rows.
  SelectRows(*list, {0});
  items[1]->sortKey = 9;
  CNode::mpHub->DoCallback(eCBSortList, dev);
  EXPECT_EQ(Names(*list), (std::vector<std::string>{"Snare", "Hat", "Kick"}));
  CNode::mpHub->DoCallback(eCBSortList, samples);
  EXPECT_EQ(Names(*list), (std::vector<std::string>{"Hat", "Kick", "Snare"}));
  EXPECT_EQ(list->SelectedNodes(), std::vector<CNode*>{items[1]});
  EXPECT_EQ(items[1]->GetListItem(), 2u);
}

TEST_F(ListViewTest, ComparisonsThatContradictThemselvesCannotBreakSorting) {
  for (int i = 0; i < 300; ++i) Item(samples, "x" + std::to_string(i))->inconsistentCompare = true;
  for (FakeNode* n : items) n->inconsistentCompare = true;
  samples->SetQuickSortMode(1);
  tree->SelectNode(samples);
  EXPECT_EQ(list->RowCount(), 303);
  for (int r = 0; r < list->RowCount(); ++r) EXPECT_EQ(list->NodeAt(r)->GetListItem(), static_cast<uintptr_t>(r));
}

TEST_F(ListViewTest, StatePicturesShowModifiedAndTaggedAndAClickTags) {
  items[1]->SetModified(1);
  items[2]->SetTagged(1);
  tree->SelectNode(samples);
  EXPECT_EQ(list->StatePictureOf(0), 1);
  EXPECT_EQ(list->StatePictureOf(1), 2);
  EXPECT_EQ(list->StatePictureOf(2), 3);
  QTest::mouseClick(list->CurrentPane()->viewport(), Qt::LeftButton, {}, StatePoint(*list, 1));
  EXPECT_TRUE(items[1]->IsTagged());
  EXPECT_EQ(list->StatePictureOf(1), 4);
  EXPECT_EQ(list->SelectedCount(), 0);  // the click tagged, it did not select
  // A click on the name selects and does not tag.
  QTest::mouseClick(list->CurrentPane()->viewport(), Qt::LeftButton, {}, RowCenter(*list, 0) + QPoint(30, 0));
  EXPECT_FALSE(items[0]->IsTagged());
  // A node without tag icons shows none.
  tree->SelectNode(dev);
  EXPECT_EQ(list->StatePictureOf(0), 0);
  for (int s = 1; s <= 4; ++s) EXPECT_FALSE(CHubListView::StatePicture(s).isNull());
}

TEST_F(ListViewTest, DeletingAsksOnceAndUpdatesAParentThatNeedsIt) {
  samples->SetCapability(CNode::kCapNeedsRefresh, true);
  items[1]->SetCapability(CNode::kCapDelete, false);
  items[2]->deleteItself = true;  // the node goes away inside DeleteDeviceItem
  tree->SelectNode(samples);
  list->CurrentPane()->setFocus();
  SelectRows(*list, {0, 1, 2});
  QTest::keyClick(list->CurrentPane(), Qt::Key_Delete);
  EXPECT_EQ(confirmations, std::vector<std::string>{"Are you sure you want to delete the selection ?"});
  EXPECT_EQ(items[0]->deleteCalls, 1);
  EXPECT_EQ(items[1]->deleteCalls, 0);
  EXPECT_EQ(list->NodeAt(0), nullptr);
  EXPECT_EQ(list->NodeAt(1), items[1]);
  EXPECT_EQ(list->NodeAt(2), nullptr);
  EXPECT_EQ(Names(*list), (std::vector<std::string>{"Kick", "Snare", "Hat"}));  // texts stay
  EXPECT_EQ(samples->updateCalls, 1);

  // "No" deletes nothing; a selection nobody may delete asks nothing.
  confirmations.clear();
  confirmAnswer = false;
  tree->SelectNode(dev);
  tree->SelectNode(samples);
  SelectRows(*list, {0});
  list->DeleteSelection();
  EXPECT_EQ(confirmations.size(), 1u);
  EXPECT_EQ(items[0]->deleteCalls, 1);
  SelectRows(*list, {1});
  list->DeleteSelection();
  EXPECT_EQ(confirmations.size(), 1u);
}

TEST_F(ListViewTest, UnpluggingTheDeviceWhileItsFolderIsListedForgetsEverything) {
  tree->SelectNode(samples);
  SelectRows(*list, {0, 2});
  ASSERT_EQ(list->ShownNode(), samples);
  // The hub's idle pass deletes a device that asked for it and selects the hub.
  dev->Delete(1);
  EXPECT_EQ(list->ShownNode(), nullptr);
  EXPECT_EQ(list->RowCount(), 0);
  EXPECT_EQ(list->SelectedNodes(), std::vector<CNode*>{});
  hub->InformUISelectNode();
  CNode::TreeChanged();
  Idle();
  EXPECT_EQ(list->ShownNode(), hub.get());
  EXPECT_EQ(list->RowCount(), 0);
  // Keys and menus on the emptied list touch nothing.
  list->DeleteSelection();
  list->OpenSelection();
  list->SyncSelection(nullptr);
}

TEST_F(ListViewTest, ARowOfADeletedNodeKeepsItsTextAndIsSkipped) {
  items[2]->defaultItem = 0;
  tree->SelectNode(samples);
  items[1]->Delete(1);
  EXPECT_EQ(list->NodeAt(1), nullptr);
  EXPECT_EQ(list->Model()->At(1).name, "Snare");
  SelectRows(*list, {1});
  list->OpenSelection();
  list->EditSelectedLabel();
  list->DeleteSelection();
  EXPECT_TRUE(confirmations.empty());
}

TEST_F(ListViewTest, SelectionIsKeptInStepWithTheNodes) {
  tree->SelectNode(samples);
  std::vector<std::pair<CNode*, bool>> seen;
  QObject::connect(list.get(), &CHubListView::NodeSelectionChanged, [&](CNode* n, bool on) {
    seen.push_back({n, on});
  });
  SelectRows(*list, {0, 2});
  EXPECT_TRUE(items[0]->IsSelected());
  EXPECT_FALSE(items[1]->IsSelected());
  EXPECT_TRUE(items[2]->IsSelected());
  EXPECT_EQ(seen.size(), 2u);
  items[0]->SetSelected(0);
  items[1]->SetSelected(1);
  list->SyncSelection(nullptr);
  EXPECT_EQ(list->SelectedNodes(), (std::vector<CNode*>{items[1], items[2]}));
  list->SelectAll();
  EXPECT_EQ(list->SelectedCount(), 3);
  // Showing another node clears the selected bits of the rows it leaves.
  tree->SelectNode(dev);
  for (FakeNode* n : items) EXPECT_FALSE(n->IsSelected());
  // Selected nodes come back selected when their folder is listed again.
  items[1]->SetSelected(1);
  tree->SelectNode(samples);
  EXPECT_EQ(list->SelectedNodes(), std::vector<CNode*>{items[1]});
}

TEST_F(ListViewTest, RenamingInPlaceGoesThroughTheNode) {
  items[1]->SetCapability(CNode::kCapRename, false);
  tree->SelectNode(samples);
  list->CurrentPane()->setFocus();
  EXPECT_EQ(list->EditNodeLabel(items[1]), nullptr);
  auto* edit = qobject_cast<QLineEdit*>(list->EditNodeLabel(items[0]));
  ASSERT_NE(edit, nullptr);
  edit->setText("Bass Drum");
  QTest::keyClick(edit, Qt::Key_Return);
  QApplication::processEvents();  // the delegate commits queued
  EXPECT_EQ(items[0]->renames, std::vector<std::string>{"Bass Drum"});
  EXPECT_EQ(list->Model()->At(0).name, "Bass Drum");  // through callback 6
}

// The in-place name field takes what the unit keeps: its length as the user types, no
// character the unit's messages cannot carry, and never a name that shows nothing; a present
// name longer than the unit's length shows whole. The same in the list and in the tree.
TEST_F(ListViewTest, RenameFieldsTakeOnlyNamesTheUnitKeeps) {
  items[0]->maxName = 8;
  samples->maxName = 5;
  samples->SetCapability(CNode::kCapRename, true);
  tree->SelectNode(samples);
  list->CurrentPane()->setFocus();
  auto* listEdit = qobject_cast<QLineEdit*>(list->EditNodeLabel(items[0]));
  ASSERT_NE(listEdit, nullptr);
  struct Case {
    QString typed;
    QString shown;  // what the field holds afterwards
  } const cases[] = {
      {"Bass Drum 2", "Bass Dru"},                  // cut at the unit's eight characters as typed
      {"A/B", "A/B"},                               // the unit keeps a "/" in a name
      {QString::fromUtf8("Caf\u00e9\tX"), "CafX"},  // no accented letter, no tab
  };
  for (const Case& c : cases) {
    listEdit->selectAll();
    listEdit->insert(c.typed);
    EXPECT_EQ(listEdit->text(), c.shown) << c.typed.toStdString();
  }
  // Blanks only: Enter commits nothing and the item keeps its name.
  listEdit->selectAll();
  QTest::keyClicks(listEdit, "   ");
  QTest::keyClick(listEdit, Qt::Key_Return);
  QApplication::processEvents();
  EXPECT_TRUE(items[0]->renames.empty());
  listEdit->selectAll();
  listEdit->insert("Kick 2");
  QTest::keyClick(listEdit, Qt::Key_Return);
  QApplication::processEvents();
  EXPECT_EQ(items[0]->renames, std::vector<std::string>{"Kick 2"});

  tree->RebuildTree();
  auto* treeEdit = qobject_cast<QLineEdit*>(tree->EditNodeLabel(samples));
  ASSERT_NE(treeEdit, nullptr);
  EXPECT_EQ(treeEdit->text(), "Samples");  // longer than five: shown whole
  treeEdit->end(false);
  treeEdit->insert("X");
  EXPECT_EQ(treeEdit->text(), "Samples");
  treeEdit->selectAll();
  treeEdit->insert("Drum Loops");
  EXPECT_EQ(treeEdit->text(), "Drum ");
  treeEdit->clear();
  QTest::keyClick(treeEdit, Qt::Key_Return);
  QApplication::processEvents();
  EXPECT_TRUE(samples->renames.empty());
}

// A unit's poll or a timer refreshes the row while its new name is typed: Enter still commits
// what was typed, in the list and in the tree alike.
TEST_F(ListViewTest, ARefreshWhileTypingKeepsTheTypedName) {
  items[0]->defaultItem = 2;  // "Edit": Enter on the row would open the sample
  tree->SelectNode(samples);
  list->CurrentPane()->setFocus();
  auto* edit = qobject_cast<QLineEdit*>(list->EditNodeLabel(items[0]));
  ASSERT_NE(edit, nullptr);
  edit->selectAll();
  QTest::keyClicks(edit, "Bass Drum");
  QTest::keyClick(edit, Qt::Key_Delete);  // the editor's key: its release deletes no row
  EXPECT_EQ(items[0]->deleteCalls, 0);
  list->RefreshNode(items[0]);
  QApplication::processEvents();
  EXPECT_EQ(edit->text(), "Bass Drum");
  QTest::keyClick(edit, Qt::Key_Return);
  QApplication::processEvents();
  EXPECT_EQ(items[0]->renames, std::vector<std::string>{"Bass Drum"});
  EXPECT_TRUE(items[0]->menuCommands.empty()) << "the Enter that commits the name opens nothing";

  samples->SetCapability(CNode::kCapRename, true);
  tree->RebuildTree();
  auto* treeEdit = qobject_cast<QLineEdit*>(tree->EditNodeLabel(samples));
  ASSERT_NE(treeEdit, nullptr);
  treeEdit->selectAll();
  QTest::keyClicks(treeEdit, "Drums");
  tree->RefreshNode(samples);
  QApplication::processEvents();
  QTest::keyClick(treeEdit, Qt::Key_Return);
  QApplication::processEvents();
  EXPECT_EQ(samples->renames, std::vector<std::string>{"Drums"});
}

TEST_F(ListViewTest, RefreshUpdatesNameColumnsAndStatePicture) {
  tree->SelectNode(samples);
  items[2]->SetName("Ride");
  items[2]->cells = {"2000", "48000"};
  items[2]->SetTagged(1);  // raises callback 6 itself
  EXPECT_EQ(list->Model()->At(2).name, "Ride");
  EXPECT_EQ(list->Model()->index(2, 2).data().toString(), "48000");
  EXPECT_EQ(list->StatePictureOf(2), 3);
}

// The hidden details table lays out every new listing too: one made while large icons are shown
// (a unit's change refills the list) must not leave it with rows of a large icon's height.
TEST_F(ListViewTest, DetailsRowsKeepTheirHeightAfterAListingUnderLargeIcons) {
  tree->SelectNode(samples);
  list->SetViewStyle(CHubListView::eStyleDetails);
  const int rowHeight = list->CurrentPane()->visualRect(list->Model()->index(0, 0)).height();
  ASSERT_GT(rowHeight, 0);
  list->SetViewStyle(CHubListView::eStyleLargeIcons);
  items[1]->cells = {"2000", "48000"};
  items[1]->SetTagged(1);  // the row changes while the table is hidden
  QApplication::processEvents();
  tree->RebuildTree();  // and the list is made anew
  QApplication::processEvents();
  list->SetViewStyle(CHubListView::eStyleDetails);
  QApplication::processEvents();
  for (int row = 0; row < 3; ++row)
    EXPECT_EQ(list->CurrentPane()->visualRect(list->Model()->index(row, 0)).height(), rowHeight) << row;
}

TEST_F(ListViewTest, DoubleClickRunsTheDefaultCommandOrOpensAFolder) {
  FakeNode* sub = Folder(samples, "More");
  items[0]->defaultItem = 17;
  tree->RebuildTree();
  tree->SelectNode(samples);
  QTest::mouseDClick(list->CurrentPane()->viewport(), Qt::LeftButton, {}, RowCenter(*list, 0) + QPoint(30, 0));
  EXPECT_EQ(items[0]->menuCommands, std::vector<int>{17});
  QTest::mouseDClick(list->CurrentPane()->viewport(), Qt::LeftButton, {}, RowCenter(*list, 3) + QPoint(30, 0));
  EXPECT_EQ(tree->SelectedNode(), sub);
  EXPECT_EQ(list->ShownNode(), sub);
}

// Two quick presses of another button than the left one (the middle wheel, back, forward) are
// no double click that opens an item.
TEST_F(ListViewTest, OnlyTheLeftButtonsDoubleClickOpensAnItem) {
  Folder(samples, "More");  // row 3
  items[0]->defaultItem = 17;
  tree->RebuildTree();
  tree->SelectNode(samples);
  for (Qt::MouseButton button : {Qt::MiddleButton, Qt::BackButton, Qt::ForwardButton}) {
    QTest::mouseDClick(list->CurrentPane()->viewport(), button, {}, RowCenter(*list, 0) + QPoint(30, 0));
    QTest::mouseDClick(list->CurrentPane()->viewport(), button, {}, RowCenter(*list, 3) + QPoint(30, 0));
    EXPECT_TRUE(items[0]->menuCommands.empty()) << button;
    EXPECT_EQ(list->ShownNode(), samples) << button;
  }
}

// Enter opens a row as a double click does: a folder row (a drive, a folder on a disk) with no
// command of its own is opened in the tree, so that the keyboard alone reaches a unit's disks.
TEST_F(ListViewTest, EnterOnAFolderRowOpensItAsADoubleClickDoes) {
  FakeNode* sub = Folder(samples, "More");
  tree->RebuildTree();
  tree->SelectNode(samples);
  QAbstractItemView* pane = list->CurrentPane();
  pane->setFocus();
  SelectRows(*list, {3});
  QTest::keyClick(pane, Qt::Key_Return);
  EXPECT_EQ(tree->SelectedNode(), sub);
  EXPECT_EQ(list->ShownNode(), sub);
  EXPECT_EQ(sub->expandCalls, std::vector<int>{1});
  // An item without a command of its own stays where it is.
  tree->SelectNode(samples);
  SelectRows(*list, {0});
  QTest::keyClick(list->CurrentPane(), Qt::Key_Return);
  EXPECT_EQ(list->ShownNode(), samples);
  EXPECT_TRUE(items[0]->menuCommands.empty());
}

// A held Enter opens the row once: its repeats would answer whatever the row's command opens
// (a new program's dialog, confirmed by the next repeat and opened again by the one after). The
// X server repeats a key as a release and a press of one time, which the toolkit marks as a
// repeat only when it sees both at once.
TEST_F(ListViewTest, AHeldEnterOpensTheRowOnce) {
  items[0]->defaultItem = 17;
  tree->SelectNode(samples);
  QAbstractItemView* pane = list->CurrentPane();
  pane->setFocus();
  SelectRows(*list, {0});
  auto send = [pane](QEvent::Type type, unsigned long time, bool repeat) {
    QKeyEvent e(type, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"), repeat);
    e.setTimestamp(time);
    QApplication::sendEvent(pane, &e);
  };
  unsigned long time = 1000;
  for (bool marked : {true, false}) {
    items[0]->menuCommands.clear();
    send(QEvent::KeyPress, time += 300, false);
    for (int i = 0; i < 4; ++i) {
      time += 25;
      send(QEvent::KeyRelease, time, marked);
      send(QEvent::KeyPress, time, marked);
    }
    send(QEvent::KeyRelease, ++time, false);
    EXPECT_EQ(items[0]->menuCommands, std::vector<int>{17}) << "repeats marked: " << marked;
    send(QEvent::KeyPress, time += 300, false);  // the next press opens it again
    send(QEvent::KeyRelease, time += 80, false);
    EXPECT_EQ(items[0]->menuCommands, (std::vector<int>{17, 17})) << "repeats marked: " << marked;
  }
}

TEST_F(ListViewTest, DoubleClickOnTheSelectedItemOpensItWithoutARename) {
  items[0]->defaultItem = 17;
  items[0]->SetCapability(CNode::kCapRename, true);
  tree->SelectNode(samples);
  QAbstractItemView* pane = list->CurrentPane();
  QTest::mouseClick(pane->viewport(), Qt::LeftButton, {}, RowCenter(*list, 0) + QPoint(30, 0));
  QTest::qWait(QApplication::doubleClickInterval() + 50);
  QTest::mouseDClick(pane->viewport(), Qt::LeftButton, {}, RowCenter(*list, 0) + QPoint(30, 0));
  QTest::qWait(QApplication::doubleClickInterval() + 150);  // past the delayed rename
  EXPECT_EQ(items[0]->menuCommands, std::vector<int>{17});
  for (QLineEdit* edit : pane->findChildren<QLineEdit*>()) EXPECT_FALSE(edit->isVisible()) << "a rename started";
}

TEST_F(ListViewTest, ContextMenuOfARowOrOfTheShownNode) {
  items[1]->menu = {{"Audition ...", 2}};
  samples->menu = {{"Sort By Index", 2}};
  tree->SelectNode(samples);
  menuPick = "Audition ...";
  QContextMenuEvent onRow(QContextMenuEvent::Mouse, RowCenter(*list, 1), QPoint());
  QApplication::sendEvent(list->CurrentPane()->viewport(), &onRow);
  EXPECT_EQ(items[1]->menuCommands, std::vector<int>{0});
  menuPick = "Sort By Index";
  QContextMenuEvent below(QContextMenuEvent::Mouse, QPoint(10, 380), QPoint());
  QApplication::sendEvent(list->CurrentPane()->viewport(), &below);
  EXPECT_EQ(samples->menuCommands, std::vector<int>{0});
}

TEST_F(ListViewTest, AuditionWithSpaceAndWithF1AndTheMouse) {
  tree->SelectNode(samples);
  QAbstractItemView* pane = list->CurrentPane();
  pane->setFocus();
  const int image = list->ImageOf(0);
  SelectRows(*list, {0});
  QTest::keyPress(pane, Qt::Key_Space);
  EXPECT_EQ(items[0]->auditionStarts, 1);
  EXPECT_EQ(list->AuditioningNode(), items[0]);
  EXPECT_EQ(list->ImageOf(0), 0);
  QTest::keyRelease(pane, Qt::Key_Space);
  EXPECT_EQ(items[0]->auditionEnds, 1);
  EXPECT_EQ(list->AuditioningNode(), nullptr);
  EXPECT_EQ(list->ImageOf(0), image < 0 ? 0 : image);
  EXPECT_FALSE(list->AuditionEnded());

  CHubListView::SetF1Held(true);
  QTest::mousePress(pane->viewport(), Qt::LeftButton, {}, RowCenter(*list, 2));
  EXPECT_EQ(items[2]->auditionStarts, 1);
  EXPECT_EQ(list->SelectedNodes(), std::vector<CNode*>{items[0]});  // the press never reached the control
  QTest::mouseRelease(pane->viewport(), Qt::LeftButton, {}, RowCenter(*list, 2));
  EXPECT_EQ(items[2]->auditionEnds, 1);
  EXPECT_TRUE(list->AuditionEnded());
  CHubListView::SetF1Held(false);

  // A node deleted while it plays is forgotten, not ended.
  CHubListView::SetF1Held(true);
  QTest::mousePress(pane->viewport(), Qt::LeftButton, {}, RowCenter(*list, 1));
  ASSERT_EQ(list->AuditioningNode(), items[1]);
  items[1]->Delete(1);
  EXPECT_EQ(list->AuditioningNode(), nullptr);
  QTest::mouseRelease(pane->viewport(), Qt::LeftButton, {}, RowCenter(*list, 1));
  CHubListView::SetF1Held(false);
}

TEST_F(ListViewTest, DragImageOfSeveralRows) {
  for (int i = 0; i < 30; ++i) Item(samples, "n" + std::to_string(i));
  tree->SelectNode(samples);
  std::vector<int> twenty, twentyOne;
  for (int i = 0; i < 20; ++i) twenty.push_back(i);
  twentyOne = twenty;
  twentyOne.push_back(20);
  const QPixmap many = list->CreateSelectionDragImage(twentyOne);
  const QPixmap some = list->CreateSelectionDragImage(twenty);
  EXPECT_EQ(many.width(), 72);
  EXPECT_EQ(some.width(), 72);
  EXPECT_GT(some.height(), 10 * many.height());  // twenty names at their places, one word for more
}

TEST_F(ListViewTest, DraggingSelectedRowsCarriesTheirNodesAndTheDevice) {
  tree->SelectNode(samples);
  SelectRows(*list, {2, 0});
  CNode* deviceDuringDrag = nullptr;
  std::vector<CNode*> dragged;
  QStringList formats;
  auto saved = CVelmoTreeView::DragExecHook();
  CVelmoTreeView::DragExecHook() = [&](QDrag& drag) {
    deviceDuringDrag = tree->GetDragDevice();
    if (auto* data = NodeMimeData::FromMime(drag.mimeData())) dragged = data->Nodes();
    formats = drag.mimeData()->formats();
    EXPECT_EQ(drag.hotSpot(), QPoint(-8, 8));
    return Qt::CopyAction;
  };
  list->PaneStartDrag(list->CurrentPane());
  CVelmoTreeView::DragExecHook() = saved;
  EXPECT_EQ(dragged, (std::vector<CNode*>{items[0], items[2]}));  // in row order
  EXPECT_EQ(deviceDuringDrag, dev);
  EXPECT_EQ(tree->GetDragDevice(), nullptr);  // cleared after the drag
  EXPECT_TRUE(formats.contains(NodeMimeData::kNodesFormat));
  // Files are offered once the shell installed the renderer that writes them.
  EXPECT_FALSE(formats.contains("text/uri-list"));
  NodeMimeData::SetFileRenderer([](const NodeMimeData& d) {
    return QList<QUrl>{QUrl::fromLocalFile("/tmp/" + QString::number(d.Nodes().size()) + ".wav")};
  });
  NodeMimeData withFiles({items[0]}, true, list.get());
  EXPECT_TRUE(withFiles.formats().contains("text/uri-list"));
  EXPECT_EQ(withFiles.urls(), QList<QUrl>{QUrl::fromLocalFile("/tmp/1.wav")});
  NodeMimeData::SetFileRenderer(nullptr);
}

TEST_F(ListViewTest, DropsOnRowsOrOnTheShownNode) {
  FakeNode* dev2 = Device("S2");
  FakeNode* other = Folder(dev2, "Programs");
  FakeNode* prog = Item(other, "Piano");
  samples->acceptNodes = true;
  samples->acceptTypes = {FileTypeCode(".WAV")};
  tree->RebuildTree();
  tree->SelectNode(samples);
  QWidget* vp = list->CurrentPane()->viewport();
  const QPoint empty(10, 380);

  // Nodes, from any device, go to the node under the point (here the shown node).
  NodeMimeData nodes({prog}, false, tree.get());
  const DragVerdict v = DragOver(vp, empty, &nodes, Qt::ControlModifier);
  EXPECT_TRUE(v.accepted);
  EXPECT_EQ(v.action, Qt::MoveAction);
  DropOn(vp, empty, &nodes);
  ASSERT_EQ(nodeDrops.size(), 1u);
  EXPECT_EQ(nodeDrops[0].target, samples);
  EXPECT_EQ(nodeDrops[0].nodes, std::vector<CNode*>{prog});
  EXPECT_EQ(nodeDrops[0].dropEffect, 1u);

  // Files: Ctrl asks for move only for a single file.
  const std::string dir = velmo::test::MakeTempDir("ldrop");
  velmo::test::WriteFile(dir + "/a.wav", "x");
  velmo::test::WriteFile(dir + "/b.wav", "x");
  QMimeData one, two;
  one.setUrls({QUrl::fromLocalFile(QString::fromStdString(dir + "/a.wav"))});
  two.setUrls({QUrl::fromLocalFile(QString::fromStdString(dir + "/a.wav")),
               QUrl::fromLocalFile(QString::fromStdString(dir + "/b.wav"))});
  EXPECT_EQ(DragOver(vp, empty, &one, Qt::ControlModifier).action, Qt::MoveAction);
  const DragVerdict v2 = DragOver(vp, empty, &two, Qt::ControlModifier);
  EXPECT_TRUE(v2.accepted);
  EXPECT_EQ(v2.action, Qt::CopyAction);
  DropOn(vp, empty, &two, Qt::ControlModifier);
  ASSERT_EQ(fileDrops.size(), 1u);
  EXPECT_EQ(fileDrops[0].files.size(), 2);
  EXPECT_EQ(fileDrops[0].target, samples);
  EXPECT_EQ(fileDrops[0].dropEffect, 1u);

  // A row takes what its node or a parent takes; a row of a deleted node takes nothing.
  EXPECT_TRUE(DragOver(vp, RowCenter(*list, 0), &one).accepted);
  items[0]->Delete(1);
  EXPECT_FALSE(DragOver(vp, RowCenter(*list, 0), &one).accepted);
}

TEST_F(ListViewTest, AllFourStylesShowTheSameRows) {
  tree->SelectNode(samples);
  SelectRows(*list, {1});
  for (int style : std::vector<int>{CHubListView::eStyleLargeIcons, CHubListView::eStyleSmallIcons,
                                    CHubListView::eStyleList, 776, CHubListView::eStyleDetails}) {
    list->SetViewStyle(style);
    EXPECT_EQ(list->ViewStyle(), style & 3);
    QAbstractItemView* pane = list->CurrentPane();
    EXPECT_TRUE(pane->isVisible());
    EXPECT_EQ(pane->model()->rowCount(), 3);
    EXPECT_EQ(list->SelectedNodes(), std::vector<CNode*>{items[1]});
    // Every style takes drops (on the shown node, below the rows).
    samples->acceptNodes = true;
    NodeMimeData nodes({items[0]}, false, list.get());
    EXPECT_TRUE(DragOver(pane->viewport(), QPoint(5, pane->viewport()->height() - 3), &nodes).accepted) << style;
    const bool icons = qobject_cast<QListView*>(pane) != nullptr;
    EXPECT_EQ(icons, (style & 3) != CHubListView::eStyleDetails);
    if (icons) {
      auto* lv = static_cast<QListView*>(pane);
      EXPECT_EQ(lv->viewMode() == QListView::IconMode, (style & 3) == CHubListView::eStyleLargeIcons);
      EXPECT_EQ(lv->iconSize().width(), (style & 3) == CHubListView::eStyleLargeIcons ? 32 : 16);
    }
  }
}

// Rows are black on the light ground lists have by default, and take the desktop's own text
// colour on a dark ground, also when the desktop changes its colours while the list is shown
// and for the details table made only afterwards.
TEST_F(ListViewTest, RowsStayReadableOnTheDesktopsGroundForLists) {
  tree->SelectNode(samples);
  list->SetViewStyle(CHubListView::eStyleLargeIcons);
  const QPalette dark = velmo::test::DarkDesktop();
  struct Case {
    const char* name;
    QPalette palette;
    bool black;
  };
  for (const Case& c : {Case{"dark", dark, false}, Case{"light again", QPalette(), true}}) {
    list->setPalette(c.palette);
    for (int style : {CHubListView::eStyleLargeIcons, CHubListView::eStyleDetails}) {
      list->SetViewStyle(style);
      const QPalette shown = list->CurrentPane()->palette();
      const QColor text = shown.color(QPalette::Active, QPalette::Text);
      EXPECT_GE(velmo::ContrastRatio(text, shown.color(QPalette::Active, QPalette::Base)), velmo::kReadableContrast)
          << c.name << ", style " << style << ": " << text.name().toStdString();
      if (c.black) {
        EXPECT_EQ(text, QColor(Qt::black)) << c.name << ", style " << style;
      }
    }
  }
}

// The details table's lines between cells are light grey on the usual light ground, and on a
// dark ground stay faint beside it instead of outshining the rows' text.
TEST_F(ListViewTest, DetailsGridLinesStayFaintOnTheDesktopsGroundForLists) {
  tree->SelectNode(samples);
  list->SetViewStyle(CHubListView::eStyleDetails);
  const QPalette dark = velmo::test::DarkDesktop();
  for (const QPalette& palette : {dark, QPalette()}) {
    list->setPalette(palette);
    auto* table = qobject_cast<QTreeView*>(list->CurrentPane());
    ASSERT_TRUE(table);
    ASSERT_GT(table->model()->rowCount(), 0);
    const QRect cell = table->visualRect(table->model()->index(0, 0));
    const QImage shot = table->viewport()->grab().toImage();
    const QColor line = shot.pixelColor(cell.center().x(), cell.bottom());
    const QColor ground = table->palette().color(QPalette::Active, QPalette::Base);
    if (!velmo::IsDarkGround(ground)) {
      EXPECT_EQ(line, QColor(220, 220, 220)) << line.name().toStdString();
      continue;
    }
    const QColor text = table->palette().color(QPalette::Active, QPalette::Text);
    EXPECT_GT(velmo::ContrastRatio(line, ground), 1.1) << line.name().toStdString();
    EXPECT_LT(velmo::ContrastRatio(line, ground), 1.6) << line.name().toStdString();
    EXPECT_GT(velmo::ContrastRatio(text, line), velmo::kReadableContrast) << line.name().toStdString();
  }
}

// A device of a plug-in whose unit went away: the hub deletes it on its next idle pass, while
// one of its folders is listed and some rows are selected and playing.
struct GoneDevice : CBaseDevice {
  GoneDevice() {
    SetName("Lost");
    SetCapabilityBits(kFolderCaps);
  }
  CNode* GetDeviceNode() override { return this; }
};

TEST_F(ListViewTest, TheHubDeletingAnUnpluggedDeviceLeavesNothingBehindInTheViews) {
  auto* lost = new GoneDevice;
  hub->AddChild(lost);
  lost->SetFolderOpen(1);
  auto* folder = new FakeNode("Programs", kFolderCaps);
  folder->device = lost;
  lost->AddChild(folder);
  folder->SetFolderOpen(1);
  auto* sub = new FakeNode("Sub", kFolderCaps);
  folder->AddChild(sub);
  for (int i = 0; i < 5; ++i) {
    auto* p = new FakeNode("P" + std::to_string(i), kItemCaps);
    p->device = lost;
    folder->AddChild(p);
  }
  tree->RebuildTree();
  tree->SelectNode(folder);
  SelectRows(*list, {1, 3});
  list->CurrentPane()->setFocus();
  QTest::keyPress(list->CurrentPane(), Qt::Key_Space);
  ASSERT_NE(list->AuditioningNode(), nullptr);
  NodeMimeData drag({folder->GetChild()->GetSibling()}, false, list.get());

  lost->PleaseDeleteMe();
  hub->OnIdle();  // deletes the device, selects the hub, marks the tree changed
  EXPECT_EQ(list->ShownNode(), hub.get());
  EXPECT_EQ(list->AuditioningNode(), nullptr);
  EXPECT_EQ(tree->ItemForNode(folder), nullptr);
  EXPECT_EQ(tree->ItemForNode(sub), nullptr);
  EXPECT_EQ(drag.Nodes()[0], nullptr);
  Idle();
  EXPECT_EQ(Names(*list), std::vector<std::string>{"S1"});
  EXPECT_EQ(tree->SelectedNode(), hub.get());
  // Keys still arriving for the old rows touch nothing.
  QTest::keyRelease(list->CurrentPane(), Qt::Key_Space);
  QTest::keyClick(list->CurrentPane(), Qt::Key_Delete);
  EXPECT_TRUE(confirmations.empty());
}

TEST_F(ListViewTest, KeysSelectAllOpenAndShowTheMenu) {
  items[1]->defaultItem = 5;
  items[1]->menu = {{"Edit", 2}};
  tree->SelectNode(samples);
  QAbstractItemView* pane = list->CurrentPane();
  pane->setFocus();
  QTest::keyClick(pane, Qt::Key_A, Qt::ControlModifier);
  EXPECT_EQ(list->SelectedCount(), 3);
  SelectRows(*list, {1});
  QTest::keyClick(pane, Qt::Key_Return);
  EXPECT_EQ(items[1]->menuCommands, std::vector<int>{5});
  menuPick = "Edit";
  QTest::keyClick(pane, Qt::Key_Menu);
  EXPECT_EQ(items[1]->menuCommands, (std::vector<int>{5, 0}));
  // Nothing selected: the menu key does nothing.
  pane->selectionModel()->clearSelection();
  menuShown = false;
  QTest::keyClick(pane, Qt::Key_F10, Qt::ShiftModifier);
  EXPECT_FALSE(menuShown);
}

// Tabbing into the list with nothing selected, the first arrow key selects the first row in
// every style: none is skipped, and a folder of one item can be chosen without the mouse.
TEST_F(ListViewTest, TheFirstArrowAfterTabbingInSelectsTheFirstRow) {
  tree->SelectNode(samples);
  for (int style : {1, 0, 2, 3}) {
    list->SetViewStyle(style);
    for (Qt::Key key : {Qt::Key_Down, Qt::Key_Right, Qt::Key_Home}) {
      tree->SelectNode(dev);
      tree->SelectNode(samples);
      QAbstractItemView* pane = list->CurrentPane();
      QFocusEvent tabbedIn(QEvent::FocusIn, Qt::TabFocusReason);
      QApplication::sendEvent(pane, &tabbedIn);
      ASSERT_TRUE(list->SelectedNodes().empty());
      QTest::keyClick(pane, key);
      EXPECT_EQ(list->SelectedNodes(), std::vector<CNode*>{items[0]}) << "style " << style << " key " << key;
    }
  }
}

// Large icons give every label room to wrap: a label is never cut short because the first row
// had a short name, and a long one takes more lines rather than losing its end.
TEST_F(ListViewTest, LargeIconLabelsAreShownWhole) {
  const std::vector<std::string> longer = {"Programs", "MIDI Files", "Strings Ensemble Long"};
  for (const std::string& n : longer) Item(samples, n);
  list->resize(1200, 600);
  list->SetViewStyle(CHubListView::eStyleLargeIcons);
  tree->SelectNode(samples);
  QApplication::processEvents();
  QAbstractItemView* pane = list->CurrentPane();
  ASSERT_EQ(list->RowCount(), 6);
  for (int row = 0; row < list->RowCount(); ++row) {
    const QString name = list->Model()->At(row).name;
    const QRect cell = pane->visualRect(list->Model()->index(row, 0));
    const QFontMetrics fm(pane->font());
    for (const QString& word : name.split(' '))
      EXPECT_LE(fm.horizontalAdvance(word), cell.width()) << name.toStdString();
    const QRect label(cell.left(), cell.top() + 36, cell.width(), cell.height() - 36);
    EXPECT_LE(fm.boundingRect(label, Qt::TextWordWrap | Qt::AlignHCenter, name).height(), label.height())
        << name.toStdString();
  }
}

// Small icons and the list lay out cells of one size taken from one row (the last): every
// label, that row's short one or a longer one before it, has room for its whole name.
TEST_F(ListViewTest, SmallIconAndListLabelsAreShownWhole) {
  for (const char* n : {"Live Set 1", "Lead Synth", "Strings Ensemble Long", "Pad"}) Item(samples, n);
  list->resize(1200, 600);
  for (int style : {CHubListView::eStyleSmallIcons, CHubListView::eStyleList}) {
    list->SetViewStyle(style);
    tree->SelectNode(dev);
    QApplication::processEvents();
    tree->SelectNode(samples);
    QApplication::processEvents();
    QAbstractItemView* pane = list->CurrentPane();
    ASSERT_EQ(list->RowCount(), 7);
    const QFontMetrics fm(pane->font());
    for (int row = 0; row < list->RowCount(); ++row) {
      const QString name = list->Model()->At(row).name;
      const QRect cell = pane->visualRect(list->Model()->index(row, 0));
      // The state picture (16 pixels) and the row's icon, if it has one, stand left of the label.
      const QModelIndex index = list->Model()->index(row, 0);
      const int icon = index.data(Qt::DecorationRole).isNull() ? 0 : pane->iconSize().width();
      EXPECT_GE(cell.width(), 16 + icon + fm.horizontalAdvance(name)) << style << " " << name.toStdString();
    }
  }
}

// A rename (or any change the unit reports) lists the folder again: the keyboard stays on its
// row, so that the next arrow key goes on from there, as in renaming a series of items one
// after another, rather than from the top of a list of thousands.
TEST_F(ListViewTest, ARebuildKeepsTheKeyboardsRow) {
  for (int i = 0; i < 200; ++i) Item(samples, "x" + std::to_string(i));
  tree->SelectNode(samples);
  QAbstractItemView* pane = list->CurrentPane();
  pane->setFocus();
  pane->setCurrentIndex(list->Model()->index(120, 0));
  ASSERT_EQ(list->SelectedNodes().size(), 1u);
  tree->RebuildTree();
  ASSERT_EQ(list->RowCount(), 203);
  EXPECT_EQ(pane->currentIndex().row(), 120);
  QTest::keyClick(pane, Qt::Key_Down);
  const std::vector<CNode*> selected = list->SelectedNodes();
  ASSERT_EQ(selected.size(), 1u);
  EXPECT_EQ(selected.front()->GetName(), "x118");  // row 121: after the three samples
}

// In a list longer than its window, the row the keyboard moves to comes into view, in every
// style: the list does not scroll by itself (a drag over it leaves it where it is), and End or
// Page Down used to leave the selected row out of sight.
TEST_F(ListViewTest, TheKeyboardsRowComesIntoView) {
  for (int i = 0; i < 300; ++i) Item(samples, "x" + std::to_string(i));
  list->resize(400, 300);
  for (const int style : {CHubListView::eStyleLargeIcons, CHubListView::eStyleSmallIcons, CHubListView::eStyleList,
                          CHubListView::eStyleDetails}) {
    SCOPED_TRACE(style);
    list->SetViewStyle(style);
    tree->SelectNode(dev);
    tree->SelectNode(samples);
    QAbstractItemView* pane = list->CurrentPane();
    pane->setFocus();
    QApplication::processEvents();
    pane->setCurrentIndex(list->Model()->index(0, 0));
    for (const Qt::Key key : {Qt::Key_End, Qt::Key_Home, Qt::Key_PageDown, Qt::Key_PageDown}) {
      QTest::keyClick(pane, key);
      const QModelIndex current = pane->currentIndex();
      ASSERT_TRUE(current.isValid()) << key;
      EXPECT_TRUE(pane->viewport()->rect().intersects(pane->visualRect(current))) << key << " row " << current.row();
    }
    EXPECT_GT(pane->currentIndex().row(), 0);
  }
}
