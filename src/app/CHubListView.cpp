#include "app/CHubListView.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QDrag>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListView>
#include <QMimeData>
#include <QPainter>
#include <QScreen>
#include <QScrollBar>
#include <QStackedLayout>
#include <QStyledItemDelegate>
#include <QTreeView>
#include <QUrl>
#include <algorithm>
#include <limits>
#include <unordered_map>

#include "app/CHubListViewModel.h"
#include "framework/CItemNameValidator.h"
#include "framework/CNode.h"
#include "app/CPrompt.h"
#include "app/CVelmoTreeViewIconCache.h"
#include "app/CVelmoTreeViewMimeData.h"
#include "platform/DrawTypes.h"
#include "platform/Profile.h"
#include "platform/ResourceModule.h"

namespace {

bool gF1Held = false;

// Watches F1 for the whole program: auditioning by mouse works while F1 is held, whichever
// window has the keyboard.
class F1Watch : public QObject {
 public:
  bool eventFilter(QObject*, QEvent* e) override {
    if (e->type() == QEvent::KeyPress || e->type() == QEvent::KeyRelease) {
      auto* k = static_cast<QKeyEvent*>(e);
      if (k->key() == Qt::Key_F1 && !k->isAutoRepeat()) gF1Held = e->type() == QEvent::KeyPress;
    } else if (e->type() == QEvent::ApplicationDeactivate) {
      gF1Held = false;
    }
    return false;
  }
};

void EnsureF1Watch() {
  static F1Watch* watch = nullptr;
  if (!watch && qApp) {
    watch = new F1Watch;
    watch->setParent(qApp);
    qApp->installEventFilter(watch);
  }
}

QPixmap DrawStatePicture(int state) {
  QPixmap pm(16, 16);
  pm.fill(Qt::transparent);
  QPainter p(&pm);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(QColor(90, 90, 90), 1));
  p.setBrush(Qt::white);
  p.drawRect(QRectF(2.5, 2.5, 11, 11));
  const bool modified = state == 2 || state == 4;
  const bool tagged = state == 3 || state == 4;
  if (tagged) {
    p.setPen(QPen(QColor(20, 120, 40), 2));
    p.drawPolyline(QPolygonF({QPointF(4.5, 8), QPointF(7, 11), QPointF(12, 4.5)}));
  }
  if (modified) {
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(210, 40, 30));
    p.drawEllipse(QRectF(9.5, 9.5, 5, 5));
  }
  return pm;
}

// The faint lines between the details table's cells: light grey on the usual light ground. On a
// dark ground that grey would stand out brighter than the rows' text; there the lines take the
// same small step from the ground toward the text colour instead.
QColor GridLineColour(const QPalette& palette) {
  const QColor ground = palette.color(QPalette::Base);
  if (!velmo::IsDarkGround(ground)) return QColor(220, 220, 220);
  const QColor text = palette.color(QPalette::Text);
  const auto step = [](int from, int to) { return from + (to - from) * 35 / 255; };
  return QColor(step(ground.red(), text.red()), step(ground.green(), text.green()), step(ground.blue(), text.blue()));
}

}  // namespace

// Paints the state picture left of a row's icon and the grid lines of the details style.
class CHubListViewDelegate : public QStyledItemDelegate {
 public:
  // `table`: the delegate of the details table, whose rows are never large icons.
  CHubListViewDelegate(CHubListView* view, CHubListViewModel* model, bool table)
      : QStyledItemDelegate(view), mView(view), mModel(model), mTable(table) {}

  static QRect StateRect(const QRect& item, bool large) {
    if (large) return QRect(item.left(), item.top() + 18, 16, 16);
    return QRect(item.left(), item.top() + (item.height() - 16) / 2, 16, 16);
  }

  // The hidden table measures its rows too (on a new listing, while large icons are shown), and
  // keeps that one height for every row: it must measure its own rows.
  bool Large() const { return !mTable && mView->ViewStyle() == CHubListView::eStyleLargeIcons; }

  void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    QStyleOptionViewItem opt = option;
    if (index.column() == 0 && mModel->TagIcons()) {
      const int state = index.data(CHubListViewModel::kStateRole).toInt();
      if (state > 0) p->drawPixmap(StateRect(opt.rect, Large()), CHubListView::StatePicture(state));
      // Large icons stand centred above their label, clear of the state picture: the label
      // keeps the cell's whole width.
      if (!Large()) opt.rect.setLeft(opt.rect.left() + 16);
    }
    QStyledItemDelegate::paint(p, opt, index);
    if (mView->ViewStyle() == CHubListView::eStyleDetails) {
      p->save();
      p->setPen(GridLineColour(option.palette));
      p->drawLine(option.rect.bottomLeft(), option.rect.bottomRight());
      p->drawLine(option.rect.topRight(), option.rect.bottomRight());
      p->restore();
    }
  }

  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    // Every large icon gets the cell the view's grid gives it, whatever the first row's name
    // (the rows are of one size), so that labels wrap in it instead of being cut.
    if (Large()) return CHubListView::LargeIconCell(option.fontMetrics);
    QSize s = QStyledItemDelegate::sizeHint(option, index);
    if (mView->ViewStyle() != CHubListView::eStyleDetails) {
      // Small icons and the list are of one cell size too, taken from one row: the cell is made
      // wide enough for the longest name of the list (up to a unit's long name), not for that
      // row's own name, so that no label ends in "..." while there is room.
      const QString own = index.data(Qt::DisplayRole).toString();
      s.rwidth() +=
          CHubListView::SmallCellTextWidth(option.fontMetrics, mModel) - option.fontMetrics.horizontalAdvance(own);
    }
    if (index.column() == 0 && mModel->TagIcons()) s.rwidth() += 16;
    s.setHeight(std::max(s.height(), 18));
    return s;
  }

  QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    CNode* node = mModel->NodeAt(index.row());
    if (index.column() != 0 || !node || !node->CanRename()) return nullptr;
    QWidget* editor = QStyledItemDelegate::createEditor(parent, option, index);
    // The field takes what the unit keeps of a name.
    CItemNameValidator::ApplyFor(qobject_cast<QLineEdit*>(editor), node);
    mLastEditor = editor;
    return editor;
  }

  // A refresh of the row while its name is being typed (a unit's poll, a timer) must not put
  // the old name back into the editor: what the user typed is what Enter commits.
  void setEditorData(QWidget* editor, const QModelIndex& index) const override {
    auto* edit = qobject_cast<QLineEdit*>(editor);
    if (!edit) return QStyledItemDelegate::setEditorData(editor, index);
    if (!edit->isModified()) CItemNameValidator::ShowName(edit, index.data(Qt::EditRole).toString());
  }

  // Enter on a name that shows nothing keeps the field open and says why.
  bool eventFilter(QObject* editor, QEvent* event) override {
    return CVelmoTreeView::UndoOnAltBackspace(editor, event) || CItemNameValidator::HoldUnusableName(editor, event) ||
           QStyledItemDelegate::eventFilter(editor, event);
  }

  QWidget* LastEditor() const { return mLastEditor; }

 private:
  CHubListView* mView;
  CHubListViewModel* mModel;
  bool mTable;
  mutable QPointer<QWidget> mLastEditor;
};

