#include "app/CNodeFinder.h"

#include <QApplication>
#include <QDrag>
#include <QGridLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QToolButton>
#include <algorithm>
#include <cmath>
#include <functional>
#include <utility>
#include <vector>

#include "app/CHubListView.h"
#include "app/CImageCombo.h"
#include "framework/CItemNameValidator.h"
#include "framework/CNode.h"
#include "app/CVelmoTreeView.h"
#include "app/CVelmoTreeViewIconCache.h"
#include "app/CVelmoTreeViewMimeData.h"
#include "platform/DrawTypes.h"

namespace {

constexpr int kNodeRole = Qt::UserRole + 1;

// The pin of the window: a drawn needle, upright while pinned. The needle is dark grey on a light
// button; on a dark one it takes the button's text colour, as dark grey would vanish there.
QIcon PinIcon(bool pinned, const QPalette& palette) {
  QPixmap pm(16, 16);
  pm.fill(Qt::transparent);
  QPainter p(&pm);
  p.setRenderHint(QPainter::Antialiasing);
  const bool dark = velmo::IsDarkGround(palette.color(QPalette::Active, QPalette::Button));
  p.setPen(QPen(dark ? palette.color(QPalette::Active, QPalette::ButtonText) : QColor(60, 60, 60), 1.5));
  if (pinned) {
    p.drawLine(8, 7, 8, 15);
    p.setBrush(QColor(200, 40, 40));
    p.drawEllipse(QRectF(4.5, 1.5, 7, 7));
  } else {
    p.drawLine(1, 8, 9, 8);
    p.setBrush(QColor(200, 40, 40));
    p.drawEllipse(QRectF(8.5, 4.5, 7, 7));
  }
  return QIcon(pm);
}

// Renaming a result in place: the field takes what the unit keeps of the node's name.
class CNodeFinderNameDelegate : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;
  QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    QWidget* editor = QStyledItemDelegate::createEditor(parent, option, index);
    CItemNameValidator::ApplyFor(qobject_cast<QLineEdit*>(editor),
                                 static_cast<CNode*>(index.data(kNodeRole).value<void*>()));
    return editor;
  }
  void setEditorData(QWidget* editor, const QModelIndex& index) const override {
    if (auto* edit = qobject_cast<QLineEdit*>(editor))
      return CItemNameValidator::ShowName(edit, index.data(Qt::EditRole).toString());
    QStyledItemDelegate::setEditorData(editor, index);
  }
  // Enter on a name that shows nothing keeps the field open and says why.
  bool eventFilter(QObject* editor, QEvent* event) override {
    return CVelmoTreeView::UndoOnAltBackspace(editor, event) || CItemNameValidator::HoldUnusableName(editor, event) ||
           QStyledItemDelegate::eventFilter(editor, event);
  }
};

// The results take the keyboard as the browser's list does: the first arrow key selects the
// first result.
class CNodeFinderResults : public QTreeWidget {
 public:
  using QTreeWidget::QTreeWidget;

 protected:
  void focusInEvent(QFocusEvent* e) override {
    QTreeWidget::focusInEvent(e);
    CHubListView::ForgetUnselectedCurrent(this, e->reason());
  }
};

// The result columns' widths in the desktop's usual font.
constexpr int kItemWidth = 124, kPathWidth = 400;

// How much wider than their usual widths the result columns open: the item column holds a usual
// name whole beside its picture in the usual font; a larger font widens both columns alike
// until it holds that name again.
double ColumnScale(const QTreeWidget* results) {
  const QStyle* style = results->style();
  const int picture = style->pixelMetric(QStyle::PM_SmallIconSize, nullptr, results);
  // The row's margins: around the picture and around the text.
  const int margins = 4 * (style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, results) + 1);
  const int needed = picture + margins + results->fontMetrics().horizontalAdvance(QStringLiteral("Grand Piano 12"));
  return std::max(1.0, needed / static_cast<double>(kItemWidth));
}

}  // namespace

