#include "app/CVelmoTreeView.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QCursor>
#include <QDrag>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QUrl>
#include <algorithm>
#include <cstdarg>
#include <cstdio>

#include "app/CHubListView.h"
#include "framework/CItemNameValidator.h"
#include "framework/CNode.h"
#include "app/CVelmoTreeViewIconCache.h"
#include "app/CVelmoTreeViewMimeData.h"
#include "framework/DebugLog.h"
#include "platform/LocalPaths.h"

namespace {
constexpr int kNodeRole = Qt::UserRole + 1;
constexpr int kItemHeight = 18;
constexpr int kScrollMargin = 8;
constexpr int kMenuBase = 2000;

CNode* NodeOf(const QModelIndex& index) { return reinterpret_cast<CNode*>(index.data(kNodeRole).value<quintptr>()); }
}  // namespace

// Renaming in place (the node renames itself; the item's text follows through callback 6),
// the 18-pixel rows and the drop highlight.
class CVelmoTreeViewDelegate : public QStyledItemDelegate {
 public:
  explicit CVelmoTreeViewDelegate(CVelmoTreeView* view) : QStyledItemDelegate(view), mView(view) {}

  QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    CNode* node = mView->NodeForIndex(index);
    if (!node || !node->CanRename()) return nullptr;
    QWidget* editor = QStyledItemDelegate::createEditor(parent, option, index);
    // The field takes what the unit keeps of a name.
    CItemNameValidator::ApplyFor(qobject_cast<QLineEdit*>(editor), node);
    mLastEditor = editor;
    mLastIndex = index;
    return editor;
  }
  // A refresh of the item while its name is being typed (a unit's poll, a timer) must not put
  // the old name back into the editor: what the user typed is what Enter commits.
  void setEditorData(QWidget* editor, const QModelIndex& index) const override {
    auto* edit = qobject_cast<QLineEdit*>(editor);
    if (!edit) return QStyledItemDelegate::setEditorData(editor, index);
    if (!edit->isModified()) CItemNameValidator::ShowName(edit, index.data(Qt::EditRole).toString());
  }
  void setModelData(QWidget* editor, QAbstractItemModel*, const QModelIndex& index) const override {
    if (auto* edit = qobject_cast<QLineEdit*>(editor)) mView->OnRenameCommitted(index, edit->text());
  }
  // Enter on a name that shows nothing keeps the field open and says why; Esc still puts the
  // old name back.
  bool eventFilter(QObject* editor, QEvent* event) override {
    return CVelmoTreeView::UndoOnAltBackspace(editor, event) || CItemNameValidator::HoldUnusableName(editor, event) ||
           QStyledItemDelegate::eventFilter(editor, event);
  }
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    QSize s = QStyledItemDelegate::sizeHint(option, index);
    s.setHeight(kItemHeight);
    return s;
  }
  QWidget* LastEditor() const { return mLastEditor; }
  // The field open on `index`, if any.
  QWidget* OpenEditor(const QModelIndex& index) const {
    return mLastEditor && mLastEditor->isVisible() && mLastIndex == index ? mLastEditor.data() : nullptr;
  }

 protected:
  void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
    QStyledItemDelegate::initStyleOption(option, index);
    if (mView->mDropHighlight.isValid() && index == mView->mDropHighlight) option->state |= QStyle::State_Selected;
  }

 private:
  CVelmoTreeView* mView;
  mutable QPointer<QWidget> mLastEditor;
  mutable QPersistentModelIndex mLastIndex;
};

void PendingNodeDrop::Forget(CNode* node) {
  if (!node) return;
  if (target == node) {
    target = nullptr;
    nodes.clear();
    return;
  }
  nodes.erase(std::remove(nodes.begin(), nodes.end(), node), nodes.end());
}

