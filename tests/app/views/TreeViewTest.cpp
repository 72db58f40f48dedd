// The browser tree view driven through real nodes under a real hub.
#include <QAction>
#include <QDrag>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QScrollBar>
#include <QTest>
#include <QUrl>
#include <filesystem>

#include "framework/CItemNameValidator.h"
#include "platform/LocalPaths.h"
#include "TestEnv.h"
#include "ViewFixture.h"

namespace {

std::vector<std::string> ChildTexts(QTreeWidgetItem* item) {
  std::vector<std::string> out;
  for (int i = 0; i < item->childCount(); ++i) out.push_back(item->child(i)->text(0).toStdString());
  return out;
}

QPoint ButtonPos(CVelmoTreeView& tree, QTreeWidgetItem* item) {
  const QRect r = tree.visualItemRect(item);
  return QPoint(r.left() - tree.indentation() / 2, r.center().y());
}

QPoint LabelPos(CVelmoTreeView& tree, QTreeWidgetItem* item) {
  const QRect r = tree.visualItemRect(item);
  return QPoint(r.left() + 24, r.center().y());
}

}  // namespace

using TreeViewTest = ViewFixture;

TEST_F(TreeViewTest, ShowsOnlyContainersWithPlaceholdersAndHidesHiddenSubtrees) {
  FakeNode* dev = Device("S1");
  FakeNode* mem = Folder(dev, "Memory");
  FakeNode* samples = Folder(mem, "Samples");
  samples->folder = true;  // opens by its label, never through the control's expansion
  Item(samples, "Kick");
  FakeNode* hidden = Folder(mem, "Secret");
  hidden->SetShowInBroswer(0);
  Folder(hidden, "Inside");
  FakeNode* dev2 = Device("S2");  // never expanded
  tree->AttachHub(hub.get());

  QTreeWidgetItem* hubItem = tree->ItemForNode(hub.get());
  ASSERT_NE(hubItem, nullptr);
  EXPECT_EQ(ChildTexts(hubItem), (std::vector<std::string>{"S1", "S2"}));
  QTreeWidgetItem* memItem = tree->ItemForNode(mem);
  ASSERT_NE(memItem, nullptr);
  EXPECT_EQ(ChildTexts(memItem), (std::vector<std::string>{"Samples"}));
  EXPECT_EQ(tree->ItemForNode(hidden), nullptr);
  EXPECT_EQ(tree->ItemForNode(hidden->GetChild()), nullptr);
  // Leaves live in the list only; a folder answering IsFolder gets no placeholder, a node
  // that was never expanded shows its button through one.
  EXPECT_EQ(tree->ItemForNode(samples)->childCount(), 0);
  QTreeWidgetItem* dev2Item = tree->ItemForNode(dev2);
  ASSERT_EQ(dev2Item->childCount(), 1);
  EXPECT_EQ(tree->NodeForItem(dev2Item->child(0)), nullptr);
  EXPECT_EQ(dev2Item->child(0)->text(0), QString());
  // The node's own tree-item field names its item.
  EXPECT_EQ(dev->GetTreeItem(), reinterpret_cast<uintptr_t>(tree->ItemForNode(dev)));
}

TEST_F(TreeViewTest, ExpandingCallsTheNodeAndTheIdleRebuildShowsItsChildren) {
  FakeNode* dev = Device("S1");
  dev->onExpand = [this](FakeNode* d) {
    if (!d->GetChild()) {
      Folder(d, "Memory");
      CNode::TreeChanged();
    }
  };
  tree->AttachHub(hub.get());
  tree->expandItem(tree->ItemForNode(dev));
  EXPECT_EQ(dev->expandCalls, std::vector<int>{1});
  EXPECT_TRUE(treeChanged);
  Idle();
  QTreeWidgetItem* devItem = tree->ItemForNode(dev);
  EXPECT_EQ(ChildTexts(devItem), std::vector<std::string>{"Memory"});
  EXPECT_TRUE(devItem->isExpanded()) << "the rebuild keeps the item open";

  // Collapsing tells the node too; a folder that opens by itself is never told.
  tree->collapseItem(devItem);
  EXPECT_EQ(dev->expandCalls, (std::vector<int>{1, 0}));
  FakeNode* mem = static_cast<FakeNode*>(dev->GetChild());
  mem->folder = true;
  Folder(mem, "Programs");
  tree->RebuildTree();
  tree->expandItem(tree->ItemForNode(mem));
  EXPECT_TRUE(mem->expandCalls.empty());
}

// A unit opened from the keyboard makes its children at once and the tree is rebuilt: the unit
// (and a folder opened the same way) must still be open afterwards, and one closed stays closed.
TEST_F(TreeViewTest, ItemsOpenedFromTheKeyboardStayOpenThroughARebuild) {
  FakeNode* dev = Device("S1");
  dev->onExpand = [this](FakeNode* d) {
    if (!d->GetChild()) {
      FakeNode* mem = Folder(d, "Memory");
      mem->folder = true;
      Folder(mem, "Samples");
      CNode::TreeChanged();
    }
  };
  tree->AttachHub(hub.get());
  tree->show();
  tree->setFocus();
  tree->setCurrentItem(tree->ItemForNode(dev));
  QTest::keyClick(tree.get(), Qt::Key_Right);
  EXPECT_EQ(dev->expandCalls, std::vector<int>{1});
  Idle();
  ASSERT_TRUE(tree->ItemForNode(dev)->isExpanded());
  FakeNode* mem = static_cast<FakeNode*>(dev->GetChild());
  tree->setCurrentItem(tree->ItemForNode(mem));
  QTest::keyClick(tree.get(), Qt::Key_Right);
  tree->RebuildTree();
  EXPECT_TRUE(tree->ItemForNode(dev)->isExpanded());
  EXPECT_TRUE(tree->ItemForNode(mem)->isExpanded());

  QTest::keyClick(tree.get(), Qt::Key_Left);
  tree->RebuildTree();
  EXPECT_TRUE(tree->ItemForNode(dev)->isExpanded());
  EXPECT_FALSE(tree->ItemForNode(mem)->isExpanded());
}