// Both panes (the details table and the icon/list view) hand their input to the list view.
template <class Base>
class CHubListViewPane : public Base {
 public:
  explicit CHubListViewPane(CHubListView* owner) : Base(owner), mOwner(owner) {}

 protected:
  void mousePressEvent(QMouseEvent* e) override {
    if (!mOwner->PaneMousePress(this, e)) Base::mousePressEvent(e);
  }
  void mouseReleaseEvent(QMouseEvent* e) override {
    if (!mOwner->PaneMouseRelease(this, e)) Base::mouseReleaseEvent(e);
  }
  void mouseDoubleClickEvent(QMouseEvent* e) override {
    // The first click of a double click on a selected item has armed a delayed rename: the
    // double click cancels it (an edit request for a trigger the pane does not take).
    this->edit(this->indexAt(e->position().toPoint()), QAbstractItemView::DoubleClicked, e);
    if (!mOwner->PaneMouseDoubleClick(this, e)) Base::mouseDoubleClickEvent(e);
  }
  void mouseMoveEvent(QMouseEvent* e) override {
    mOwner->PaneMouseMove(this, e);
    if (!mOwner->AuditioningNode()) Base::mouseMoveEvent(e);
  }
  // While a name is edited in place, the keys the editor leaves (Enter, which commits the
  // name, and the release of Delete) come up to the pane: they are the editor's, and must not
  // open or delete the item.
  void keyPressEvent(QKeyEvent* e) override {
    if (this->state() == QAbstractItemView::EditingState && !this->hasFocus()) {
      Base::keyPressEvent(e);
      return;
    }
    if (!mOwner->PaneKeyPress(this, e)) Base::keyPressEvent(e);
  }
  void keyReleaseEvent(QKeyEvent* e) override {
    if (this->state() == QAbstractItemView::EditingState && !this->hasFocus()) {
      e->accept();
      return;
    }
    if (!mOwner->PaneKeyRelease(this, e)) Base::keyReleaseEvent(e);
  }
  void focusInEvent(QFocusEvent* e) override {
    Base::focusInEvent(e);
    CHubListView::ForgetUnselectedCurrent(this, e->reason());
  }
  void focusOutEvent(QFocusEvent* e) override {
    mOwner->PaneFocusOut(this);
    Base::focusOutEvent(e);
  }
  void contextMenuEvent(QContextMenuEvent* e) override {
    if (e->reason() == QContextMenuEvent::Keyboard) mOwner->ShowSelectionMenu();
    else mOwner->PaneContextMenu(this, e->pos(), e->globalPos());
  }
  void startDrag(Qt::DropActions) override { mOwner->PaneStartDrag(this); }
  void dragEnterEvent(QDragEnterEvent* e) override {
    e->acceptProposedAction();
    mOwner->PaneDragMove(this, e);
    e->accept();
  }
  void dragMoveEvent(QDragMoveEvent* e) override { mOwner->PaneDragMove(this, e); }
  void dragLeaveEvent(QDragLeaveEvent* e) override { e->accept(); }
  void dropEvent(QDropEvent* e) override { mOwner->PaneDrop(this, e); }

 private:
  CHubListView* mOwner;
};

// A list of nodes the view works through while calling into nodes: an entry becomes null as
// soon as its node is deleted, whatever the node's code does meanwhile.
struct CHubListView::Guard {
  Guard(CHubListView* v, std::vector<CNode*>& l) : view(v), list(l) { view->mGuards.push_back(&list); }
  ~Guard() {
    if (view) view->mGuards.erase(std::remove(view->mGuards.begin(), view->mGuards.end(), &list), view->mGuards.end());
  }
  QPointer<CHubListView> view;
  std::vector<CNode*>& list;
};

CHubListView::CHubListView(QWidget* parent) : QWidget(parent) {
  mModel = new CHubListViewModel(this);
  mModel->onRename = [this](int row, const QString& text) { OnRename(row, text); };
  // One selection for both panes, so that switching views keeps it.
  mSelection = new QItemSelectionModel(mModel, this);

  auto* icons = new CHubListViewPane<QListView>(this);
  icons->setUniformItemSizes(true);
  icons->setResizeMode(QListView::Adjust);
  icons->setMovement(QListView::Static);
  icons->setLayoutMode(QListView::Batched);
  icons->setBatchSize(500);
  mIcons = icons;
  SetUpPane(mIcons);
  connect(mSelection, &QItemSelectionModel::selectionChanged, this, &CHubListView::OnSelectionChanged);
  // The panes do not scroll by themselves (a drag over the list leaves it where it is), so the
  // row the keyboard moves to (End, Page Down, an arrow past the edge, a typed name) is brought
  // into view here: else it moves out of sight in a long list.
  connect(mSelection, &QItemSelectionModel::currentChanged, this, [this](const QModelIndex& current) {
    QAbstractItemView* pane = CurrentPane();
    if (current.isValid() && pane && pane->hasFocus()) pane->scrollTo(current);
  });

  mStack = new QStackedLayout(this);
  mStack->setContentsMargins(0, 0, 0, 0);
  mStack->addWidget(mIcons);
  SetViewStyle(eStyleLargeIcons);

  mAuditionTimer.setSingleShot(true);
  connect(&mAuditionTimer, &QTimer::timeout, this, [this] { mAuditionEnded = false; });
  EnsureF1Watch();
}

void CHubListView::SetUpPane(QAbstractItemView* pane) {
  pane->setModel(mModel);
  QItemSelectionModel* unused = pane->selectionModel();
  pane->setSelectionModel(mSelection);
  if (unused != mSelection) delete unused;
  // One delegate per pane: a delegate reports its editors to every view it serves.
  pane->setItemDelegate(new CHubListViewDelegate(this, mModel, qobject_cast<QTreeView*>(pane) != nullptr));
  pane->setSelectionMode(QAbstractItemView::ExtendedSelection);
  pane->setSelectionBehavior(QAbstractItemView::SelectRows);
  pane->setEditTriggers(QAbstractItemView::SelectedClicked | QAbstractItemView::EditKeyPressed);
  pane->setDragEnabled(true);
  pane->setAcceptDrops(true);
  pane->viewport()->setAcceptDrops(true);
  pane->setDropIndicatorShown(false);
  pane->setDragDropMode(QAbstractItemView::DragDrop);
  pane->setAutoScroll(false);
  pane->setMouseTracking(true);
  if (!mRedraw) pane->setUpdatesEnabled(false);
  SetRowTextColour(pane);
}