CVelmoTreeView::CVelmoTreeView(QWidget* parent) : QTreeWidget(parent) {
  setColumnCount(1);
  header()->hide();
  setRootIsDecorated(true);
  setUniformRowHeights(true);
  setSelectionMode(QAbstractItemView::SingleSelection);
  setEditTriggers(QAbstractItemView::SelectedClicked | QAbstractItemView::EditKeyPressed);
  setIconSize(QSize(16, 16));
  setDragEnabled(true);
  setAcceptDrops(true);
  viewport()->setAcceptDrops(true);
  setDropIndicatorShown(false);
  setDragDropMode(QAbstractItemView::DragDrop);
  setAutoScroll(false);  // our own scrolling while dragging
  setExpandsOnDoubleClick(true);
  mDelegate = new CVelmoTreeViewDelegate(this);
  setItemDelegate(mDelegate);
  CVelmoTreeViewIconCache::Instance().Prepare();  // image 0 exists before anything is shown
  connect(this, &QTreeWidget::currentItemChanged, this, &CVelmoTreeView::OnCurrentItemChanged);
  connect(this, &QTreeWidget::itemExpanded, this, [this](QTreeWidgetItem* i) { OnItemExpansion(i, true); });
  connect(this, &QTreeWidget::itemCollapsed, this, [this](QTreeWidgetItem* i) { OnItemExpansion(i, false); });
  mScrollTimer.setSingleShot(false);
  connect(&mScrollTimer, &QTimer::timeout, this, &CVelmoTreeView::ScrollTimerTick);
}

CVelmoTreeView::~CVelmoTreeView() {
  mScrollTimer.stop();
  ForgetAll(false);
}

void CVelmoTreeView::Log(const char* fmt, ...) {
  char buf[1024];
  va_list ap;
  va_start(ap, fmt);
  std::vsnprintf(buf, sizeof buf, fmt, ap);
  va_end(ap);
  DebugLog::Out("%s", buf);
}

// ---------------------------------------------------------------------------------------------
// Items and nodes

CNode* CVelmoTreeView::NodeForItem(const QTreeWidgetItem* item) const {
  if (!item) return nullptr;
  return reinterpret_cast<CNode*>(item->data(0, kNodeRole).value<quintptr>());
}

CNode* CVelmoTreeView::NodeForIndex(const QModelIndex& index) const {
  return index.isValid() ? NodeOf(index) : nullptr;
}

QTreeWidgetItem* CVelmoTreeView::ItemForNode(CNode* node) const {
  auto it = mItems.find(node);
  return it == mItems.end() ? nullptr : it->second;
}

CNode* CVelmoTreeView::SelectedNode() const { return NodeForItem(currentItem()); }

void CVelmoTreeView::ForgetAll(bool resetNodes) {
  // While the hub lives every node in the map is alive (deleted ones were purged), so their
  // handles can be reset; once the hub may be gone the nodes are not touched.
  if (resetNodes)
    for (auto& [node, item] : mItems) node->SetTreeItem(CNode::kNoItem);
  mItems.clear();
  mDropHighlight = QPersistentModelIndex();
  const bool old = mRemoving;
  mRemoving = true;
  clear();
  mRemoving = old;
}

void CVelmoTreeView::PurgeItem(QTreeWidgetItem* item) {
  // Drops the item and its whole sub-tree from the map (without touching the nodes: they may
  // be on their way out already).
  std::vector<QTreeWidgetItem*> stack{item};
  while (!stack.empty()) {
    QTreeWidgetItem* it = stack.back();
    stack.pop_back();
    if (CNode* n = NodeForItem(it)) {
      auto found = mItems.find(n);
      if (found != mItems.end() && found->second == it) mItems.erase(found);
    }
    for (int i = 0; i < it->childCount(); ++i) stack.push_back(it->child(i));
  }
}

// ---------------------------------------------------------------------------------------------
// Interface of the main frame

void CVelmoTreeView::AttachHub(CNode* hub) {
  mRebuilding = false;
  mHub = hub;
  RebuildTree();
  mPreviousNode = nullptr;
}

void CVelmoTreeView::DetachHub() {
  mScrollTimer.stop();
  if (mList) mList->ForgetAllNodes();
  ForgetAll(mHub != nullptr);
  mHub = nullptr;
  mPreviousNode = nullptr;
  mDragDevice = nullptr;
}

void CVelmoTreeView::SetListView(CHubListView* list) { mList = list; }

CHubListView* CVelmoTreeView::ListView() const { return mList.data(); }