TEST_F(TreeViewTest, ClickOnTheButtonExpandsAndTheNodesAnswerDecidesTheToggle) {
  struct Case {
    uchar answer;
    bool toggled;
  };
  for (Case c : {Case{0, true}, Case{1, false}}) {
    SCOPED_TRACE(int(c.answer));
    tree->DetachHub();
    while (hub->GetChild()) hub->GetChild()->Delete(1);
    FakeNode* dev = Device("S1");
    dev->expandAnswer = c.answer;
    tree->AttachHub(hub.get());
    tree->show();
    QTreeWidgetItem* item = tree->ItemForNode(dev);
    ASSERT_FALSE(item->isExpanded());
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, ButtonPos(*tree, item));
    EXPECT_EQ(dev->expandCalls, std::vector<int>{1});  // once, not again by the control
    EXPECT_TRUE(dev->IsFolderOpen());
    EXPECT_TRUE(dev->IsActiveNode());
    EXPECT_EQ(tree->currentItem(), item);
    EXPECT_EQ(item->isExpanded(), c.toggled);
  }
}

// A device expands its Memory node itself while the node's item stays closed; the button then
// tells the node the way the item goes, so its expanded state (which enables its save, load and
// tag commands) is set while it is open and cleared while it is closed.
TEST_F(TreeViewTest, TheButtonTellsANodeExpandedByItsParentTheWayItsItemGoes) {
  FakeNode* dev = Device("S1");
  FakeNode* mem = Folder(dev, "Memory");
  Folder(mem, "Samples");
  mem->SetExpandFlag();
  hub->SetFolderOpen(1);
  dev->SetFolderOpen(1);
  tree->AttachHub(hub.get());
  tree->show();
  QTreeWidgetItem* item = tree->ItemForNode(mem);
  ASSERT_FALSE(item->isExpanded());
  QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, ButtonPos(*tree, item));
  EXPECT_TRUE(item->isExpanded());
  EXPECT_TRUE(mem->IsExpanded());
  QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, ButtonPos(*tree, tree->ItemForNode(mem)));
  EXPECT_FALSE(tree->ItemForNode(mem)->isExpanded());
  EXPECT_FALSE(mem->IsExpanded());
  EXPECT_EQ(mem->expandCalls, (std::vector<int>{1, 0}));
}

TEST_F(TreeViewTest, ClickOnAFolderLabelOpensIt) {
  FakeNode* dev = Device("S1");
  FakeNode* folder = Folder(dev, "Samples");
  folder->folder = true;
  hub->SetFolderOpen(1);
  dev->SetFolderOpen(1);
  tree->AttachHub(hub.get());
  tree->show();
  QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, LabelPos(*tree, tree->ItemForNode(folder)));
  EXPECT_EQ(folder->expandCalls, std::vector<int>{1});
  EXPECT_TRUE(folder->IsFolderOpen());
  EXPECT_EQ(tree->SelectedNode(), folder);
}

// A disk folder of the newer unit opens with a click on its label. Clicked again while open
// (selected once more, or to rename it), it stays open: the rebuild after a disk file was
// dropped onto the memory shows it as the user left it. Its button still closes it.
TEST_F(TreeViewTest, AFolderOpenedByItsLabelStaysOpenThroughTheRebuildAfterADrop) {
  FakeNode* dev = Device("S1");
  FakeNode* drive = Folder(dev, "Hard Disk");
  drive->folder = true;
  FakeNode* samples = Folder(drive, "Samples");
  samples->folder = true;
  samples->expandAnswer = 1;  // it lists its folders and the tree is rebuilt, as a disk folder does
  Folder(samples, "Drums");
  for (CNode* open : {static_cast<CNode*>(hub.get()), static_cast<CNode*>(dev), static_cast<CNode*>(drive)})
    open->SetFolderOpen(1);
  tree->AttachHub(hub.get());
  tree->show();
  auto clickAt = [this](CNode* node, QPoint (*where)(CVelmoTreeView&, QTreeWidgetItem*)) {
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, where(*tree, tree->ItemForNode(node)));
    CNode::TreeChanged();
    Idle();
  };
  clickAt(samples, LabelPos);
  ASSERT_TRUE(tree->ItemForNode(samples)->isExpanded());
  clickAt(samples, LabelPos);
  EXPECT_TRUE(tree->ItemForNode(samples)->isExpanded());
  EXPECT_TRUE(samples->IsFolderOpen());
  EXPECT_EQ(tree->SelectedNode(), samples);

  clickAt(samples, ButtonPos);
  EXPECT_FALSE(tree->ItemForNode(samples)->isExpanded());
  EXPECT_FALSE(samples->IsFolderOpen());
}