// The rows are written in black on the ground the desktop gives lists. A desktop whose lists
// are dark would leave black rows unreadable: there the rows keep the desktop's own text colour.
void CHubListView::SetRowTextColour(QAbstractItemView* pane) {
  pane->setPalette(QPalette());  // back to what the desktop gives this kind of widget
  const QColor ground = pane->palette().color(QPalette::Active, QPalette::Base);
  if (velmo::ContrastRatio(Qt::black, ground) < velmo::kReadableContrast) return;
  QPalette pal;  // sets nothing but the text colour
  pal.setColor(QPalette::Text, Qt::black);
  pane->setPalette(pal);
}

void CHubListView::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  if (event->type() != QEvent::PaletteChange) return;
  for (QAbstractItemView* pane : {static_cast<QAbstractItemView*>(mIcons), static_cast<QAbstractItemView*>(mDetails)})
    if (pane) SetRowTextColour(pane);
}

// The details table is made the first time it is shown: most starts never show it, and a
// table with its column headings costs a good share of the start.
QTreeView* CHubListView::Details() {
  if (mDetails) return mDetails;
  auto* details = new CHubListViewPane<QTreeView>(this);
  details->setRootIsDecorated(false);
  details->setItemsExpandable(false);
  details->setUniformRowHeights(true);
  details->setAllColumnsShowFocus(true);
  details->setSortingEnabled(false);
  details->header()->setSectionsClickable(false);  // no sorting by header
  details->header()->setStretchLastSection(false);
  details->header()->setDefaultAlignment(Qt::AlignRight | Qt::AlignVCenter);
  details->header()->viewport()->installEventFilter(this);
  mDetails = details;
  SetUpPane(mDetails);
  mStack->addWidget(mDetails);
  // Tab reaches the table where it reaches the icons: right after them (one of the two is hidden).
  QWidget::setTabOrder(mIcons, mDetails);
  ApplyColumnWidths();
  return mDetails;
}

CHubListView::~CHubListView() {
  for (auto* g : mGuards) std::fill(g->begin(), g->end(), nullptr);
  if (mAuditionByMouse && mAuditioning) QGuiApplication::restoreOverrideCursor();
  mAuditioning = nullptr;
  mAuditionByMouse = false;
  // The panes report focus changes to this view while they go: let them go while it exists.
  if (mDetails) mDetails->header()->viewport()->removeEventFilter(this);
  delete mIcons;
  delete mDetails;
  mIcons = nullptr;
  mDetails = nullptr;
}

std::function<bool(QWidget*, const QString&)>& CHubListView::ConfirmHook() {
  static std::function<bool(QWidget*, const QString&)> hook = [](QWidget* parent, const QString& text) {
    CPrompt::Request r;
    r.caption = "Velmo";
    r.text = text.toStdString();
    r.buttons = CPrompt::Buttons::YesNo;
    r.icon = CPrompt::Icon::Question;
    r.owner = parent;
    return CPrompt::Show(r) == CPrompt::kYes;
  };
  return hook;
}

void CHubListView::ForgetUnselectedCurrent(QAbstractItemView* view, Qt::FocusReason reason) {
  // The view makes its first row current on the way in without selecting it: the first arrow
  // key would then skip that row, and a lone row could not be selected at all.
  QItemSelectionModel* selection = view->selectionModel();
  if (reason == Qt::MouseFocusReason || !selection || selection->hasSelection()) return;
  selection->setCurrentIndex(QModelIndex(), QItemSelectionModel::NoUpdate);
}

void CHubListView::SetF1Held(bool held) { gF1Held = held; }
bool CHubListView::F1Held() { return gF1Held; }

QPixmap CHubListView::StatePicture(int state) {
  static std::vector<QPixmap> pictures;
  if (pictures.empty()) {
    QImage strip;
    if (auto* m = CVelmoTreeViewIconCache::Instance().ProgramModule()) strip = m->Image(kStatePictures);
    for (int i = 0; i < 4; ++i) {
      QPixmap pm;
      if (!strip.isNull() && strip.width() >= 16 * (i + 1) && strip.height() >= 16) {
        QImage part = strip.copy(16 * i, 0, 16, 16).convertToFormat(QImage::Format_ARGB32);
        // Yellow (255, 255, 0) is the mask colour.
        for (int y = 0; y < 16; ++y)
          for (int x = 0; x < 16; ++x)
            if ((part.pixel(x, y) & 0xFFFFFF) == 0xFFFF00) part.setPixel(x, y, 0);
        pm = QPixmap::fromImage(part);
      } else {
        pm = DrawStatePicture(i + 1);
      }
      pictures.push_back(pm);
    }
  }
  if (state < 1 || state > 4) return {};
  return pictures[static_cast<size_t>(state - 1)];
}

int CHubListView::StateFor(CNode* node) {
  if (!node) return 1;
  return 1 + (node->IsModified() ? 1 : 0) + (node->IsTagged() ? 2 : 0);
}

// ---------------------------------------------------------------------------------------------
// Set-up and styles

void CHubListView::InitList() {
  mFirstColumnWidth = velmo::Profile::App().GetInt("options", "Column Width", 124);
  // A width wider than all the screens together (a damaged profile) would push every other
  // column out of reach, and dragging it back would take hundreds of drags. The stored value
  // stays: a desktop of more screens shows it again.
  const QScreen* screen = QGuiApplication::primaryScreen();
  const int widest = screen ? screen->virtualGeometry().width() : std::numeric_limits<int>::max();
  if (mFirstColumnWidth <= 0 || mFirstColumnWidth > widest) mFirstColumnWidth = 124;
  mModel->SetHeaders({QStringLiteral("Item")});
  mColumnWidths = {mFirstColumnWidth};
  ApplyColumnWidths();
  StatePicture(1);
}

QSize CHubListView::LargeIconCell(const QFontMetrics& fm) {
  // The 32-pixel icon, then up to three lines of label as wide as a file manager gives them.
  const int width = std::max(100, fm.averageCharWidth() * 14);
  return QSize(width, 32 + 6 + 3 * fm.lineSpacing() + 2);
}

int CHubListView::SmallCellTextWidth(const QFontMetrics& fm, const QAbstractItemModel* model) {
  // Room for a usual name ("Live Set 1", "Lead Synth") at the least; a longer name widens every
  // cell up to the width of a unit's longest names, past which a label is elided.
  const int least = fm.horizontalAdvance(QStringLiteral("Live Set 12"));
  const int most = fm.averageCharWidth() * 32;
  int width = least;
  const int rows = model ? model->rowCount() : 0;
  for (int row = 0; row < rows && width < most; ++row)
    width = std::max(width, fm.horizontalAdvance(model->index(row, 0).data(Qt::DisplayRole).toString()));
  return std::min(width, most) + 2;
}

QItemSelection CHubListView::RowRuns(const QAbstractItemModel* model, int lastColumn,
                                     const std::function<bool(int)>& selected) {
  QItemSelection sel;
  const int rows = model ? model->rowCount() : 0;
  for (int r = 0; r < rows; ++r) {
    if (!selected(r)) continue;
    int end = r;
    while (end + 1 < rows && selected(end + 1)) ++end;
    sel.select(model->index(r, 0), model->index(end, lastColumn));
    r = end;
  }
  return sel;
}