QTreeWidgetItem* CVelmoTreeView::MakeItem(CNode* node) {
  auto& cache = CVelmoTreeViewIconCache::Instance();
  int normal = 0, selected = -1;
  if (!node->ShowSysIcon()) {
    velmo::ResourceModule* module = node->GetResourceModule();
    normal = cache.IndexForIcon(module, node->GetIconID(1));
    if (normal < 0) normal = 0;
    selected = cache.IndexForIcon(module, node->GetIconID(2));
  }
  auto* item = new QTreeWidgetItem(QStringList{QString::fromStdString(node->GetName())});
  item->setIcon(0, cache.SelectableIcon(normal, selected));
  item->setData(0, kNodeRole, QVariant::fromValue(reinterpret_cast<quintptr>(node)));
  item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable | Qt::ItemIsDragEnabled |
                 Qt::ItemIsDropEnabled);
  return item;
}

void CVelmoTreeView::BuildNodeItems(CNode* first, QTreeWidgetItem* parentItem, bool underRoot, BuildState& state,
                                    QList<QTreeWidgetItem*>* out) {
  // Items are made detached and handed to their parent a level at a time: inserting rows one by
  // one into a live tree makes the view do work for each of them, which grows with the square
  // of a large folder.
  bool expandMarked = false;
  for (CNode* node = first; node; node = node->GetSibling()) {
    QTreeWidgetItem* item = nullptr;
    if (node->ShowInBrowser()) {
      const bool leaf = node->GetParent() && !node->CanExpand();
      if (!leaf) {
        item = MakeItem(node);
        out->append(item);
        mItems[node] = item;
        node->SetTreeItem(reinterpret_cast<uintptr_t>(item));
      }
      if (node->IsActiveNode()) {
        state.hasActive = true;
        state.active = item;
      }
    }
    if (!expandMarked && !underRoot && node->GetParent() && node->GetParent()->IsFolderOpen()) {
      state.expand.push_back(parentItem);
      expandMarked = true;
    }
    if (!item) continue;
    QList<QTreeWidgetItem*> children;
    BuildNodeItems(node->GetChild(), item, false, state, &children);
    if (!children.isEmpty()) {
      item->addChildren(children);
    } else if (!node->IsFolder()) {
      auto* placeholder = new QTreeWidgetItem(QStringList{QString()});
      placeholder->setFlags(Qt::ItemIsEnabled);
      item->addChild(placeholder);
    }
  }
}

void CVelmoTreeView::RebuildTree() {
  const int scroll = verticalScrollBar()->value();
  // What is open outlives the rebuild through the nodes' folder-open state, which every
  // expansion keeps (OnItemExpansion); the caret is kept here. Every node still in the map is
  // alive, and building the items creates or deletes none.
  CNode* caret = NodeForItem(currentItem());
  setUpdatesEnabled(false);
  mRebuilding = true;
  ForgetAll(true);
  if (mList) {
    mList->SetRedraw(false);
    mList->SetColumns(nullptr);
  }
  if (mHub) {
    BuildState state;
    QList<QTreeWidgetItem*> top;
    BuildNodeItems(mHub, invisibleRootItem(), true, state, &top);
    invisibleRootItem()->addChildren(top);
    for (QTreeWidgetItem* item : state.expand) item->setExpanded(true);
    // The active node becomes the caret item through the normal selection handling, so the
    // list view shows it again; without one the caret stays on the node it was on.
    QTreeWidgetItem* select = state.hasActive ? state.active : ItemForNode(caret);
    if (state.hasActive || select) {
      mRebuilding = false;
      setCurrentItem(select);
      mRebuilding = true;
    }
  }
  mRebuilding = false;
  if (mList) mList->SetRedraw(true);
  setUpdatesEnabled(true);
  executeDelayedItemsLayout();
  verticalScrollBar()->setValue(scroll);
}

void CVelmoTreeView::RefreshNode(CNode* node) {
  if (!node) return;
  if (QTreeWidgetItem* item = ItemForNode(node)) item->setText(0, QString::fromStdString(node->GetName()));
  if (mList) mList->RefreshNode(node);
}

void CVelmoTreeView::RemoveNode(CNode* node) {
  if (!node) return;
  NodeMimeData::ForgetNode(node);
  if (QTreeWidgetItem* item = ItemForNode(node)) {
    const bool old = mRemoving;
    mRemoving = true;
    bool caretInside = false;
    for (QTreeWidgetItem* c = currentItem(); c; c = c->parent())
      if (c == item) caretInside = true;
    PurgeItem(item);
    if (caretInside) setCurrentItem(nullptr);
    delete item;
    mRemoving = old;
  }
  if (mPreviousNode == node) mPreviousNode = nullptr;
  if (mDragDevice == node) mDragDevice = nullptr;
  if (mList) mList->RemoveNode(node);
}