CNodeFinder::CNodeFinder(QWidget* owner) : QWidget(owner, Qt::Window) {
  setObjectName("NodeFinder");
  setWindowTitle("Velmo Search");
  auto* grid = new QGridLayout(this);
  mCombo = new CImageCombo(this);
  mEdit = new QLineEdit(this);
  mFind = new QPushButton("Find", this);
  mPin = new QToolButton(this);
  mPin->setCheckable(true);
  mPin->setIcon(PinIcon(false, palette()));
  mPin->setToolTip("Keep above other windows");
  mPin->setAccessibleName(mPin->toolTip());  // a screen reader would read an unnamed check box
  mResults = new CNodeFinderResults(this);
  mResults->setColumnCount(2);
  mResults->setHeaderLabels({"Item", "Path"});
  const double wider = ColumnScale(mResults);
  mResults->setColumnWidth(0, static_cast<int>(std::lround(kItemWidth * wider)));
  mResults->setColumnWidth(1, static_cast<int>(std::lround(kPathWidth * wider)));
  mResults->setRootIsDecorated(false);
  mResults->setSelectionMode(QAbstractItemView::ExtendedSelection);
  mResults->setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::SelectedClicked);
  mResults->setItemDelegateForColumn(0, new CNodeFinderNameDelegate(mResults));
  mResults->setSortingEnabled(false);
  mResults->setContextMenuPolicy(Qt::CustomContextMenu);
  mResults->viewport()->installEventFilter(this);
  mResults->installEventFilter(this);
  // Each field is named by its label, for a screen reader too.
  auto* folderLabel = new QLabel("In Folder", this);
  folderLabel->setBuddy(mCombo);
  auto* findLabel = new QLabel("Find What", this);
  findLabel->setBuddy(mEdit);
  grid->addWidget(folderLabel, 0, 0);
  grid->addWidget(mCombo, 0, 1, 1, 2);
  grid->addWidget(mPin, 0, 3);
  grid->addWidget(findLabel, 1, 0);
  grid->addWidget(mEdit, 1, 1);
  grid->addWidget(mFind, 1, 2, 1, 2);
  grid->addWidget(mResults, 2, 0, 1, 4);
  grid->setColumnStretch(1, 1);
  // 188 by 217 dialog units, wider by what the item column gained (as far as the screen has room).
  QSize size(376 + mResults->columnWidth(0) - kItemWidth, 434);
  if (const QScreen* s = screen()) size = size.boundedTo(s->availableGeometry().size()).expandedTo(QSize(376, 434));
  resize(size);

  connect(mFind, &QPushButton::clicked, this, [this] {
    SetFindText(mEdit->text());
    RunSearch();
  });
  connect(mEdit, &QLineEdit::returnPressed, mFind, &QPushButton::click);
  connect(mCombo, qOverload<int>(&QComboBox::activated), this, &CNodeFinder::OnFolderChosen);
  connect(mPin, &QToolButton::toggled, this, &CNodeFinder::SetPinned);
  connect(mResults, &QTreeWidget::itemSelectionChanged, this, &CNodeFinder::OnSelectionChanged);
  connect(mResults, &QTreeWidget::itemChanged, this, &CNodeFinder::OnItemChanged);
  connect(mResults, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem* item) {
    CNode* node = NodeOf(item);
    if (!node) return;
    const short def = node->GetDefaultMenuItem();
    if (def != -1) node->OnMenuCommand(static_cast<unsigned short>(def));
  });
  connect(mResults, &QWidget::customContextMenuRequested, this, [this](const QPoint& pos) {
    CNode* node = NodeOf(mResults->itemAt(pos));
    if (node) CVelmoTreeView::RunNodeMenu(node, mResults->viewport()->mapToGlobal(pos), this);
  });
}

CNodeFinder::~CNodeFinder() = default;

std::string CNodeFinder::Upper(const std::string& s) {
  std::string out = s;
  for (char& c : out)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return out;
}

bool CNodeFinder::Before(CNode* a, CNode* b, const std::string& upperText) {
  if (a->GetNodeType() != b->GetNodeType()) return a->GetNodeType() < b->GetNodeType();
  return Upper(a->GetName()).find(upperText) < Upper(b->GetName()).find(upperText);
}

CNode* CNodeFinder::NodeOf(const QTreeWidgetItem* item) const {
  return item ? static_cast<CNode*>(item->data(0, kNodeRole).value<void*>()) : nullptr;
}