void CHubListView::SetViewStyle(int style) {
  const int view = style & 3;
  mViewStyle = view;
  // The column headings show only in the details view. While another view is shown they stay
  // hidden, so that the details pane's layout passes measure no headings: they would load a
  // bold font (the headings' measure) that nothing on screen needs.
  if (mDetails) mDetails->header()->setHidden(view != eStyleDetails);
  switch (view) {
    case eStyleDetails:
      Details()->header()->setHidden(false);
      mStack->setCurrentWidget(mDetails);
      mDetails->setIconSize(QSize(16, 16));
      break;
    case eStyleLargeIcons:
      mIcons->setViewMode(QListView::IconMode);
      mIcons->setIconSize(QSize(32, 32));
      mIcons->setFlow(QListView::LeftToRight);
      mIcons->setWrapping(true);
      mIcons->setWordWrap(true);
      mIcons->setTextElideMode(Qt::ElideRight);
      mIcons->setGridSize(LargeIconCell(mIcons->fontMetrics()) + QSize(4, 4));
      mIcons->setMovement(QListView::Static);
      mStack->setCurrentWidget(mIcons);
      break;
    case eStyleSmallIcons:
      mIcons->setViewMode(QListView::ListMode);
      mIcons->setIconSize(QSize(16, 16));
      mIcons->setFlow(QListView::LeftToRight);
      mIcons->setWrapping(true);
      mIcons->setWordWrap(false);
      mIcons->setGridSize(QSize());
      mStack->setCurrentWidget(mIcons);
      break;
    case eStyleList:
      mIcons->setViewMode(QListView::ListMode);
      mIcons->setIconSize(QSize(16, 16));
      mIcons->setFlow(QListView::TopToBottom);
      mIcons->setWrapping(true);
      mIcons->setWordWrap(false);
      mIcons->setGridSize(QSize());
      mStack->setCurrentWidget(mIcons);
      break;
  }
  mIcons->setSelectionMode(QAbstractItemView::ExtendedSelection);
  // Rows never move, yet they are dragged and take drops (a static list view turns both off).
  mIcons->setMovement(QListView::Static);
  mIcons->setDragDropMode(QAbstractItemView::DragDrop);
  mIcons->setDragEnabled(true);
  mIcons->setAcceptDrops(true);
  mIcons->viewport()->setAcceptDrops(true);
}

QFont CHubListView::ColumnFont() const {
  // The columns are measured in the item views' font, which both panes share, so that the
  // widths are the same whether the table was made yet or not.
  return mIcons->font();
}

QAbstractItemView* CHubListView::CurrentPane() const {
  return mViewStyle == eStyleDetails ? static_cast<QAbstractItemView*>(mDetails)
                                     : static_cast<QAbstractItemView*>(mIcons);
}

bool CHubListView::HasKeyboardFocus() const {
  const QWidget* f = QApplication::focusWidget();
  return f && (f == mIcons || mIcons->isAncestorOf(f) || (mDetails && (f == mDetails || mDetails->isAncestorOf(f))));
}

void CHubListView::SetRedraw(bool on) {
  mRedraw = on;
  if (mDetails) mDetails->setUpdatesEnabled(on);
  mIcons->setUpdatesEnabled(on);
}

// ---------------------------------------------------------------------------------------------
// Rows and columns

int CHubListView::RowCount() const { return mModel->Count(); }

int CHubListView::SelectedCount() const { return static_cast<int>(mSelection->selectedRows(0).size()); }

CNode* CHubListView::NodeAt(int row) const { return mModel->NodeAt(row); }

int CHubListView::StatePictureOf(int row) const {
  if (row < 0 || row >= mModel->Count() || !mModel->TagIcons()) return 0;
  return mModel->At(row).state;
}

int CHubListView::ImageOf(int row) const {
  if (row < 0 || row >= mModel->Count()) return -1;
  return mModel->At(row).image;
}

int CHubListView::CellMargin() const {
  // The room an item view keeps left and right of a cell's text (both panes have the one style).
  return 2 * (mIcons->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, mIcons) + 1);
}

int CHubListView::ColumnWidth(int column) const {
  if (column < 0 || column >= static_cast<int>(mColumnWidths.size())) return 0;
  return mColumnWidths[static_cast<size_t>(column)];
}

std::vector<CNode*> CHubListView::SelectedNodes() const {
  std::vector<int> rows;
  for (const QModelIndex& i : mSelection->selectedRows(0)) rows.push_back(i.row());
  std::sort(rows.begin(), rows.end());
  std::vector<CNode*> nodes;
  for (int r : rows)
    if (CNode* n = mModel->NodeAt(r)) nodes.push_back(n);
  return nodes;
}

int CHubListView::RowOfNode(CNode* node) const {
  if (!node) return -1;
  const uintptr_t idx = node->GetListItem();
  if (idx == CNode::kNoItem || idx >= static_cast<uintptr_t>(mModel->Count())) return -1;
  const int row = static_cast<int>(idx);
  return mModel->NodeAt(row) == node ? row : -1;
}

void CHubListView::ApplyColumnWidths() {
  if (!mDetails) return;  // the table takes the widths when it is made
  for (size_t i = 0; i < mColumnWidths.size(); ++i) {
    if (static_cast<int>(i) >= mModel->columnCount()) break;
    mDetails->header()->resizeSection(static_cast<int>(i), mColumnWidths[i]);
  }
}

void CHubListView::SetTitleFor(CNode* node) {
  QWidget* top = window();
  if (!top) return;
  QString title = QStringLiteral("Velmo");
  if (CNode* device = node ? node->GetDeviceNode() : nullptr) {
    title += "\\" + QString::fromStdString(device->GetName());
    if (device != node) title += "\\" + QString::fromStdString(node->GetName());
  }
  top->setWindowTitle(title);
}

void CHubListView::RetitleAfter(CNode* changed) {
  if (mShown && changed && (changed == mShown || changed == mShown->GetDeviceNode())) SetTitleFor(mShown);
}

void CHubListView::SetColumns(CNode* node) {
  const QFontMetrics fm(ColumnFont());
  QStringList headers;
  if (!node) {
    headers << QString();
    mColumnWidths.resize(1);
  } else {
    headers << QString::fromStdString(node->GetName());
    mColumnWidths.resize(1);
    for (unsigned short i = 1; i < 1000; ++i) {
      const std::string title = node->GetDataHeaders(static_cast<unsigned short>(i - 1));
      if (title.empty()) break;
      const QString t = QString::fromStdString(title);
      headers << t;
      mColumnWidths.push_back(fm.horizontalAdvance(t) + 12);
    }
  }
  if (mColumnWidths.empty()) mColumnWidths.push_back(mFirstColumnWidth);
  mColumnWidths[0] = mFirstColumnWidth;
  mModel->SetHeaders(headers);
  ApplyColumnWidths();
}