void CVelmoTreeView::SelectNode(CNode* node) {
  if (!node || !ItemForNode(node)) return;
  if (node->CanExpand() && !node->IsExpanded()) node->Expand(1);
  // Expand may have changed the tree: look the node up again.
  QTreeWidgetItem* item = ItemForNode(node);
  if (!item) return;
  node->SetActiveNode(1);
  setCurrentItem(item);
  // The caret item is made visible: its collapsed parents open (and are told so).
  if (ItemForNode(node) == item) scrollToItem(item);
  setFocus(Qt::OtherFocusReason);
}

QWidget* CVelmoTreeView::EditNodeLabel(CNode* node) {
  QTreeWidgetItem* item = ItemForNode(node);
  if (!item) return nullptr;
  scrollToItem(item);
  // Asked again while its name is being typed (F2 once more): the open field keeps what was
  // typed and takes the keyboard.
  if (QWidget* open = mDelegate->OpenEditor(indexFromItem(item, 0))) {
    open->setFocus();
    return open;
  }
  editItem(item, 0);
  return mDelegate->LastEditor();
}

void CVelmoTreeView::EditSelectedLabel() {
  CNode* node = SelectedNode();
  if (node && node->CanRename()) EditNodeLabel(node);
}

bool CVelmoTreeView::HasKeyboardFocus() const {
  const QWidget* f = QApplication::focusWidget();
  return f && (f == this || isAncestorOf(f));
}

bool CVelmoTreeView::UndoOnAltBackspace(QObject* editor, QEvent* event) {
  auto* edit = qobject_cast<QLineEdit*>(editor);
  if (!edit || !event || event->type() != QEvent::KeyPress) return false;
  const auto* key = static_cast<QKeyEvent*>(event);
  if (key->key() != Qt::Key_Backspace || (key->modifiers() & ~Qt::KeypadModifier) != Qt::AltModifier) return false;
  edit->undo();
  return true;
}

void CVelmoTreeView::GoUp() {
  CNode* node = SelectedNode();
  if (node && node->GetParent()) SelectNode(node->GetParent());
}

bool CVelmoTreeView::CanGoUp() const {
  CNode* node = SelectedNode();
  return node && node->GetParent();
}

void CVelmoTreeView::GoBack() {
  if (mPreviousNode) SelectNode(mPreviousNode);
}

// A previous node that is selected again (the hub, once the unit chosen after it went away)
// leads nowhere.
bool CVelmoTreeView::CanGoBack() const { return mPreviousNode && mPreviousNode != SelectedNode(); }

// ---------------------------------------------------------------------------------------------
// Notifications of the control

void CVelmoTreeView::OnCurrentItemChanged(QTreeWidgetItem* current, QTreeWidgetItem* previous) {
  if (mRebuilding || mRemoving) return;
  CNode* oldNode = NodeForItem(previous);
  CNode* newNode = NodeForItem(current);
  // Back remembers the last node that really was selected before this one.
  if (oldNode && oldNode != newNode) mPreviousNode = oldNode;
  if (oldNode) oldNode->SetSelected(0);
  if (!current) return;
  if (!newNode) {
    Log("Invalid pointer to node in tree");
    return;
  }
  newNode->SetSelected(1);
  newNode->SetActiveNode(1);
  if (mList && ItemForNode(newNode) == current) mList->ShowNode(newNode);
}

void CVelmoTreeView::OnItemExpansion(QTreeWidgetItem* item, bool expanded) {
  if (mRebuilding || mRemoving || mClickExpanding) return;
  CNode* node = NodeForItem(item);
  if (!node) return;
  // The next rebuild opens what the node's folder-open state says: an item opened from the
  // keyboard (or as the parent of an item scrolled to) must stay open through it, as one opened
  // with its button does.
  node->SetFolderOpen(expanded ? 1 : 0);
  if (node->IsFolder()) return;
  node->Expand(expanded ? 1 : 0);
}

void CVelmoTreeView::OnRenameCommitted(const QModelIndex& index, const QString& text) {
  CNode* node = NodeForIndex(index);
  if (!node || !node->CanRename()) return;
  // A name that shows nothing is refused: the item keeps its name.
  if (!CItemNameValidator::IsUsable(text.toStdString())) return;
  node->Rename(text.toStdString());
}