TEST_F(TreeViewTest, SelectionActivatesTheNodeListsItAndBackAndUpWork) {
  FakeNode* dev = Device("S1");
  FakeNode* mem = Folder(dev, "Memory");
  Item(mem, "Kick");
  Item(mem, "Snare");
  hub->SetFolderOpen(1);
  dev->SetFolderOpen(1);
  tree->AttachHub(hub.get());

  tree->SelectNode(dev);
  EXPECT_TRUE(dev->IsActiveNode());
  EXPECT_TRUE(dev->IsSelected());
  EXPECT_EQ(list->ShownNode(), dev);
  tree->SelectNode(mem);
  EXPECT_FALSE(dev->IsSelected());
  EXPECT_FALSE(dev->IsActiveNode());
  EXPECT_EQ(list->ShownNode(), mem);
  EXPECT_EQ(list->RowCount(), 2);
  EXPECT_EQ(tree->PreviousNode(), dev);
  EXPECT_TRUE(tree->CanGoBack());

  // A rebuild selects the active node again and keeps the way back.
  tree->RebuildTree();
  EXPECT_EQ(tree->SelectedNode(), mem);
  EXPECT_EQ(list->ShownNode(), mem);
  EXPECT_EQ(tree->PreviousNode(), dev);

  tree->GoBack();
  EXPECT_EQ(tree->SelectedNode(), dev);
  tree->GoUp();
  EXPECT_EQ(tree->SelectedNode(), hub.get());
  EXPECT_FALSE(tree->CanGoUp());
  // A leaf has no item, so selecting it does nothing.
  tree->SelectNode(mem->GetChild());
  EXPECT_EQ(tree->SelectedNode(), hub.get());
}

TEST_F(TreeViewTest, ARebuildKeepsTheScrollPosition) {
  for (int i = 0; i < 60; ++i) Device("S" + std::to_string(i));
  tree->AttachHub(hub.get());
  tree->resize(200, 120);
  tree->show();
  QScrollBar* bar = tree->verticalScrollBar();
  ASSERT_GT(bar->maximum(), 20);
  bar->setValue(20);
  tree->RebuildTree();
  EXPECT_EQ(bar->value(), 20);
}

// A file dropped onto a memory folder loads into it, and the load changes the tree: the rebuild
// that follows keeps the branches the user opened (with the keyboard, or by choosing a folder
// in the list, neither of which sets a node's folder-open bit) and the caret where it was.
TEST_F(TreeViewTest, TheRebuildAfterADropKeepsOpenBranchesAndTheCaret) {
  FakeNode* dev = Device("S1");
  FakeNode* mem = Folder(dev, "Memory");
  FakeNode* progs = Folder(mem, "Programs");
  progs->folder = true;
  Item(progs, "Bass");
  FakeNode* samples = Folder(mem, "Samples");
  samples->folder = true;
  samples->acceptTypes = {FileTypeCode(".WAV")};
  Item(samples, "Kick");
  FakeNode* dev2 = Device("S2");
  Folder(dev2, "Memory");
  tree->AttachHub(hub.get());
  tree->show();
  tree->setFocus();

  // Opened with Right, as the keyboard does; the caret goes to Programs with Down.
  tree->setCurrentItem(tree->ItemForNode(dev));
  QTest::keyClick(tree.get(), Qt::Key_Right);
  Idle();
  tree->setCurrentItem(tree->ItemForNode(mem));
  QTest::keyClick(tree.get(), Qt::Key_Right);
  QTest::keyClick(tree.get(), Qt::Key_Down);
  ASSERT_EQ(tree->SelectedNode(), progs);
  ASSERT_TRUE(tree->ItemForNode(mem)->isExpanded());
  // The other unit opened and closed again: it stays closed.
  tree->expandItem(tree->ItemForNode(dev2));
  tree->collapseItem(tree->ItemForNode(dev2));

  const std::string dir = velmo::test::MakeTempDir("drop");
  velmo::test::WriteFile(dir + "/clap.wav", "RIFF");
  QMimeData wav;
  wav.setUrls({QUrl::fromLocalFile(QString::fromStdString(dir + "/clap.wav"))});
  DropOn(tree->viewport(), LabelPos(*tree, tree->ItemForNode(samples)), &wav);
  ASSERT_EQ(fileDrops.size(), 1u);
  ASSERT_EQ(fileDrops[0].target, samples);
  // The load adds the sample and the tree is rebuilt on the next idle pass.
  Item(samples, "clap");
  CNode::TreeChanged();
  Idle();

  for (CNode* open : {static_cast<CNode*>(hub.get()), static_cast<CNode*>(dev), static_cast<CNode*>(mem)})
    EXPECT_TRUE(tree->ItemForNode(open)->isExpanded()) << open->GetName();
  EXPECT_FALSE(tree->ItemForNode(dev2)->isExpanded());
  EXPECT_EQ(tree->SelectedNode(), progs);
  EXPECT_EQ(list->ShownNode(), progs);

  // With no active node (one deleted by a refresh leaves none), the caret stays where it was.
  progs->SetActiveNode(0);
  CNode::TreeChanged();
  Idle();
  EXPECT_EQ(tree->SelectedNode(), progs);
  EXPECT_EQ(list->ShownNode(), progs);
  EXPECT_TRUE(tree->ItemForNode(mem)->isExpanded());
}

