#pragma once
// CHubListView: the right pane of the browser. It lists the children of one node, the node
// last made active in the tree view: name, icon, state picture (modified / tagged, when the
// node asks for them) and the data columns the node describes (GetDataHeaders and
// GetDataString). It offers each row's context menu and default command, renaming in place,
// deleting with the Delete key, tagging by clicking the state picture, auditioning (F1 held
// with the mouse, or Space held), multi-selection and dragging several rows, and it keeps the
// nodes' selected bits in step with its rows.
//
// What the main frame calls:
//   InitList()            once after creation: column "Item" with its stored width, pictures
//   SetTreeView(tree)     once (the tree view owns the drag device and selects folders)
//   SetViewStyle(style)   0 large icons, 1 details, 2 small icons, 3 list (the two low bits
//                         count; 776 from window creation gives large icons)
//   SortItems(node)       callback 15
//   EditNodeLabel(node)   callback 21 when HasKeyboardFocus(); returns the editor or null
//   EditSelectedLabel()   command 32824 (F2)
//   SelectAll()           command 32802
//   ShowSelectionMenu()   command 32804; OpenSelection() command 32825 (both also on keys)
//   RowCount(), SelectedCount()   for the status text "%d items of %d selected"
// Called by the tree view (the frame only reaches these through the tree):
//   ShowNode(node), SetColumns(node or null), RefreshNode(node), RemoveNode(node),
//   SyncSelection(node or null), SetRedraw(on), ForgetAllNodes()
//
// Signals: NodeDropped / FileDropped (as the tree view's, see CVelmoTreeView.h);
//   NodeSelectionChanged(node, selected) and ShownNodeLeaving(node) for the search window,
//   which mirrors the selected state of its rows (node null: several rows changed at once,
//   each node's own state tells).
#include <QFontMetrics>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <vector>

#include "app/CVelmoTreeView.h"
#include "platform/EnterRepeats.h"

class CNode;
class CHubListViewModel;
class QAbstractItemModel;
class QAbstractItemView;
class QItemSelection;
class QItemSelectionModel;
class QListView;
class QTreeView;
class QStackedLayout;
class QMimeData;
class QMouseEvent;
class QKeyEvent;
class QDragMoveEvent;
class QDropEvent;

class CHubListView : public QWidget {
  Q_OBJECT
 public:
  enum { eStyleLargeIcons = 0, eStyleDetails = 1, eStyleSmallIcons = 2, eStyleList = 3 };
  static constexpr int kStatePictures = 273;
  static constexpr int kAuditionCursor = 111;

  explicit CHubListView(QWidget* parent = nullptr);
  ~CHubListView() override;

  void InitList();
  void SetTreeView(CVelmoTreeView* tree) { mTree = tree; }
  CVelmoTreeView* TreeView() const { return mTree; }
  void SetViewStyle(int style);
  int ViewStyle() const { return mViewStyle; }

  void ShowNode(CNode* node);
  CNode* ShownNode() const { return mShown; }
  // A node was renamed (or otherwise changed its view): the window's title follows when it
  // names that node, the folder shown or its unit.
  void RetitleAfter(CNode* changed);
  void SetColumns(CNode* node);
  void RefreshNode(CNode* node);
  void RemoveNode(CNode* node);
  void SortItems(CNode* node);
  QWidget* EditNodeLabel(CNode* node);
  void EditSelectedLabel();
  void SyncSelection(CNode* node);
  void SelectAll();
  void ShowSelectionMenu();
  void OpenSelection();
  // A row's default command, or, for a row without one, the node opened in the tree (drives and
  // disk folders have no command of their own): a double click and Enter alike.
  void OpenNode(CNode* node);
  void DeleteSelection();
  void SetRedraw(bool on);
  void ForgetAllNodes();

  int RowCount() const;
  int SelectedCount() const;
  CNode* NodeAt(int row) const;
  std::vector<CNode*> SelectedNodes() const;
  bool HasKeyboardFocus() const;
  int ColumnWidth(int column) const;
  // Pixels a cell keeps around its text; a column widened for a text is that much wider
  // than the text and its 5 pixels of air.
  int CellMargin() const;
  int StatePictureOf(int row) const;
  int ImageOf(int row) const;
  CNode* AuditioningNode() const { return mAuditioning; }
  bool AuditionEnded() const { return mAuditionEnded; }
  QAbstractItemView* CurrentPane() const;
  // The cell of one row in the large-icons style: the icon above a label of up to three lines.
  static QSize LargeIconCell(const QFontMetrics& fm);
  // The width of the labels of the small-icon and list styles' cells for the names of `model`.
  static int SmallCellTextWidth(const QFontMetrics& fm, const QAbstractItemModel* model);
  // The rows of `model` for which `selected` answers true, from column 0 to `lastColumn`, as one
  // range per run of such rows: a selection of a range per row costs every later look at it
  // (and every change of it) a walk over all those ranges.
  static QItemSelection RowRuns(const QAbstractItemModel* model, int lastColumn,
                                const std::function<bool(int)>& selected);
  CHubListViewModel* Model() const { return mModel; }