bool CVelmoTreeView::HitsLabel(const QTreeWidgetItem* item, const QPoint& pos) const {
  if (!item) return false;
  const QRect r = visualItemRect(item);
  const int right = r.left() + iconSize().width() + 12 + fontMetrics().horizontalAdvance(item->text(0));
  return pos.x() >= r.left() && pos.x() <= right && pos.y() >= r.top() && pos.y() <= r.bottom();
}

void CVelmoTreeView::mousePressEvent(QMouseEvent* e) {
  if (e->button() == Qt::RightButton) {
    e->accept();  // the context menu event follows; the selection stays where it is
    return;
  }
  if (mRebuilding || e->button() != Qt::LeftButton) {
    QTreeWidget::mousePressEvent(e);
    return;
  }
  const QPoint pos = e->position().toPoint();
  QTreeWidgetItem* item = itemAt(pos);
  // Taken before the folder paths below select the item themselves, which would make the
  // release count as a second click on a selected item and start a rename.
  mPressedUnselected = item && !item->isSelected();
  CNode* node = NodeForItem(item);
  if (!node) {
    QTreeWidget::mousePressEvent(e);
    return;
  }
  const QRect r = visualItemRect(item);
  const bool onButton = pos.x() < r.left() && pos.x() >= r.left() - indentation() &&
                        (item->childCount() > 0 || item->childIndicatorPolicy() == QTreeWidgetItem::ShowIndicator);
  if (onButton) {
    // The folder-open state follows the way the item goes, from what the tree shows: the next
    // rebuild opens exactly what the user sees open.
    node->SetFolderOpen(item->isExpanded() ? 0 : 1);
    node->SetActiveNode(1);
    setCurrentItem(item);
    if (node->IsFolder()) {
      QTreeWidget::mousePressEvent(e);
      return;
    }
    // The node is told the way its item goes: a node that was expanded by its parent while
    // its item stayed closed (a device's Memory) must hear "open" when the user opens it,
    // or its expanded state ends up the reverse of what the tree shows.
    const uchar consumed = node->Expand(item->isExpanded() ? 0 : 1);
    if (!consumed) {
      if (QTreeWidgetItem* again = ItemForNode(node)) {
        mClickExpanding = true;
        again->setExpanded(!again->isExpanded());
        mClickExpanding = false;
      }
    }
    e->accept();
    return;
  }
  if (HitsLabel(item, pos) && node->IsFolder()) {
    // A click on the label opens the folder. It never closes one (the control does not close
    // an item for a click on its label, only its button does): a folder shown open stays open
    // through the next rebuild, such as the one after a drop.
    node->SetFolderOpen(1);
    node->SetActiveNode(1);
    setCurrentItem(item);
    if (node->Expand(1)) {
      e->accept();
      return;
    }
    if (!ItemForNode(node)) return;  // the node went away meanwhile
  }
  QTreeWidget::mousePressEvent(e);
}

// A rename starts from a click on the item that was already selected, never from the click
// that selects it.
bool CVelmoTreeView::edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) {
  if (trigger == QAbstractItemView::SelectedClicked && mPressedUnselected) return false;
  return QTreeWidget::edit(index, trigger, event);
}

void CVelmoTreeView::mouseDoubleClickEvent(QMouseEvent* e) {
  // The first click of a double click on a selected item has armed a delayed rename: the
  // double click cancels it (an edit request for a trigger the tree does not take).
  edit(indexAt(e->position().toPoint()), QAbstractItemView::DoubleClicked, e);
  // Only the left button opens an item: two quick presses of the middle, back or forward
  // button ran the item's default command (opened its editor).
  if (e->button() != Qt::LeftButton) return e->accept();
  QTreeWidgetItem* item = itemAt(e->position().toPoint());
  if (CNode* node = NodeForItem(item)) {
    const short def = node->GetDefaultMenuItem();
    if (def != -1) {
      node->OnMenuCommand(static_cast<unsigned short>(def));
      e->accept();
      return;
    }
  }
  QTreeWidget::mouseDoubleClickEvent(e);
}