void CNodeFinder::Create(CNode* hub) {
  mHub = hub;
  mFolder = hub;
  mFolderPath = hub ? hub->GetNodePath() : std::string();
  FillFolders();
  RunSearch();
}

void CNodeFinder::Refresh() {
  if (!mHub) return;
  FillFolders();
  RunSearch();
}

void CNodeFinder::FillFolders() {
  mFilling = true;
  mCombo->clear();
  int current = -1;
  if (mHub) {
    // Tree order without recursion along the sibling chains: a node, its children, then its
    // following siblings.
    struct Item {
      CNode* node;
      int depth;
    };
    std::vector<Item> stack{{mHub, 0}};
    while (!stack.empty()) {
      Item it = stack.back();
      stack.pop_back();
      if (!it.node) continue;
      if (it.node->GetSibling() && it.node != mHub) stack.push_back({it.node->GetSibling(), it.depth});
      if (!it.node->GetParent() || it.node->CanExpand()) {
        mCombo->AddEntry(FolderEntry{it.node, it.depth});
        mCombo->setItemText(mCombo->count() - 1, CImageCombo::FieldText(it.node));
        if (it.node == mFolder) current = mCombo->count() - 1;
      }
      if (it.node->GetChild()) stack.push_back({it.node->GetChild(), it.depth + 1});
    }
  }
  mCombo->setCurrentIndex(current);
  mFilling = false;
}

void CNodeFinder::OnFolderChosen(int index) {
  const FolderEntry entry = mCombo->EntryAt(index);
  if (!entry.node) return;
  mFolder = entry.node;
  mFolderPath = entry.node->GetNodePath();
  entry.node->Expand(1);
  RunSearch();
}

void CNodeFinder::SetFindText(const QString& text) {
  if (mEdit->text() != text) mEdit->setText(text);
  mText = Upper(text.toStdString());
}

void CNodeFinder::SearchInNode(CNode* node) {
  if (!node) return;
  mFolder = node;
  mFolderPath = node->GetNodePath();
  if (!node->IsExpanded()) node->Expand(1);
  FillFolders();
  RunSearch(true);
}

void CNodeFinder::OnNodeDeleted(CNode* node) {
  if (!node) return;
  if (mAuditioning == node) mAuditioning = nullptr;
  for (int i = 0; i < mResults->topLevelItemCount(); ++i) {
    QTreeWidgetItem* item = mResults->topLevelItem(i);
    if (NodeOf(item) == node) item->setData(0, kNodeRole, QVariant::fromValue<void*>(nullptr));
  }
  for (int i = 0; i < mCombo->count(); ++i)
    if (mCombo->EntryAt(i).node == node) mCombo->setItemData(i, QVariant::fromValue(FolderEntry{}));
  if (node == mFolder) {
    mFolder = mHub;
    mFolderPath = mHub ? mHub->GetNodePath() : std::string();
    // The node is still in its parent's chain while it is being deleted: look again later.
    QMetaObject::invokeMethod(
        this, [this] { Refresh(); }, Qt::QueuedConnection);
  }
}

void CNodeFinder::RunSearch(bool evenHidden) {
  if (!mFolder || (!isVisible() && !evenHidden)) return;
  mSyncing = true;
  const int top = mResults->indexAt(QPoint(1, 1)).row();
  mResults->setUpdatesEnabled(false);
  mResults->clear();

  // Every node below the folder, a node's children before the node itself.
  std::vector<CNode*> found;
  std::function<void(CNode*)> visit = [&](CNode* first) {
    for (CNode* n = first; n; n = n->GetSibling()) {
      if (n->GetChild()) visit(n->GetChild());
      if (n != mHub && !n->CanExpand() && Upper(n->GetName()).find(mText) != std::string::npos) found.push_back(n);
    }
  };
  if (mFolder->GetChild()) visit(mFolder->GetChild());
  std::stable_sort(found.begin(), found.end(), [this](CNode* a, CNode* b) { return Before(a, b, mText); });

  CVelmoTreeViewIconCache::Instance().Prepare();
  for (CNode* node : found) {
    auto* item = new QTreeWidgetItem(mResults);
    item->setText(0, QString::fromStdString(node->GetName()));
    item->setText(1, QString::fromStdString(node->GetNodePath()));
    item->setData(0, kNodeRole, QVariant::fromValue<void*>(node));
    item->setIcon(0, ResultIcon(node));
    item->setFlags(item->flags() | Qt::ItemIsEditable);
  }
  SelectRowsOfSelectedNodes();
  mResults->setUpdatesEnabled(true);
  if (top > 0 && top < mResults->topLevelItemCount()) mResults->scrollToItem(mResults->topLevelItem(top));
  mSyncing = false;
}