int CHubListView::RowImageFor(CNode* node) {
  auto& cache = CVelmoTreeViewIconCache::Instance();
  if (node->ShowSysIcon()) {
    const uint32_t code = node->GetIconID(1);
    const bool known = cache.FindFileType(code) >= 0;
    const int index = cache.IndexForFileType(code);
    if (index >= 0) {
      if (!known)
        CVelmoTreeView::Log("Added sytem icon %s at %d\n",
                            CVelmoTreeViewIconCache::FileTypeText(code).toLatin1().constData(), index);
      return index;
    }
    CVelmoTreeView::Log("can't find system icon!!\n");
    // The desktop has no picture for the type: the node's own picture (its icon field, which
    // the base GetIconID answers) stands in, else the desktop's plain file picture.
    const int own = cache.IndexForIcon(node->GetResourceModule(), node->CNode::GetIconID(1));
    return own >= 0 ? own : cache.IndexForPlainFile();
  }
  return cache.IndexForIcon(node->GetResourceModule(), node->GetIconID(1));
}

void CHubListView::FillRowColumns(int, CNode* node, QStringList& cells, bool widen) {
  cells.clear();
  const int columns = static_cast<int>(mModel->Headers().size());
  const QFontMetrics fm(ColumnFont());
  for (int i = 1; i < columns; ++i) {
    const std::string text = node->GetDataString(static_cast<unsigned short>(i - 1));
    if (text.empty()) break;
    const QString t = QString::fromStdString(text);
    if (widen && static_cast<size_t>(i) < mColumnWidths.size()) {
      int& width = mColumnWidths[static_cast<size_t>(i)];
      // Cheap bound first: only measure texts that could be wider than the column.
      const int pad = 5 + CellMargin();
      if (t.size() * fm.maxWidth() + pad > width) width = std::max(width, fm.horizontalAdvance(t) + pad);
    }
    cells << t;
  }
}

void CHubListView::InsertNodeRows(CNode* first) {
  std::vector<CHubListViewModel::Row> rows;
  const bool tags = mShown && mShown->ShowTagModifiedIcons();
  std::vector<int> selected;
  for (CNode* n = first; n; n = n->GetSibling()) {
    const int image = RowImageFor(n);
    if (!n->ShowInBrowser()) continue;
    CHubListViewModel::Row r;
    r.node = n;
    r.name = QString::fromStdString(n->GetName());
    r.image = image;
    r.state = tags ? StateFor(n) : 0;
    const int index = static_cast<int>(rows.size());
    FillRowColumns(index, n, r.cells, true);
    n->SetListItem(static_cast<uintptr_t>(index));
    if (n->IsSelected()) selected.push_back(index);
    rows.push_back(std::move(r));
  }
  mSyncing = true;
  mModel->SetRows(std::move(rows));
  if (!selected.empty()) {
    QItemSelection sel;
    int start = selected.front(), prev = start;
    for (size_t i = 1; i <= selected.size(); ++i) {
      if (i < selected.size() && selected[i] == prev + 1) {
        prev = selected[i];
        continue;
      }
      sel.select(mModel->index(start, 0), mModel->index(prev, mModel->columnCount() - 1));
      if (i < selected.size()) start = prev = selected[i];
    }
    mSelection->select(sel, QItemSelectionModel::Select);
  }
  mSyncing = false;
  ApplyColumnWidths();
}

void CHubListView::ShowNode(CNode* node) {
  SetTitleFor(node);
  mModel->SetTagIcons(node && node->ShowTagModifiedIcons());
  const bool same = node && node == mShown;
  QAbstractItemView* pane = CurrentPane();
  const int vscroll = pane->verticalScrollBar()->value();
  const int hscroll = pane->horizontalScrollBar()->value();
  // The row the keyboard is on, found again after the rows are made anew (a rename or a change
  // the unit reports lists the node again): else the next arrow key starts over at the top.
  CNode* current = same ? mModel->NodeAt(pane->currentIndex().row()) : nullptr;
  if (mShown && !same) {
    if (CNode* child = mShown->GetChild()) child->ClearSelectedSiblings();
    emit ShownNodeLeaving(mShown);
  }
  if (mAuditioning) EndAudition(mAuditionByMouse);
  for (int r = 0; r < mModel->Count(); ++r)
    if (CNode* n = mModel->NodeAt(r)) n->SetListItem(CNode::kNoItem);
  mShown = node;
  mSyncing = true;
  mModel->SetRows({});
  mSyncing = false;
  SetColumns(node);
  if (node) InsertNodeRows(node->GetChild());
  if (node && node->GetQuickSortMode() != -1) SortItems(node);
  if (same) {
    const int row = RowOfNode(current);
    if (row >= 0) pane->selectionModel()->setCurrentIndex(mModel->index(row, 0), QItemSelectionModel::NoUpdate);
    pane->doItemsLayout();  // the scroll range must know the new rows
    pane->verticalScrollBar()->setValue(vscroll);
    pane->horizontalScrollBar()->setValue(hscroll);
  }
}

void CHubListView::SortItems(CNode* node) {
  if (!node || node != mShown) return;
  mModel->SortRows([](CNode* a, CNode* b) -> int {
    if (!a || !b) return 0;
    const int32_t c = a->QSCompareNodes(b);
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
  });
  for (int r = 0; r < mModel->Count(); ++r)
    if (CNode* n = mModel->NodeAt(r)) n->SetListItem(static_cast<uintptr_t>(r));
}

void CHubListView::RefreshNode(CNode* node) {
  const int row = RowOfNode(node);
  if (row < 0) return;
  QStringList cells;
  FillRowColumns(row, node, cells, true);
  ApplyColumnWidths();
  mModel->UpdateRow(row, QString::fromStdString(node->GetName()), cells,
                    mModel->TagIcons() ? StateFor(node) : mModel->At(row).state);
}

bool CHubListView::IsShownOrAncestor(CNode* node) const {
  for (CNode* n = mShown; n; n = n->GetParent())
    if (n == node) return true;
  return false;
}

void CHubListView::ForgetAllNodes() {
  if (mAuditioning) {
    mAuditioning = nullptr;
    if (mAuditionByMouse) {
      if (mAuditionPane) mAuditionPane->viewport()->releaseMouse();
      QGuiApplication::restoreOverrideCursor();
    }
    mAuditionByMouse = false;
  }
  for (auto* g : mGuards) std::fill(g->begin(), g->end(), nullptr);
  mShown = nullptr;
  mSyncing = true;
  mModel->SetRows({});
  mSyncing = false;
  SetColumns(nullptr);
}