TEST_F(TreeViewTest, IconCacheIsKeyedByModuleAndIdAndRebuildsAddNoImages) {
  auto& cache = CVelmoTreeViewIconCache::Instance();
  FakeModule a("a"), b("b");
  a.ids = {{500, true}, {501, true}};
  b.ids = {{500, true}};
  FakeNode* dev = Device("S1");
  dev->SetModule(&a);
  dev->icon1 = 500;
  dev->icon2 = 501;
  FakeNode* other = Device("S2");
  other->SetModule(&b);
  other->icon1 = 500;
  other->icon2 = 500;
  other->SetIconID(999);  // the field differs from what GetIconID answers
  FakeNode* missing = Device("S3");
  missing->SetModule(&a);
  missing->icon1 = missing->icon2 = 777;  // a picture the module does not have
  FakeNode* sys = Device("S4");
  sys->SetCapability(CNode::kCapShowSysIcon, true);
  tree->AttachHub(hub.get());
  const int before = cache.Count();
  for (int i = 0; i < 5; ++i) tree->RebuildTree();
  EXPECT_EQ(cache.Count(), before);
  EXPECT_TRUE(warnings.empty());
  const int ia = cache.FindIcon(&a, 500), ib = cache.FindIcon(&b, 500);
  EXPECT_GE(ia, 1);
  EXPECT_GE(ib, 1);
  EXPECT_NE(ia, ib);
  EXPECT_GE(cache.FindIcon(&a, 501), 1);
  // A missing picture and a system-icon node fall back to the generic image 0.
  const QImage generic = cache.Small(0).toImage();
  EXPECT_EQ(tree->ItemForNode(missing)->icon(0).pixmap(16, 16).toImage(), generic);
  EXPECT_EQ(tree->ItemForNode(sys)->icon(0).pixmap(16, 16).toImage(), generic);
  // The selected picture shows while the item is selected.
  const QIcon icon = tree->ItemForNode(dev)->icon(0);
  EXPECT_EQ(icon.pixmap(16, 16, QIcon::Normal).toImage(), cache.Small(ia).toImage());
  EXPECT_EQ(icon.pixmap(16, 16, QIcon::Selected).toImage(), cache.Small(cache.FindIcon(&a, 501)).toImage());
}

TEST_F(TreeViewTest, AFullIconCacheWarnsAndStillShowsThePicture) {
  auto& cache = CVelmoTreeViewIconCache::Instance();
  cache.ResetForTests();
  cache.Prepare();
  FakeModule m("many");
  for (int id = 1; id <= 520; ++id) {
    m.ids[id] = true;
    FakeNode* d = Device("D" + std::to_string(id));
    d->SetModule(&m);
    d->icon1 = d->icon2 = static_cast<uint32_t>(id);
  }
  tree->AttachHub(hub.get());
  EXPECT_EQ(cache.FindIcon(&m, 511), 511);  // indices up to 511 are remembered
  EXPECT_EQ(cache.FindIcon(&m, 512), -1);   // later ones are not
  ASSERT_FALSE(warnings.empty());
  EXPECT_EQ(warnings.front(), "Increase imageMap array !");
  // A device past the limit still shows its own picture.
  CNode* d515 = hub->GetChildItemByName("D515");
  const QImage shown = tree->ItemForNode(d515)->icon(0).pixmap(16, 16).toImage();
  EXPECT_EQ(shown.pixelColor(8, 8), m.IconImage(515, 16).pixelColor(8, 8));
  tree->DetachHub();
  cache.ResetForTests();
}

TEST_F(TreeViewTest, NodeMenuIsBuiltFromTheNodeAndRunsTheChosenCommand) {
  FakeNode* dev = Device("S1");
  dev->menu = {{"Refresh", 2}, {"-", 0}, {"Lock Front Panel", 3}, {"Eject Disk", 0}, {"", 2}, {"Never", 2}};
  tree->AttachHub(hub.get());

  QMenu menu;
  CVelmoTreeView::FillNodeMenu(dev, menu);
  const QList<QAction*> actions = menu.actions();
  ASSERT_EQ(actions.size(), 4);  // the empty text ends the menu
  EXPECT_EQ(actions[0]->text(), "Refresh");
  EXPECT_TRUE(actions[0]->isEnabled());
  EXPECT_FALSE(actions[0]->isChecked());
  EXPECT_TRUE(actions[1]->isSeparator());
  EXPECT_TRUE(actions[2]->isEnabled());
  EXPECT_TRUE(actions[2]->isChecked());
  EXPECT_FALSE(actions[3]->isEnabled());

  menuPick = "Lock Front Panel";
  CVelmoTreeView::RunNodeMenu(dev, QPoint(), tree.get());
  EXPECT_EQ(dev->menuCommands, std::vector<int>{2});
  menuPick = "Eject Disk";  // greyed: never carried out
  CVelmoTreeView::RunNodeMenu(dev, QPoint(), tree.get());
  EXPECT_EQ(dev->menuCommands, std::vector<int>{2});

  // The hub's own menu is the one item "Refresh".
  CVelmoTreeView::RunNodeMenu(hub.get(), QPoint(), tree.get());
  EXPECT_EQ(menuTexts, std::vector<std::string>{"Refresh"});
}

TEST_F(TreeViewTest, RightClickClearsSiblingSelectionAndOpensTheMenu) {
  FakeNode* dev = Device("S1");
  FakeNode* dev2 = Device("S2");
  dev->menu = {{"Edit", 2}};
  dev2->SetSelected(1);
  tree->AttachHub(hub.get());
  tree->show();
  menuPick = "Edit";
  const QRect r = tree->visualItemRect(tree->ItemForNode(dev));
  QContextMenuEvent ev(QContextMenuEvent::Mouse, QPoint(r.left() + 20, r.center().y()),
                       tree->viewport()->mapToGlobal(QPoint(r.left() + 20, r.center().y())));
  QApplication::sendEvent(tree->viewport(), &ev);
  EXPECT_FALSE(dev2->IsSelected());
  EXPECT_EQ(dev->menuCommands, std::vector<int>{0});
}