QIcon CNodeFinder::ResultIcon(CNode* node) const {
  CVelmoTreeViewIconCache& icons = CVelmoTreeViewIconCache::Instance();
  int image = node->ShowSysIcon() ? icons.IndexForFileType(node->GetIconID(0)) : -1;
  // Without a desktop picture for its type a file shows its own picture.
  if (image < 0)
    image = icons.IndexForIcon(node->GetResourceModule(),
                               node->ShowSysIcon() ? node->CNode::GetIconID(0) : node->GetIconID(0));
  if (image < 0 && node->ShowSysIcon()) image = icons.IndexForPlainFile();
  return icons.Icon(image < 0 ? 0 : image);
}

void CNodeFinder::EndAudition() {
  CNode* node = std::exchange(mAuditioning, nullptr);
  if (!node) return;
  node->EndAudition();
  // Only the rows of the node get their picture back: searching again would make every row
  // anew and lose the keyboard's place in the results.
  for (int i = 0; i < mResults->topLevelItemCount(); ++i) {
    QTreeWidgetItem* item = mResults->topLevelItem(i);
    if (NodeOf(item) == node) item->setIcon(0, ResultIcon(node));
  }
}

std::vector<CNode*> CNodeFinder::Results() const {
  std::vector<CNode*> out;
  for (int i = 0; i < mResults->topLevelItemCount(); ++i) out.push_back(NodeOf(mResults->topLevelItem(i)));
  return out;
}

void CNodeFinder::OnSelectionChanged() {
  if (mSyncing) return;
  CNode* only = nullptr;
  int changed = 0;
  for (int i = 0; i < mResults->topLevelItemCount(); ++i) {
    QTreeWidgetItem* item = mResults->topLevelItem(i);
    CNode* node = NodeOf(item);
    if (!node || (node->IsSelected() != 0) == item->isSelected()) continue;
    node->SetSelected(item->isSelected() ? 1 : 0);
    only = node;
    ++changed;
  }
  // The list follows in one step when many rows changed (select all, a range): row by row it
  // would make a selection of as many pieces, each step slower than the one before.
  if (mList && changed) mList->SyncSelection(changed == 1 ? only : nullptr);
}

void CNodeFinder::SyncSelection(CNode* node) {
  if (!node) {
    mSyncing = true;
    SelectRowsOfSelectedNodes();
    mSyncing = false;
    return;
  }
  mSyncing = true;
  for (int i = 0; i < mResults->topLevelItemCount(); ++i) {
    QTreeWidgetItem* item = mResults->topLevelItem(i);
    if (NodeOf(item) == node) item->setSelected(node->IsSelected() != 0);
  }
  mSyncing = false;
}