void CHubListView::RemoveNode(CNode* node) {
  if (!node) return;
  NodeMimeData::ForgetNode(node);
  for (auto* g : mGuards) std::replace(g->begin(), g->end(), node, static_cast<CNode*>(nullptr));
  if (mShown && IsShownOrAncestor(node)) {
    // The listed folder (or the device above it) goes: nothing shown may be touched again.
    ForgetAllNodes();
    return;
  }
  if (mAuditioning == node) {
    mAuditioning = nullptr;
    if (mAuditionByMouse) {
      if (mAuditionPane) mAuditionPane->viewport()->releaseMouse();
      QGuiApplication::restoreOverrideCursor();
      mAuditionByMouse = false;
    }
  }
  const uintptr_t idx = node->GetListItem();
  if (idx != CNode::kNoItem && idx < static_cast<uintptr_t>(mModel->Count()) &&
      mModel->NodeAt(static_cast<int>(idx)) == node) {
    mModel->SetRowNode(static_cast<int>(idx), nullptr);
  } else {
    // A node whose row number is stale: find its row by pointer, without touching it.
    for (int r = 0; r < mModel->Count(); ++r)
      if (mModel->NodeAt(r) == node) mModel->SetRowNode(r, nullptr);
  }
}

// ---------------------------------------------------------------------------------------------
// Selection

void CHubListView::OnSelectionChanged(const QItemSelection& selected, const QItemSelection& deselected) {
  if (mSyncing) return;
  std::vector<std::pair<CNode*, bool>> changed;
  auto apply = [&](const QItemSelection& sel, bool on) {
    for (const QItemSelectionRange& range : sel) {
      for (int r = range.top(); r <= range.bottom(); ++r) {
        CNode* n = mModel->NodeAt(r);
        if (!n) continue;
        // A row loses its selection only when its name cell does: the data columns that go
        // (a rebuild of the tree resets them) take their cells out of the selection, and the
        // row stays selected.
        if (!on && mSelection->isSelected(mModel->index(r, 0))) continue;
        n->SetSelected(on ? 1 : 0);
        changed.emplace_back(n, on);
      }
    }
  };
  apply(deselected, false);
  apply(selected, true);
  // Many rows at once (select all, a range, a click that deselects the rest) are announced as
  // one change of the whole selection: the search window would otherwise look through all its
  // results once for every row.
  if (changed.size() == 1) emit NodeSelectionChanged(changed.front().first, changed.front().second);
  else if (!changed.empty()) emit NodeSelectionChanged(nullptr, true);
}

void CHubListView::SyncSelection(CNode* node) {
  mSyncing = true;
  if (node) {
    const int row = RowOfNode(node);
    if (row >= 0)
      mSelection->select(mModel->index(row, 0),
                         (node->IsSelected() ? QItemSelectionModel::Select : QItemSelectionModel::Deselect) |
                             QItemSelectionModel::Rows);
  } else {
    const QItemSelection sel = RowRuns(mModel, mModel->columnCount() - 1, [this](int r) {
      CNode* n = mModel->NodeAt(r);
      return n && n->IsSelected();
    });
    mSelection->select(sel, QItemSelectionModel::ClearAndSelect);
  }
  mSyncing = false;
}

void CHubListView::SelectAll() {
  if (mModel->Count() == 0) return;
  mSelection->select(QItemSelection(mModel->index(0, 0), mModel->index(mModel->Count() - 1, mModel->columnCount() - 1)),
                     QItemSelectionModel::Select);
}

// ---------------------------------------------------------------------------------------------
// Renaming

void CHubListView::OnRename(int row, const QString& text) {
  CNode* node = mModel->NodeAt(row);
  if (!node || !node->CanRename()) return;
  // A name that shows nothing is refused: the item keeps its name.
  if (!CItemNameValidator::IsUsable(text.toStdString())) return;
  node->Rename(text.toStdString());
}

QWidget* CHubListView::EditNodeLabel(CNode* node) {
  const int row = RowOfNode(node);
  if (row < 0) return nullptr;
  QAbstractItemView* pane = CurrentPane();
  const QModelIndex index = mModel->index(row, 0);
  pane->scrollTo(index);
  pane->setCurrentIndex(index);
  pane->edit(index);
  auto* delegate = static_cast<CHubListViewDelegate*>(pane->itemDelegate());
  return delegate->LastEditor();
}

void CHubListView::EditSelectedLabel() {
  const std::vector<CNode*> nodes = SelectedNodes();
  if (!nodes.empty()) EditNodeLabel(nodes.front());
}

// ---------------------------------------------------------------------------------------------
// Menus, opening, deleting

void CHubListView::PaneContextMenu(QAbstractItemView* pane, const QPoint& pos, const QPoint& globalPos) {
  const int row = RowAt(pane, pos);
  CNode* node = row >= 0 ? mModel->NodeAt(row) : mShown;
  if (!node) return;
  CVelmoTreeView::RunNodeMenu(node, globalPos, this);
}

void CHubListView::ShowSelectionMenu() {
  const std::vector<CNode*> nodes = SelectedNodes();
  if (nodes.empty()) return;
  CNode* node = nodes.front();
  const int row = RowOfNode(node);
  QAbstractItemView* pane = CurrentPane();
  QRect r = pane->visualRect(mModel->index(row, 0));
  CVelmoTreeView::RunNodeMenu(node, pane->viewport()->mapToGlobal(QPoint(r.right(), r.top())), this);
}

void CHubListView::OpenSelection() {
  if (mAuditioning) return;
  const std::vector<CNode*> nodes = SelectedNodes();
  if (nodes.empty()) return;
  OpenNode(nodes.front());  // as a double click does
}

void CHubListView::OpenNode(CNode* node) {
  const short def = node->GetDefaultMenuItem();
  if (def != -1) {
    node->OnMenuCommand(static_cast<unsigned short>(def));
  } else if (mTree) {
    mTree->SelectNode(node);  // a folder row opens in the tree
  }
}

void CHubListView::DeleteSelection() {
  std::vector<CNode*> nodes = SelectedNodes();
  bool any = false;
  for (CNode* n : nodes)
    if (n->CanDelete()) any = true;
  if (!any) return;
  Guard guard(this, nodes);
  if (!ConfirmHook() || !ConfirmHook()(this, QStringLiteral("Are you sure you want to delete the selection ?"))) return;
  if (!guard.view) return;
  for (size_t i = 0; i < nodes.size(); ++i) {
    CNode* n = nodes[i];
    if (!n || !n->CanDelete()) continue;
    const uchar deleted = n->DeleteDeviceItem();
    if (!guard.view) return;
    if (deleted && nodes[i]) {
      const int row = RowOfNode(nodes[i]);
      if (row >= 0) mModel->SetRowNode(row, nullptr);
    }
  }
  if (mShown && mShown->NeedsRefresh()) mShown->Update(nullptr, 0);
}

// ---------------------------------------------------------------------------------------------
// Mouse and keys

int CHubListView::RowAt(QAbstractItemView* pane, const QPoint& pos) const {
  const QModelIndex index = pane->indexAt(pos);
  return index.isValid() ? index.row() : -1;
}