TEST_F(TreeViewTest, DoubleClickRunsTheDefaultCommand) {
  FakeNode* dev = Device("S1");
  dev->defaultItem = 3;
  tree->AttachHub(hub.get());
  tree->show();
  QTest::mouseDClick(tree->viewport(), Qt::LeftButton, {}, LabelPos(*tree, tree->ItemForNode(dev)));
  EXPECT_EQ(dev->menuCommands, std::vector<int>{3});
}

// Two quick presses of another button than the left one (the middle wheel, back, forward) run
// no default command.
TEST_F(TreeViewTest, OnlyTheLeftButtonsDoubleClickRunsTheDefaultCommand) {
  FakeNode* dev = Device("S1");
  dev->defaultItem = 3;
  tree->AttachHub(hub.get());
  tree->show();
  for (Qt::MouseButton button : {Qt::MiddleButton, Qt::BackButton, Qt::ForwardButton})
    QTest::mouseDClick(tree->viewport(), button, {}, LabelPos(*tree, tree->ItemForNode(dev)));
  EXPECT_TRUE(dev->menuCommands.empty());
}

TEST_F(TreeViewTest, DoubleClickOnTheSelectedItemOpensItWithoutARename) {
  FakeNode* dev = Device("S1");
  dev->defaultItem = 3;
  dev->SetCapability(CNode::kCapRename, true);
  tree->AttachHub(hub.get());
  tree->show();
  tree->SelectNode(dev);
  QTest::mouseDClick(tree->viewport(), Qt::LeftButton, {}, LabelPos(*tree, tree->ItemForNode(dev)));
  QTest::qWait(QApplication::doubleClickInterval() + 150);  // past the delayed rename
  EXPECT_EQ(dev->menuCommands, std::vector<int>{3});
  for (QLineEdit* edit : tree->findChildren<QLineEdit*>()) EXPECT_FALSE(edit->isVisible()) << "a rename started";
}

// A click on a folder's label selects and opens it; a rename starts only from a later click on
// the selected item. A folder that was listed before does not list again, and once made the
// click that selected it start a rename as well.
TEST_F(TreeViewTest, TheClickThatSelectsAFolderStartsNoRename) {
  FakeNode* dev = Device("S1");
  FakeNode* first = Folder(dev, "Programs");
  FakeNode* second = Folder(dev, "Samples");
  for (FakeNode* f : {first, second}) {
    f->folder = true;
    f->SetCapability(CNode::kCapRename, true);
  }
  hub->SetFolderOpen(1);
  dev->SetFolderOpen(1);
  tree->AttachHub(hub.get());
  tree->show();
  tree->SelectNode(first);
  auto renameOpen = [this] {
    QTest::qWait(QApplication::doubleClickInterval() + 150);  // past the delayed rename
    for (QLineEdit* edit : tree->findChildren<QLineEdit*>())
      if (edit->isVisible()) return true;
    return false;
  };
  QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, LabelPos(*tree, tree->ItemForNode(second)));
  EXPECT_EQ(tree->SelectedNode(), second);
  EXPECT_FALSE(renameOpen()) << "the click that selected the folder started a rename";
  QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, LabelPos(*tree, tree->ItemForNode(second)));
  EXPECT_TRUE(renameOpen()) << "a click on the selected folder starts its rename";
}

TEST_F(TreeViewTest, RenamingInPlaceGoesThroughTheNode) {
  FakeNode* dev = Device("S1");
  dev->SetCapability(CNode::kCapRename, true);
  FakeNode* fixed = Device("S2");
  tree->AttachHub(hub.get());
  tree->show();
  EXPECT_EQ(tree->EditNodeLabel(fixed), nullptr);
  auto* edit = qobject_cast<QLineEdit*>(tree->EditNodeLabel(dev));
  ASSERT_NE(edit, nullptr);
  edit->setText("Studio");
  QTest::keyClick(edit, Qt::Key_Return);
  QApplication::processEvents();  // the delegate commits queued
  EXPECT_EQ(dev->renames, std::vector<std::string>{"Studio"});
  // The item follows the node's new name through callback 6.
  EXPECT_EQ(tree->ItemForNode(dev)->text(0), "Studio");
}