void CVelmoTreeView::contextMenuEvent(QContextMenuEvent* e) {
  if (e->reason() == QContextMenuEvent::Keyboard) {
    ShowCaretMenu();
    return;
  }
  QTreeWidgetItem* item = itemAt(e->pos());
  CNode* node = NodeForItem(item);
  if (!node) return;
  node->ClearSelectedSiblings();
  if (mList) mList->SyncSelection(nullptr);
  RunNodeMenu(node, e->globalPos(), this);
}

void CVelmoTreeView::ShowCaretMenu() {
  QTreeWidgetItem* item = currentItem();
  CNode* node = NodeForItem(item);
  if (!node) return;
  const QRect r = visualItemRect(item);
  const int right = r.left() + iconSize().width() + 12 + fontMetrics().horizontalAdvance(item->text(0));
  RunNodeMenu(node, viewport()->mapToGlobal(QPoint(right, r.top())), this);
}

void CVelmoTreeView::keyPressEvent(QKeyEvent* e) {
  if (e->key() == Qt::Key_Menu || (e->key() == Qt::Key_F10 && (e->modifiers() & Qt::ShiftModifier))) {
    ShowCaretMenu();
    e->accept();
    return;
  }
  QTreeWidget::keyPressEvent(e);
}

// ---------------------------------------------------------------------------------------------
// Node menus

std::function<QAction*(QMenu&, const QPoint&)>& CVelmoTreeView::MenuExecHook() {
  static std::function<QAction*(QMenu&, const QPoint&)> hook = [](QMenu& menu, const QPoint& pos) {
    return menu.exec(pos);
  };
  return hook;
}

void CVelmoTreeView::FillNodeMenu(CNode* node, QMenu& menu) {
  if (!node) return;
  // A node's menu ends at its first empty text; the bound only guards against a node that
  // never ends it.
  for (unsigned short i = 0; i < 1000; ++i) {
    const std::string text = node->GetMenuItemText(i);
    if (text.empty()) break;
    if (text == "-") {
      menu.addSeparator();
      continue;
    }
    const unsigned short flags = node->GetMenuItemFlags(i, 0);
    QAction* a = menu.addAction(QString::fromStdString(text));
    a->setData(kMenuBase + i);
    a->setEnabled(flags & 2);
    if (flags & 1) {
      a->setCheckable(true);
      a->setChecked(true);
    }
  }
}

void CVelmoTreeView::RunNodeMenu(CNode* node, const QPoint& globalPos, QWidget* parent) {
  if (!node) return;
  QMenu menu(parent);
  FillNodeMenu(node, menu);
  if (menu.isEmpty()) return;
  QAction* chosen = MenuExecHook() ? MenuExecHook()(menu, globalPos) : nullptr;
  if (!chosen || !chosen->isEnabled()) return;
  const int command = chosen->data().toInt();
  if (command >= kMenuBase) node->OnMenuCommand(static_cast<unsigned short>(command - kMenuBase));
}

// ---------------------------------------------------------------------------------------------
// Dragging out of the tree

QPixmap CVelmoTreeView::ItemPixmap(const QTreeWidgetItem* item) const {
  const QString text = item->text(0);
  const QFontMetrics fm(font());
  QPixmap pm(16 + 4 + fm.horizontalAdvance(text) + 4, std::max(16, fm.height()));
  pm.fill(Qt::transparent);
  QPainter p(&pm);
  p.setOpacity(0.7);
  item->icon(0).paint(&p, QRect(0, (pm.height() - 16) / 2, 16, 16));
  p.setPen(palette().color(QPalette::Text));
  p.drawText(QRect(20, 0, pm.width() - 20, pm.height()), Qt::AlignVCenter | Qt::AlignLeft, text);
  return pm;
}

std::function<Qt::DropAction(QDrag&)>& CVelmoTreeView::DragExecHook() {
  static std::function<Qt::DropAction(QDrag&)> hook = [](QDrag& drag) {
    return drag.exec(Qt::CopyAction | Qt::MoveAction, Qt::CopyAction);
  };
  return hook;
}

void CVelmoTreeView::startDrag(Qt::DropActions) {
  QTreeWidgetItem* item = currentItem();
  CNode* node = NodeForItem(item);
  if (!node) return;
  Log("Start drag\n");
  mDragDevice = node->GetDeviceNode();
  const bool files = node->CanUpload() || (node->CanUploadDir() && node->GetChild());
  auto* data = new NodeMimeData({node}, files, this);
  QPointer<CVelmoTreeView> self(this);
  QDrag* drag = new QDrag(this);
  drag->setMimeData(data);
  drag->setPixmap(ItemPixmap(item));
  drag->setHotSpot(QPoint(-8, 8));
  if (auto& run = DragExecHook()) run(*drag);
  Log("End drag\n");
  if (!self) return;
  mDragDevice = nullptr;
}