bool CHubListView::HitsStatePicture(QAbstractItemView* pane, const QPoint& pos, int* rowOut) const {
  if (!mModel->TagIcons()) return false;
  const int row = RowAt(pane, pos);
  if (row < 0 || mModel->At(row).state == 0) return false;
  const QRect item = pane->visualRect(mModel->index(row, 0));
  const QRect s = CHubListViewDelegate::StateRect(item, mViewStyle == eStyleLargeIcons);
  if (!s.contains(pos)) return false;
  if (rowOut) *rowOut = row;
  return true;
}

void CHubListView::StartAudition(int row, bool byMouse, QAbstractItemView* pane) {
  CNode* node = mModel->NodeAt(row);
  if (!node) return;
  mModel->SetRowImage(row, 0);
  if (byMouse) QGuiApplication::setOverrideCursor(Qt::BlankCursor);
  mAuditioning = node;
  mAuditionRow = row;
  mAuditionByMouse = byMouse;
  mAuditionPane = pane;
  std::vector<CNode*> guard{node};
  Guard g(this, guard);
  node->StartAudition();
  if (!g.view) return;
  if (byMouse && guard[0] && pane) pane->viewport()->grabMouse();
}

void CHubListView::EndAudition(bool byMouse) {
  CNode* node = mAuditioning;
  const bool mouse = mAuditionByMouse;
  mAuditioning = nullptr;
  mAuditionByMouse = false;
  if (mouse) {
    if (mAuditionPane) mAuditionPane->viewport()->releaseMouse();
    QGuiApplication::restoreOverrideCursor();
  }
  if (!node) return;
  const int row = RowOfNode(node);
  node->EndAudition();
  if (row >= 0 && mModel->NodeAt(row) == node) {
    auto& cache = CVelmoTreeViewIconCache::Instance();
    int image = node->ShowSysIcon() ? cache.FindFileType(node->GetIconID(0))
                                    : cache.FindIcon(node->GetResourceModule(), node->GetIconID(0));
    if (image < 0 && node->ShowSysIcon()) image = cache.FindIcon(node->GetResourceModule(), node->CNode::GetIconID(0));
    if (image < 0 && node->ShowSysIcon()) image = cache.IndexForPlainFile();
    if (image < 0) image = 0;
    mModel->SetRowImage(row, image);
  }
  if (byMouse) {
    mAuditionEnded = true;
    mAuditionTimer.start(500);
  }
}

bool CHubListView::PaneMousePress(QAbstractItemView* pane, QMouseEvent* e) {
  const bool consumed = HandlePress(pane, e);
  // The release of a press the control never saw must not reach it either (it would start
  // renaming a selected row).
  mSwallowRelease = consumed && e->button() == Qt::LeftButton;
  return consumed;
}

bool CHubListView::HandlePress(QAbstractItemView* pane, QMouseEvent* e) {
  if (mAuditioning) return true;  // presses are ignored while an audition runs
  const QPoint pos = e->position().toPoint();
  if (e->button() == Qt::LeftButton && gF1Held) {
    const int row = RowAt(pane, pos);
    CNode* node = row >= 0 ? mModel->NodeAt(row) : nullptr;
    if (node && node->CanAudition()) StartAudition(row, true, pane);
    return true;
  }
  int row = -1;
  if (e->button() == Qt::LeftButton && HitsStatePicture(pane, pos, &row)) {
    CNode* node = mModel->NodeAt(row);
    if (node) {
      std::vector<CNode*> guard{node};
      Guard g(this, guard);
      node->ToggleTaggedBit();
      if (!g.view) return true;
      if (guard[0] && RowOfNode(node) == row) mModel->SetRowState(row, StateFor(node));
    }
    return true;
  }
  return false;
}

bool CHubListView::PaneMouseRelease(QAbstractItemView*, QMouseEvent* e) {
  if (e->button() != Qt::LeftButton) return false;
  const bool swallow = mSwallowRelease;
  mSwallowRelease = false;
  if (mAuditioning && mAuditionByMouse) {
    EndAudition(true);
    return true;
  }
  return swallow;
}

void CHubListView::PaneFocusOut(QAbstractItemView*) {
  if (mAuditioning && mAuditionByMouse) EndAudition(true);
}

void CHubListView::PaneMouseMove(QAbstractItemView* pane, QMouseEvent* e) {
  if (mAuditioning) return;
  const int row = gF1Held ? RowAt(pane, e->position().toPoint()) : -1;
  CNode* node = row >= 0 ? mModel->NodeAt(row) : nullptr;
  if (node && node->CanAudition()) {
    QCursor cursor(Qt::PointingHandCursor);
    if (auto* m = CVelmoTreeViewIconCache::Instance().ProgramModule())
      if (auto c = m->FindCursor(kAuditionCursor)) cursor = *c;
    pane->viewport()->setCursor(cursor);
  } else {
    pane->viewport()->unsetCursor();
  }
}

bool CHubListView::PaneMouseDoubleClick(QAbstractItemView* pane, QMouseEvent* e) {
  if (mAuditioning) return true;
  // Only the left button opens an item: two quick presses of the middle, back or forward
  // button opened it (a program's editor, a sample's external editor).
  if (e->button() != Qt::LeftButton) return true;
  const QPoint pos = e->position().toPoint();
  if (mAuditionEnded || HitsStatePicture(pane, pos, nullptr)) return PaneMousePress(pane, e);
  const int row = RowAt(pane, pos);
  CNode* node = row >= 0 ? mModel->NodeAt(row) : nullptr;
  if (node) {
    OpenNode(node);
    return true;
  }
  return false;
}

bool CHubListView::PaneKeyPress(QAbstractItemView* pane, QKeyEvent* e) {
  const auto mods = e->modifiers();
  if (e->key() == Qt::Key_Space) {
    if (!e->isAutoRepeat() && !mAuditioning) {
      const std::vector<CNode*> nodes = SelectedNodes();
      if (!nodes.empty() && nodes.front()->CanAudition()) StartAudition(RowOfNode(nodes.front()), false, pane);
    }
    return true;
  }
  if (e->key() == Qt::Key_A && (mods & Qt::ControlModifier)) {
    SelectAll();
    return true;
  }
  if (e->key() == Qt::Key_Menu || (e->key() == Qt::Key_F10 && (mods & Qt::ShiftModifier))) {
    ShowSelectionMenu();
    return true;
  }
  if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter)) {
    // Once per press: the repeats of a held Enter would answer the dialog or box the item's
    // command opens, again and again (each a new program on the unit).
    if (!mEnterRepeats.Repeats(*e)) OpenSelection();
    return true;
  }
  if (e->key() == Qt::Key_Delete) return true;  // acted on at release
  return false;
}

bool CHubListView::PaneKeyRelease(QAbstractItemView*, QKeyEvent* e) {
  mEnterRepeats.Repeats(*e);  // notes when Enter was let go
  if (e->isAutoRepeat()) return false;
  if (e->key() == Qt::Key_Space) {
    if (mAuditioning && !mAuditionByMouse) EndAudition(false);
    return true;
  }
  if (e->key() == Qt::Key_Delete) {
    DeleteSelection();
    return true;
  }
  return false;
}