// An empty name is not taken, and not without a word: the field stays open and says why; Esc
// still gives the old name back. F2 once more while typing keeps the open field.
TEST_F(TreeViewTest, AnEmptyNameKeepsTheRenameOpenWithAHint) {
  FakeNode* dev = Device("S1");
  dev->SetCapability(CNode::kCapRename, true);
  tree->AttachHub(hub.get());
  tree->show();
  auto* edit = qobject_cast<QLineEdit*>(tree->EditNodeLabel(dev));
  ASSERT_NE(edit, nullptr);
  for (const char* blank : {"", "  "}) {
    edit->setText(blank);
    QTest::keyClick(edit, Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_TRUE(edit->isVisible()) << '"' << blank << '"';
    EXPECT_EQ(CItemNameValidator::HintOf(edit), "Please enter a name.");
  }
  EXPECT_EQ(tree->EditNodeLabel(dev), edit);
  EXPECT_EQ(edit->text(), "  ");
  QTest::keyClick(edit, Qt::Key_Escape);
  QApplication::processEvents();
  EXPECT_TRUE(dev->renames.empty());
  EXPECT_EQ(tree->ItemForNode(dev)->text(0), "S1");
}

TEST_F(TreeViewTest, DeletingASubtreeForgetsEveryItemOfIt) {
  FakeNode* dev = Device("S1");
  FakeNode* mem = Folder(dev, "Memory");
  FakeNode* progs = Folder(mem, "Programs");
  hub->SetFolderOpen(1);
  dev->SetFolderOpen(1);
  mem->SetFolderOpen(1);
  tree->AttachHub(hub.get());
  tree->SelectNode(progs);
  ASSERT_NE(tree->ItemForNode(progs), nullptr);
  CNode* gone[] = {dev, mem, progs};
  dev->Delete(1);
  for (CNode* n : gone) EXPECT_EQ(tree->ItemForNode(n), nullptr);
  EXPECT_EQ(tree->SelectedNode(), nullptr);
  EXPECT_EQ(list->ShownNode(), nullptr);
  EXPECT_EQ(tree->PreviousNode(), nullptr);
  // The views go on working: the hub becomes selected (as the hub's idle pass asks).
  tree->SelectNode(hub.get());
  EXPECT_EQ(list->ShownNode(), hub.get());
  EXPECT_EQ(list->RowCount(), 0);
}

// A unit chosen right after the hub goes away: the hub is selected again and Back, which would
// lead to the hub itself, is off.
TEST_F(TreeViewTest, BackIsOffWhenItWouldLeadToTheSelectedNode) {
  FakeNode* dev = Device("S1");
  Folder(dev, "Memory");
  hub->SetFolderOpen(1);
  tree->AttachHub(hub.get());
  tree->SelectNode(hub.get());
  tree->SelectNode(dev);
  ASSERT_EQ(tree->PreviousNode(), hub.get());
  dev->Delete(1);
  tree->SelectNode(hub.get());
  EXPECT_EQ(tree->SelectedNode(), hub.get());
  EXPECT_FALSE(tree->CanGoBack());
}

// ---- Drops ----

TEST_F(TreeViewTest, NodeDropsAreTakenOnlyFromThisProcessAndOnlyForLiveNodes) {
  FakeNode* dev = Device("S1");
  FakeNode* a = Folder(dev, "Programs");
  a->acceptNodes = true;
  FakeNode* s1 = Item(a, "Kick");
  FakeNode* s2 = Item(a, "Snare");
  dev->SetFolderOpen(1);
  tree->AttachHub(hub.get());
  tree->show();
  QWidget* vp = tree->viewport();
  const QPoint at = LabelPos(*tree, tree->ItemForNode(a));
  tree->SetDragDevice(dev);

  // Another program offering the same format: its bytes are never read as nodes.
  QMimeData foreign;
  CNode* fakePtr = s1;
  const QByteArray pointerBytes(reinterpret_cast<const char*>(&fakePtr), sizeof fakePtr);
  foreign.setData(NodeMimeData::kNodesFormat, pointerBytes);
  EXPECT_FALSE(DragOver(vp, at, &foreign).accepted);
  DropOn(vp, at, &foreign);
  EXPECT_TRUE(nodeDrops.empty());
  EXPECT_TRUE(a->acceptAsked.empty());

  // A drag of this program: Ctrl asks for move; a node deleted meanwhile is left out.
  NodeMimeData ours({s1, s2}, false, tree.get());
  EXPECT_EQ(ours.data(NodeMimeData::kNodesFormat).indexOf(pointerBytes), -1);
  const DragVerdict v = DragOver(vp, at, &ours, Qt::ControlModifier);
  EXPECT_TRUE(v.accepted);
  EXPECT_EQ(v.action, Qt::MoveAction);
  s2->Delete(1);
  EXPECT_EQ(ours.Nodes()[1], nullptr);
  DropOn(vp, at, &ours, Qt::ControlModifier);
  ASSERT_EQ(nodeDrops.size(), 1u);
  EXPECT_EQ(nodeDrops[0].nodes, std::vector<CNode*>{s1});
  EXPECT_EQ(nodeDrops[0].target, a);
  EXPECT_EQ(nodeDrops[0].dropEffect, 2u);

  // A record the frame still holds forgets nodes deleted before it was carried out.
  PendingNodeDrop held = nodeDrops[0];
  s1->Delete(1);
  held.Forget(s1);
  EXPECT_TRUE(held.nodes.empty());
  held.Forget(a);
  EXPECT_EQ(held.target, nullptr);
}

TEST_F(TreeViewTest, FileDropsFindANodeThatTakesTheTypeAndRefuseTheDraggingDevice) {
  FakeNode* dev = Device("S1");
  FakeNode* mem = Folder(dev, "Memory");
  mem->acceptTypes = {FileTypeCode(".WAV")};
  FakeNode* progs = Folder(mem, "Programs");
  dev->SetFolderOpen(1);
  mem->SetFolderOpen(1);
  tree->AttachHub(hub.get());
  tree->show();
  QWidget* vp = tree->viewport();
  const QPoint at = LabelPos(*tree, tree->ItemForNode(progs));
  const std::string dir = velmo::test::MakeTempDir("drop");
  velmo::test::WriteFile(dir + "/kick.wav", "RIFF");
  velmo::test::WriteFile(dir + "/notes.txt", "x");

  QMimeData wav;
  wav.setUrls({QUrl::fromLocalFile(QString::fromStdString(dir + "/kick.wav"))});
  const DragVerdict v = DragOver(vp, at, &wav);
  EXPECT_TRUE(v.accepted);  // taken by the parent memory node
  EXPECT_EQ(v.action, Qt::CopyAction);
  DropOn(vp, at, &wav);
  ASSERT_EQ(fileDrops.size(), 1u);
  EXPECT_EQ(fileDrops[0].files, QStringList{QString::fromStdString(dir + "/kick.wav")});
  EXPECT_EQ(fileDrops[0].target, progs);
  EXPECT_EQ(fileDrops[0].dropEffect, 1u);

  QMimeData txt;
  txt.setUrls({QUrl::fromLocalFile(QString::fromStdString(dir + "/notes.txt"))});
  EXPECT_FALSE(DragOver(vp, at, &txt).accepted);
  // Beside the label there is no target.
  EXPECT_FALSE(DragOver(vp, QPoint(tree->viewport()->width() - 2, at.y()), &wav).accepted);

  // While this device's own nodes are dragged, its folders refuse files.
  tree->SetDragDevice(dev);
  EXPECT_FALSE(DragOver(vp, at, &wav).accepted);
}

// The lists other programs put on a drag: the files they name are the files on disk, whatever
// bytes their names hold, and what names no file of this computer never loads.
TEST_F(TreeViewTest, DropsFromOtherProgramsNameTheFilesOnDisk) {
  FakeNode* dev = Device("S1");
  FakeNode* mem = Folder(dev, "Memory");
  mem->acceptTypes = {FileTypeCode(".WAV"), NodeMimeData::kFolderCode};
  dev->SetFolderOpen(1);
  tree->AttachHub(hub.get());
  tree->show();
  QWidget* vp = tree->viewport();
  const QPoint at = LabelPos(*tree, tree->ItemForNode(mem));
  const std::string dir = velmo::test::MakeTempDir("payloads");
  const std::string latin1 = dir + "/caf\xE9.wav";  // not UTF-8 on disk
  const std::string folder = dir + "/Kits \xE9t\xE9";
  velmo::test::WriteFile(latin1, "RIFF");
  velmo::test::WriteFile(dir + "/kick.wav", "RIFF");
  std::filesystem::create_directory(folder);
  const QByteArray url = QUrl::fromLocalFile(QString::fromStdString(dir)).toEncoded();
  struct Case {
    QByteArray list;
    std::vector<std::string> files;  // empty: the drag is refused
    QStringList notLocal;
  } cases[] = {
      {"file://" + url.mid(7) + "/caf%E9.wav\r\n", {latin1}, {}},
      {"# from a file manager\r\nfile://localhost" + url.mid(7) + "/caf%e9.wav\r\n\r\n", {latin1}, {}},
      {url + "/Kits%20%E9t%E9\r\n", {folder}, {}},
      {url + "/kick.wav\nhttp://example.invalid/snare.wav\nsftp://host/k.wav\n",
       {dir + "/kick.wav"},
       {"http://example.invalid/snare.wav", "sftp://host/k.wav"}},
      {"http://example.invalid/snare.wav\r\n", {}, {}},
      {"smb://server/share/kick.wav\r\ntrash:///kick.wav\r\nrecent:///kick.wav\r\n", {}, {}},
      {"file://elsewhere.invalid" + url.mid(7) + "/kick.wav\r\n", {}, {}},
      {"", {}, {}},
  };
  for (const Case& c : cases) {
    fileDrops.clear();
    QMimeData mime;
    mime.setData("text/uri-list", c.list);
    EXPECT_EQ(DragOver(vp, at, &mime).accepted, !c.files.empty()) << c.list.toStdString();
    if (c.files.empty()) continue;
    DropOn(vp, at, &mime);
    ASSERT_EQ(fileDrops.size(), 1u) << c.list.toStdString();
    std::vector<std::string> files;
    for (const QString& f : fileDrops[0].files) files.push_back(velmo::PathBytes(f));
    EXPECT_EQ(files, c.files) << c.list.toStdString();
    EXPECT_EQ(fileDrops[0].notLocal, c.notLocal) << c.list.toStdString();
  }
  // A path as text alone is no file list.
  QMimeData text;
  text.setText(QString::fromStdString(dir + "/kick.wav"));
  EXPECT_FALSE(DragOver(vp, at, &text).accepted);
}

TEST_F(TreeViewTest, SamplesOfAnotherDeviceTravelAsFilesAndOfTheSameDeviceAreRefused) {
  FakeNode* a = Device("A");
  FakeNode* aFolder = Folder(a, "Samples");
  aFolder->acceptTypes = {FileTypeCode(".WAV")};
  FakeNode* kick = Item(aFolder, "Kick");
  kick->fileType = FileTypeCode(".WAV");
  FakeNode* b = Device("B");
  FakeNode* bFolder = Folder(b, "Samples");
  bFolder->acceptTypes = {FileTypeCode(".WAV")};
  a->SetFolderOpen(1);
  b->SetFolderOpen(1);
  tree->AttachHub(hub.get());
  tree->show();
  bool droppedBeforeRender = false;
  NodeMimeData::SetFileRenderer([&](const NodeMimeData& d) {
    droppedBeforeRender = d.Dropped();
    return QList<QUrl>{QUrl::fromLocalFile("/cache/Kick.WAV")};
  });
  NodeMimeData drag({kick}, true, tree.get());
  tree->SetDragDevice(a);  // as while the list view drags device A's sample
  QWidget* vp = tree->viewport();
  EXPECT_FALSE(DragOver(vp, LabelPos(*tree, tree->ItemForNode(aFolder)), &drag).accepted);
  EXPECT_TRUE(DragOver(vp, LabelPos(*tree, tree->ItemForNode(bFolder)), &drag).accepted);
  EXPECT_FALSE(drag.Dropped());  // hovering renders nothing
  DropOn(vp, LabelPos(*tree, tree->ItemForNode(bFolder)), &drag);
  NodeMimeData::SetFileRenderer(nullptr);
  EXPECT_TRUE(droppedBeforeRender);
  EXPECT_TRUE(nodeDrops.empty());
  ASSERT_EQ(fileDrops.size(), 1u);
  EXPECT_EQ(fileDrops[0].files, QStringList{"/cache/Kick.WAV"});
  EXPECT_EQ(fileDrops[0].target, bFolder);
}

TEST(TypeCode, LastFourCharactersUpperCasedOrFold) {
  const std::string dir = velmo::test::MakeTempDir("codes");
  struct Case {
    std::string path;
    uint32_t code;
  };
  const Case cases[] = {
      {"/x/kick.wav", FileTypeCode(".WAV")},
      {"/x/a/b.Mid", FileTypeCode(".MID")},
      {"ab", 0x00004142u},  // shorter than four: zero bytes in front, nothing read before it
      {"", 0u},
      {dir, NodeMimeData::kFolderCode},
  };
  for (const Case& c : cases) EXPECT_EQ(NodeMimeData::TypeCodeOfPath(QString::fromStdString(c.path)), c.code) << c.path;
  EXPECT_EQ(CVelmoTreeViewIconCache::FileTypeText(FileTypeCode(".wav")), ".WAV");
}

TEST(AutoScroll, ZonesAndIntervals) {
  const QRect zone(100, 100, 200, 300);  // bottom edge at y = 400
  struct Case {
    QPoint p;
    int distance;
    bool bottom;
  };
  const Case cases[] = {
      {{150, 100}, 8, false}, {{150, 107}, 1, false}, {{150, 108}, 0, false}, {{50, 103}, 0, false},
      {{150, 393}, 1, true},  {{150, 392}, 0, false}, {{150, 450}, 58, true}, {{10, 399}, 7, true},
  };
  for (const Case& c : cases) {
    bool bottom = false;
    EXPECT_EQ(CVelmoTreeView::ScrollZoneDistance(zone, c.p, &bottom), c.distance) << c.p.x() << "," << c.p.y();
    EXPECT_EQ(bottom, c.bottom);
  }
  EXPECT_EQ(CVelmoTreeView::ScrollInterval(1), 120);
  EXPECT_EQ(CVelmoTreeView::ScrollInterval(60), 100);
  EXPECT_EQ(CVelmoTreeView::ScrollInterval(62), 70);
  EXPECT_EQ(CVelmoTreeView::ScrollInterval(100), 20);
}

TEST_F(TreeViewTest, DraggingNearTheBottomScrollsUntilTheEnd) {
  for (int i = 0; i < 60; ++i) Device("S" + std::to_string(i));
  hub->SetFolderOpen(1);
  tree->AttachHub(hub.get());
  tree->resize(200, 120);
  tree->show();
  QScrollBar* bar = tree->verticalScrollBar();
  ASSERT_GT(bar->maximum(), 0);
  QMimeData none;
  const QPoint bottom(20, tree->viewport()->height() - 2);
  DragOver(tree->viewport(), bottom, &none);
  EXPECT_TRUE(tree->IsAutoScrolling());
  const QPoint global = tree->viewport()->mapToGlobal(bottom);
  tree->AutoScrollTick(global, true);
  EXPECT_EQ(bar->value(), 1);
  for (int i = 0; i < 200; ++i) tree->AutoScrollTick(global, true);
  EXPECT_EQ(bar->value(), bar->maximum());
  EXPECT_TRUE(tree->IsAutoScrolling());  // at the end it waits, still running
  tree->AutoScrollTick(global, false);   // button released
  EXPECT_FALSE(tree->IsAutoScrolling());
}

TEST_F(TreeViewTest, DraggingANodeOutOfTheTreeCarriesItAndItsDevice) {
  FakeNode* dev = Device("S1");
  FakeNode* folder = Folder(dev, "Programs");
  folder->SetCapability(CNode::kCapUploadDir, true);
  dev->SetFolderOpen(1);
  tree->AttachHub(hub.get());
  tree->show();
  std::vector<CNode*> dragged;
  CNode* device = nullptr;
  auto saved = CVelmoTreeView::DragExecHook();
  CVelmoTreeView::DragExecHook() = [&](QDrag& drag) {
    if (auto* data = NodeMimeData::FromMime(drag.mimeData())) dragged = data->Nodes();
    device = tree->GetDragDevice();
    return Qt::CopyAction;
  };
  const QPoint at = LabelPos(*tree, tree->ItemForNode(folder));
  QTest::mousePress(tree->viewport(), Qt::LeftButton, {}, at);
  for (int dx : {10, 40}) {  // the first move arms the drag, the next one starts it
    QMouseEvent move(QEvent::MouseMove, QPointF(at + QPoint(dx, 0)),
                     tree->viewport()->mapToGlobal(QPointF(at + QPoint(dx, 0))), Qt::NoButton, Qt::LeftButton, {});
    QApplication::sendEvent(tree->viewport(), &move);
  }
  QTest::mouseRelease(tree->viewport(), Qt::LeftButton, {}, at + QPoint(40, 0));
  CVelmoTreeView::DragExecHook() = saved;
  EXPECT_EQ(dragged, std::vector<CNode*>{folder});
  EXPECT_EQ(device, dev);
  EXPECT_EQ(tree->GetDragDevice(), nullptr);
}

TEST_F(TreeViewTest, TheMenuKeyOpensTheCaretNodesMenu) {
  FakeNode* dev = Device("S1");
  dev->menu = {{"Scan disks", 2}};
  tree->AttachHub(hub.get());
  tree->show();
  tree->SelectNode(dev);
  menuPick = "Scan disks";
  QTest::keyClick(tree.get(), Qt::Key_Menu);
  QTest::keyClick(tree.get(), Qt::Key_F10, Qt::ShiftModifier);
  EXPECT_EQ(dev->menuCommands, (std::vector<int>{0, 0}));
}