void CNodeFinder::SelectRowsOfSelectedNodes() {
  // One selection of a range per run of rows, set at once: a row at a time, each change
  // compares the whole selection so far, which grows with the square of the rows.
  // A row whose node is gone keeps the state it had.
  const int count = mResults->topLevelItemCount();
  std::vector<char> on(static_cast<size_t>(count), 0);
  for (int i = 0; i < count; ++i) {
    QTreeWidgetItem* item = mResults->topLevelItem(i);
    CNode* n = NodeOf(item);
    on[static_cast<size_t>(i)] = n ? n->IsSelected() != 0 : item->isSelected();
  }
  const QItemSelection sel =
      CHubListView::RowRuns(mResults->model(), 0, [&on](int i) { return on[static_cast<size_t>(i)] != 0; });
  mResults->selectionModel()->select(sel, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

void CNodeFinder::OnItemChanged(QTreeWidgetItem* item, int column) {
  if (mSyncing || column != 0) return;
  CNode* node = NodeOf(item);
  if (!node) return;
  const std::string text = item->text(0).toStdString();
  // The row shows what the node says its name is, whatever the edit held.
  mSyncing = true;
  item->setText(0, QString::fromStdString(node->GetName()));
  mSyncing = false;
  // A name that shows nothing is refused: the item keeps its name.
  if (node->CanRename() && text != node->GetName() && CItemNameValidator::IsUsable(text)) node->Rename(text);
}

QWidget* CNodeFinder::EditNodeLabel(CNode* node) {
  if (!isEnabled()) return nullptr;
  for (QTreeWidgetItem* item : mResults->selectedItems()) {
    if (NodeOf(item) != node) continue;
    mResults->editItem(item, 0);
    return mResults->indexWidget(mResults->indexFromItem(item, 0));
  }
  return nullptr;
}

void CNodeFinder::SetPinned(bool pinned) {
  if (mPinned == pinned) return;
  mPinned = pinned;
  mPin->setChecked(pinned);
  mPin->setIcon(PinIcon(pinned, palette()));
  const bool shown = isVisible();
  setWindowFlag(Qt::WindowStaysOnTopHint, pinned);
  if (shown) show();
}

void CNodeFinder::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  // The desktop's colours changed: the pin is drawn again on its new ground.
  if (event->type() == QEvent::PaletteChange) mPin->setIcon(PinIcon(mPinned, palette()));
}

void CNodeFinder::keyPressEvent(QKeyEvent* event) {
  // Esc closes the window as it closes a dialog; a name being typed, or the open folder list,
  // takes its Esc first and the window stays.
  if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
    // A sample heard while Space is held stops with the window: its release would not come.
    EndAudition();
    hide();
    return;
  }
  if (event->key() == Qt::Key_Space && !event->isAutoRepeat() && !mAuditioning) {
    const auto selected = mResults->selectedItems();
    CNode* node = selected.isEmpty() ? nullptr : NodeOf(selected.first());
    if (node && node->CanAudition()) {
      mAuditioning = node;
      selected.first()->setIcon(0, CVelmoTreeViewIconCache::Instance().Icon(0));
      node->StartAudition();
    }
    return;
  }
  QWidget::keyPressEvent(event);
}

void CNodeFinder::keyReleaseEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Space && !event->isAutoRepeat() && mAuditioning) {
    EndAudition();
    return;
  }
  QWidget::keyReleaseEvent(event);
}

bool CNodeFinder::eventFilter(QObject* watched, QEvent* event) {
  if (watched == mResults || watched == mResults->viewport()) {
    if (event->type() == QEvent::MouseButtonPress) {
      mPressPos = static_cast<QMouseEvent*>(event)->position().toPoint();
    } else if (event->type() == QEvent::MouseMove) {
      auto* m = static_cast<QMouseEvent*>(event);
      if ((m->buttons() & Qt::LeftButton) &&
          (m->position().toPoint() - mPressPos).manhattanLength() >= QApplication::startDragDistance()) {
        StartDrag();
        return true;
      }
    } else if (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease) {
      auto* k = static_cast<QKeyEvent*>(event);
      if (k->key() == Qt::Key_Space) {
        event->type() == QEvent::KeyPress ? keyPressEvent(k) : keyReleaseEvent(k);
        return true;
      }
    }
  }
  return QWidget::eventFilter(watched, event);
}

void CNodeFinder::StartDrag() {
  std::vector<CNode*> nodes;
  for (int i = 0; i < mResults->topLevelItemCount(); ++i) {
    QTreeWidgetItem* item = mResults->topLevelItem(i);
    if (item->isSelected() && NodeOf(item)) nodes.push_back(NodeOf(item));
  }
  if (nodes.empty()) return;
  CNode* lead = nodes.back();
  auto* tree = mList ? mList->TreeView() : nullptr;
  if (tree) tree->SetDragDevice(lead->GetDeviceNode());
  auto* mime = new NodeMimeData(nodes, true, this);
  QPointer<QDrag> drag = new QDrag(this);
  drag->setMimeData(mime);
  drag->setHotSpot(QPoint(-8, 8));
  drag->exec(Qt::CopyAction | Qt::MoveAction, Qt::CopyAction);
  if (tree) tree->SetDragDevice(nullptr);
}