  // Where a drop at `pos` (pane viewport coordinates) would go and with what effect.
  CNode* DropTargetAt(const QPoint& pos) const;
  Qt::DropAction EvaluateDrop(CNode* target, const QMimeData* mime, Qt::KeyboardModifiers mods) const;
  // The picture dragged for the given selected rows (one row: the row; 2 to 20: their names at
  // their places, 72 pixels wide; more: one row reading "Selection").
  QPixmap CreateSelectionDragImage(const std::vector<int>& rows) const;
  // The four state pictures (1 none, 2 modified, 3 tagged, 4 both).
  static QPixmap StatePicture(int state);
  // The state picture a node's row shows.
  static int StateFor(CNode* node);

  // A view of rows that gets the keyboard (not by a click) with nothing selected keeps no
  // current row, so that the first arrow key selects the first one. The search window's
  // results do the same.
  static void ForgetUnselectedCurrent(QAbstractItemView* view, Qt::FocusReason reason);
  // Whether F1 is held (fed by an application-wide key watch; tests set it directly).
  static void SetF1Held(bool held);
  static bool F1Held();
  // The delete confirmation ("Are you sure you want to delete the selection ?"); tests replace it.
  static std::function<bool(QWidget*, const QString&)>& ConfirmHook();

  // Handlers of the panes' input (return true when the event was consumed).
  bool PaneMousePress(QAbstractItemView* pane, QMouseEvent* e);
  bool PaneMouseRelease(QAbstractItemView* pane, QMouseEvent* e);
  bool PaneMouseDoubleClick(QAbstractItemView* pane, QMouseEvent* e);
  void PaneMouseMove(QAbstractItemView* pane, QMouseEvent* e);
  bool PaneKeyPress(QAbstractItemView* pane, QKeyEvent* e);
  bool PaneKeyRelease(QAbstractItemView* pane, QKeyEvent* e);
  void PaneFocusOut(QAbstractItemView* pane);
  void PaneContextMenu(QAbstractItemView* pane, const QPoint& pos, const QPoint& globalPos);
  void PaneStartDrag(QAbstractItemView* pane);
  void PaneDragMove(QAbstractItemView* pane, QDragMoveEvent* e);
  void PaneDrop(QAbstractItemView* pane, QDropEvent* e);

 signals:
  void NodeDropped(const PendingNodeDrop& drop);
  void FileDropped(const PendingFileDrop& drop);
  void NodeSelectionChanged(CNode* node, bool selected);
  void ShownNodeLeaving(CNode* node);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  struct Guard;
  void InsertNodeRows(CNode* first);
  void FillRowColumns(int row, CNode* node, QStringList& cells, bool widen);
  int RowImageFor(CNode* node);
  void ApplyColumnWidths();
  void SetUpPane(QAbstractItemView* pane);
  static void SetRowTextColour(QAbstractItemView* pane);
  QTreeView* Details();
  QFont ColumnFont() const;
  void OnSelectionChanged(const QItemSelection& selected, const QItemSelection& deselected);
  void OnRename(int row, const QString& text);
  void StartAudition(int row, bool byMouse, QAbstractItemView* pane);
  void EndAudition(bool byMouse);
  bool IsShownOrAncestor(CNode* node) const;
  int RowOfNode(CNode* node) const;
  int RowAt(QAbstractItemView* pane, const QPoint& pos) const;
  bool HitsStatePicture(QAbstractItemView* pane, const QPoint& pos, int* rowOut) const;
  void SetTitleFor(CNode* node);
  bool HandlePress(QAbstractItemView* pane, QMouseEvent* e);

  CHubListViewModel* mModel = nullptr;
  QItemSelectionModel* mSelection = nullptr;
  QTreeView* mDetails = nullptr;  // made the first time the details view is shown
  QListView* mIcons = nullptr;
  QStackedLayout* mStack = nullptr;
  QPointer<CVelmoTreeView> mTree;
  CNode* mShown = nullptr;
  CNode* mAuditioning = nullptr;
  int mAuditionRow = -1;
  bool mAuditionByMouse = false;
  velmo::EnterRepeats mEnterRepeats;
  QPointer<QAbstractItemView> mAuditionPane;
  bool mAuditionEnded = false;
  QTimer mAuditionTimer;
  int mViewStyle = eStyleLargeIcons;
  int mFirstColumnWidth = 124;
  std::vector<int> mColumnWidths;
  bool mSyncing = false;
  bool mRedraw = true;
  bool mSwallowRelease = false;
  std::vector<std::vector<CNode*>*> mGuards;  // node lists in use, nulled on deletion
};