// ---------------------------------------------------------------------------------------------
// Drops

std::vector<CNode*> CVelmoTreeView::LiveDraggedNodes(const QMimeData* mime) const {
  const NodeMimeData* data = NodeMimeData::FromMime(mime);
  if (!data) return {};
  return data->LiveNodes(mHub);
}

bool CVelmoTreeView::AcceptsNodes(CNode* target, const std::vector<CNode*>& nodes) {
  if (!target) return false;
  for (CNode* n : nodes)
    if (n && target->CanAcceptNodeDrop(n, eDropOnBrowser)) return true;
  return false;
}

std::vector<uint32_t> CVelmoTreeView::DropTypeCodes(const QMimeData* mime, QStringList* files) {
  std::vector<uint32_t> codes;
  if (!mime) return codes;
  if (const NodeMimeData* data = NodeMimeData::FromMime(mime)) {
    // The files of a node drag do not exist before the drop: judge them by their planned names.
    if (data->OffersFiles()) codes = data->PlannedTypeCodes();
    return codes;
  }
  // The paths keep every byte of their names (see PathString): a name that is not UTF-8 is
  // loaded as it is on disk.
  for (const std::string& bytes : velmo::ReadDroppedUrls(mime).local) {
    const QString path = velmo::PathString(bytes);
    if (files) files->append(path);
    codes.push_back(NodeMimeData::TypeCodeOfPath(path));
  }
  return codes;
}

CNode* CVelmoTreeView::TargetForFiles(CNode* target, const std::vector<uint32_t>& codes) {
  for (uint32_t code : codes)
    for (CNode* n = target; n; n = n->GetParent())
      if (n->CanAcceptDropType(code)) return n;
  return nullptr;
}

CNode* CVelmoTreeView::DropTargetAt(const QPoint& pos, QTreeWidgetItem** itemOut) const {
  QTreeWidgetItem* item = itemAt(pos);
  if (itemOut) *itemOut = nullptr;
  if (!item || !HitsLabel(item, pos)) return nullptr;
  CNode* node = NodeForItem(item);
  if (node && itemOut) *itemOut = item;
  return node;
}

Qt::DropAction CVelmoTreeView::EvaluateDrop(CNode* target, const QMimeData* mime, Qt::KeyboardModifiers mods) const {
  if (!target || !mime) return Qt::IgnoreAction;
  const Qt::DropAction effect = (mods & Qt::ControlModifier) ? Qt::MoveAction : Qt::CopyAction;
  if (NodeMimeData::FromMime(mime) && AcceptsNodes(target, LiveDraggedNodes(mime))) return effect;
  if (target->GetDeviceNode() == mDragDevice) return Qt::IgnoreAction;
  const std::vector<uint32_t> codes = DropTypeCodes(mime);
  if (!codes.empty() && TargetForFiles(target, codes)) return effect;
  return Qt::IgnoreAction;
}

void CVelmoTreeView::SetDropHighlight(QTreeWidgetItem* item) {
  const QModelIndex index = item ? indexFromItem(item) : QModelIndex();
  if (QPersistentModelIndex(index) == mDropHighlight) return;
  const QPersistentModelIndex old = mDropHighlight;
  mDropHighlight = index;
  if (old.isValid()) viewport()->update(visualRect(old));
  if (index.isValid()) viewport()->update(visualRect(index));
}

void CVelmoTreeView::dragEnterEvent(QDragEnterEvent* e) {
  // Every drag may come over a node that takes it; the verdict is given per position.
  e->acceptProposedAction();
  dragMoveEvent(e);
  e->accept();
}

void CVelmoTreeView::dragMoveEvent(QDragMoveEvent* e) {
  const QPoint pos = e->position().toPoint();
  const QPoint global = viewport()->mapToGlobal(pos);
  if ((e->buttons() & Qt::LeftButton) &&
      ScrollZoneDistance(viewport()->rect().translated(viewport()->mapToGlobal(QPoint(0, 0))), global) > 0)
    RestartScrollTimer(global);
  QTreeWidgetItem* item = nullptr;
  CNode* target = DropTargetAt(pos, &item);
  const Qt::DropAction action = EvaluateDrop(target, e->mimeData(), e->modifiers());
  if (action == Qt::IgnoreAction) {
    SetDropHighlight(nullptr);
    e->ignore();
    return;
  }
  SetDropHighlight(item);
  e->setDropAction(action);
  e->accept();
}