bool CHubListView::eventFilter(QObject* watched, QEvent* event) {
  if (mDetails && watched == mDetails->header()->viewport() && event->type() == QEvent::MouseButtonRelease) {
    // The end of a column resize: keep the first column's width.
    const int width = mDetails->header()->sectionSize(0);
    if (width > 0) {
      if (!mColumnWidths.empty()) mColumnWidths[0] = width;
      mFirstColumnWidth = width;
      velmo::Profile::App().WriteInt("options", "Column Width", width);
    }
    for (size_t i = 1; i < mColumnWidths.size(); ++i)
      if (static_cast<int>(i) < mModel->columnCount())
        mColumnWidths[i] = mDetails->header()->sectionSize(static_cast<int>(i));
  }
  return QWidget::eventFilter(watched, event);
}

// ---------------------------------------------------------------------------------------------
// Dragging out

QPixmap CHubListView::CreateSelectionDragImage(const std::vector<int>& rows) const {
  QAbstractItemView* pane = CurrentPane();
  const QFontMetrics fm(font());
  if (rows.empty()) return {};
  if (rows.size() == 1) {
    const int row = rows.front();
    const QString text = mModel->At(row).name;
    QPixmap pm(20 + fm.horizontalAdvance(text) + 4, std::max(16, fm.height()));
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setOpacity(0.7);
    const int image = mModel->At(row).image;
    if (image >= 0) p.drawPixmap(0, (pm.height() - 16) / 2, CVelmoTreeViewIconCache::Instance().Small(image));
    p.setPen(Qt::black);
    p.drawText(QRect(20, 0, pm.width() - 20, pm.height()), Qt::AlignVCenter | Qt::AlignLeft, text);
    return pm;
  }
  const int rowHeight = std::max(fm.height(), 16);
  if (rows.size() > 20) {
    QPixmap pm(72, rowHeight);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setPen(Qt::black);
    p.drawText(pm.rect(), Qt::AlignVCenter | Qt::AlignLeft, QStringLiteral("Selection"));
    return pm;
  }
  QRect united;
  std::vector<QRect> rects;
  for (int r : rows) {
    QRect rect = pane->visualRect(mModel->index(r, 0));
    if (!rect.isValid()) rect = QRect(0, static_cast<int>(rects.size()) * rowHeight, 72, rowHeight);
    rects.push_back(rect);
    united = united.united(rect);
  }
  QPixmap pm(72, std::max(united.height(), rowHeight));
  pm.fill(Qt::transparent);
  QPainter p(&pm);
  p.setPen(Qt::black);
  for (size_t i = 0; i < rows.size(); ++i) {
    const QRect at(0, rects[i].top() - united.top(), 72, rects[i].height());
    p.drawText(at, Qt::AlignVCenter | Qt::AlignLeft, mModel->At(rows[i]).name);
  }
  return pm;
}

void CHubListView::PaneStartDrag(QAbstractItemView*) {
  std::vector<int> rows;
  for (const QModelIndex& i : mSelection->selectedRows(0))
    if (mModel->NodeAt(i.row())) rows.push_back(i.row());
  std::sort(rows.begin(), rows.end());
  if (rows.empty()) return;
  std::vector<CNode*> nodes;
  for (int r : rows) nodes.push_back(mModel->NodeAt(r));
  CNode* lead = nodes.back();
  const bool files = lead->CanUpload() || (lead->CanUploadDir() && lead->GetChild());
  if (mTree) mTree->SetDragDevice(lead->GetDeviceNode());
  auto* data = new NodeMimeData(std::move(nodes), files, this);
  QPointer<CHubListView> self(this);
  QDrag* drag = new QDrag(this);
  drag->setMimeData(data);
  drag->setPixmap(CreateSelectionDragImage(rows));
  drag->setHotSpot(QPoint(-8, 8));
  if (auto& run = CVelmoTreeView::DragExecHook()) run(*drag);
  if (self && mTree) mTree->SetDragDevice(nullptr);
}

// ---------------------------------------------------------------------------------------------
// Drops

CNode* CHubListView::DropTargetAt(const QPoint& pos) const {
  const int row = RowAt(CurrentPane(), pos);
  if (row >= 0) return mModel->NodeAt(row);
  return mShown;
}

Qt::DropAction CHubListView::EvaluateDrop(CNode* target, const QMimeData* mime, Qt::KeyboardModifiers mods) const {
  if (!target || !mime) return Qt::IgnoreAction;
  const bool ctrl = mods & Qt::ControlModifier;
  if (NodeMimeData::FromMime(mime)) {
    std::vector<CNode*> live = NodeMimeData::FromMime(mime)->LiveNodes(mTree ? mTree->Hub() : nullptr);
    if (CVelmoTreeView::AcceptsNodes(target, live)) return ctrl ? Qt::MoveAction : Qt::CopyAction;
  }
  if (target->GetDeviceNode() == (mTree ? mTree->GetDragDevice() : nullptr)) return Qt::IgnoreAction;
  const std::vector<uint32_t> codes = CVelmoTreeView::DropTypeCodes(mime);
  if (codes.empty() || !CVelmoTreeView::TargetForFiles(target, codes)) return Qt::IgnoreAction;
  return (ctrl && codes.size() == 1) ? Qt::MoveAction : Qt::CopyAction;
}

void CHubListView::PaneDragMove(QAbstractItemView*, QDragMoveEvent* e) {
  const Qt::DropAction action = EvaluateDrop(DropTargetAt(e->position().toPoint()), e->mimeData(), e->modifiers());
  if (action == Qt::IgnoreAction) {
    e->ignore();
    return;
  }
  e->setDropAction(action);
  e->accept();
}

void CHubListView::PaneDrop(QAbstractItemView*, QDropEvent* e) {
  CNode* target = DropTargetAt(e->position().toPoint());
  const QMimeData* mime = e->mimeData();
  if (!target || !mime) {
    e->ignore();
    return;
  }
  const Qt::DropAction action = EvaluateDrop(target, mime, e->modifiers());
  const uint32_t effect = action == Qt::MoveAction ? 2 : 1;
  const NodeMimeData* nodes = NodeMimeData::FromMime(mime);
  const std::vector<CNode*> live = nodes ? nodes->LiveNodes(mTree ? mTree->Hub() : nullptr) : std::vector<CNode*>{};
  if (!live.empty()) {
    PendingNodeDrop drop{live, target, effect};
    emit NodeDropped(drop);
  } else {
    const QStringList files = CVelmoTreeView::DroppedFiles(mime);
    if (!files.isEmpty()) {
      if (QWidget* top = window()) {
        top->raise();
        top->activateWindow();
        top->update();
      }
      PendingFileDrop drop{files, target, effect, CVelmoTreeView::NotLocalEntries(mime)};
      emit FileDropped(drop);
    }
  }
  e->setDropAction(effect == 2 ? Qt::MoveAction : Qt::CopyAction);
  e->accept();
}