void CVelmoTreeView::dragLeaveEvent(QDragLeaveEvent* e) {
  SetDropHighlight(nullptr);
  e->accept();
}

void CVelmoTreeView::dropEvent(QDropEvent* e) {
  SetDropHighlight(nullptr);
  const QPoint pos = e->position().toPoint();
  CNode* target = DropTargetAt(pos, nullptr);
  if (!target) {
    e->ignore();
    return;
  }
  const uint32_t effect = (e->modifiers() & Qt::ControlModifier) ? 2 : 1;
  const QMimeData* mime = e->mimeData();
  const NodeMimeData* nodes = NodeMimeData::FromMime(mime);
  const std::vector<CNode*> live = LiveDraggedNodes(mime);
  if (nodes && !live.empty() && target->GetDeviceNode() == mDragDevice) {
    PendingNodeDrop drop{live, target, effect};
    emit NodeDropped(drop);
  } else {
    const QStringList files = DroppedFiles(mime);
    if (!files.isEmpty()) {
      PendingFileDrop drop{files, target, effect, NotLocalEntries(mime)};
      emit FileDropped(drop);
    }
  }
  e->setDropAction(effect == 2 ? Qt::MoveAction : Qt::CopyAction);
  e->accept();
}

QStringList CVelmoTreeView::NotLocalEntries(const QMimeData* mime) {
  if (!mime || NodeMimeData::FromMime(mime)) return {};
  return velmo::ReadDroppedUrls(mime).notLocal;
}

QStringList CVelmoTreeView::DroppedFiles(const QMimeData* mime) {
  QStringList files;
  const NodeMimeData* nodes = NodeMimeData::FromMime(mime);
  if (!nodes) {
    DropTypeCodes(mime, &files);
  } else if (nodes->OffersFiles()) {
    const_cast<NodeMimeData*>(nodes)->MarkDropped();
    for (const QUrl& u : mime->urls())
      if (u.isLocalFile()) files << u.toLocalFile();
  }
  return files;
}

// ---------------------------------------------------------------------------------------------
// Scrolling while dragging

int CVelmoTreeView::ScrollZoneDistance(const QRect& zone, const QPoint& p, bool* bottom) {
  if (bottom) *bottom = false;
  const int top = zone.top();
  const int bot = zone.top() + zone.height();  // the rectangle's bottom edge
  if (p.y() > bot - kScrollMargin) {
    if (bottom) *bottom = true;
    return p.y() - (bot - kScrollMargin);
  }
  if (p.x() >= zone.left() && p.x() <= zone.right() && p.y() >= top && p.y() < top + kScrollMargin)
    return top + kScrollMargin - p.y();
  return 0;
}

int CVelmoTreeView::ScrollInterval(int distance) { return std::clamp(1000 - 15 * distance, 20, 120); }

void CVelmoTreeView::RestartScrollTimer(const QPoint& globalPos) {
  mScrollZone = viewport()->rect().translated(viewport()->mapToGlobal(QPoint(0, 0)));
  const int d = ScrollZoneDistance(mScrollZone, globalPos);
  mScrollTimer.start(ScrollInterval(d));
}

void CVelmoTreeView::ScrollTimerTick() {
  AutoScrollTick(QCursor::pos(), QGuiApplication::mouseButtons() & Qt::LeftButton);
}

void CVelmoTreeView::AutoScrollTick(const QPoint& globalPos, bool leftButton) {
  bool bottom = false;
  const int d = leftButton ? ScrollZoneDistance(mScrollZone, globalPos, &bottom) : 0;
  if (d <= 0) {
    mScrollTimer.stop();
    return;
  }
  QScrollBar* bar = verticalScrollBar();
  if (bottom ? bar->value() < bar->maximum() : bar->value() > bar->minimum())
    bar->triggerAction(bottom ? QAbstractSlider::SliderSingleStepAdd : QAbstractSlider::SliderSingleStepSub);
  RestartScrollTimer(globalPos);
}
