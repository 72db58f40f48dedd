#pragma once
// CVelmoTreeView: the left pane of the browser. It shows the node tree from the hub down, but
// only the nodes that can hold others (hub, devices, memory roots and folders, drives and disk
// folders); the items themselves are listed by CHubListView, which always shows the children
// of the node selected here.
//
// What the main frame calls:
//   AttachHub(hub)        once, after creating the view: rebuilds, clears the Back history
//   SetListView(list)     once: the right pane (the tree forwards refreshes and deletions to it)
//   RebuildTree()         on idle, when callback 1 (tree changed) raised the frame's flag
//   RefreshNode(node)     callback 6 (refreshes the node's item, then its list row)
//   RemoveNode(node)      callback 7, for every node being deleted (forgets the node in this
//                         view, in the list view and in running drags); must reach the views
//                         before the node's memory goes
//   SelectNode(node)      callback 13 (also used by the list view)
//   GetDragDevice()       answer of callback 14
//   EditNodeLabel(node)   callback 21 when the tree has the keyboard focus; returns the editor
//   EditSelectedLabel()   command 32824 (F2) while HasKeyboardFocus(): the caret item's node
//   GoUp/CanGoUp, GoBack/CanGoBack   commands 32817 "Up" and 32818 "Back" and their enabling
//   SelectedNode()        the node of the caret item (the frame's "selected node")
//   ShowCaretMenu()       command 32803 (the menu key; also handled by the view's own keys)
//   DetachHub()           before the frame deletes the hub: the view forgets every node
//
// What the views hand to the main frame (signals; connect them directly):
//   NodeDropped(PendingNodeDrop)  nodes of this program dropped on a node: the frame gives
//                                 each node OnDropped and then updates the target, on idle
//   FileDropped(PendingFileDrop)  files dropped on a node: the frame's TransferDroppedFiles
// Both records hold plain node pointers: the frame must call Forget(node) on a record it
// still holds whenever callback 7 reports a node deleted.
//
// Node drags (both views) carry a NodeMimeData (CVelmoTreeViewMimeData.h): the nodes as
// pointers inside this process only, plus "text/uri-list" once the shell installed the file
// renderer with NodeMimeData::SetFileRenderer (writing the dragged nodes into the upload
// cache); a drop target of this program marks the data dropped before it asks for files.
// Other windows that drag nodes (the search window) use the same class and SetDragDevice.
//
// Shared helpers (also used by the list view and the search window): FillNodeMenu/RunNodeMenu
// build and run a node's context menu; TargetForFiles finds the node that takes a file type;
// the icon cache is CVelmoTreeViewIconCache.
#include <QPersistentModelIndex>
#include <QPointer>
#include <QStringList>
#include <QTimer>
#include <QTreeWidget>
#include <cstdint>
#include <functional>
#include <unordered_map>
#include <vector>

class CNode;
class CHubListView;
class QMenu;
class QMimeData;
class QDrag;

// Nodes dropped on a node of the browser. dropEffect: 1 copy, 2 move.
struct PendingNodeDrop {
  std::vector<CNode*> nodes;
  CNode* target = nullptr;
  uint32_t dropEffect = 0;
  // Removes a node that is being deleted (a deleted target empties the record).
  void Forget(CNode* node);
};

// Files dropped on a node of the browser. dropEffect: 1 copy, 2 move.
struct PendingFileDrop {
  QStringList files;
  CNode* target = nullptr;
  uint32_t dropEffect = 0;
  // What the drop named that is no file of this computer (a web address, a network share):
  // nothing is sent for it, and the summary after the drop says why.
  QStringList notLocal;
  void Forget(CNode* node) {
    if (target == node) target = nullptr;
  }
};

class CVelmoTreeView : public QTreeWidget {
  Q_OBJECT
 public:
  using QTreeWidget::edit;
  explicit CVelmoTreeView(QWidget* parent = nullptr);
  ~CVelmoTreeView() override;

  void AttachHub(CNode* hub);
  void DetachHub();
  CNode* Hub() const { return mHub; }
  void SetListView(CHubListView* list);
  CHubListView* ListView() const;

  void RebuildTree();
  void RefreshNode(CNode* node);
  void RemoveNode(CNode* node);
  void SelectNode(CNode* node);
  CNode* GetDragDevice() const { return mDragDevice; }
  void SetDragDevice(CNode* device) { mDragDevice = device; }
  QWidget* EditNodeLabel(CNode* node);
  void EditSelectedLabel();
  // The tree or its open name field has the keyboard.
  bool HasKeyboardFocus() const;
  void GoUp();
  bool CanGoUp() const;
  void GoBack();
  bool CanGoBack() const;
  CNode* SelectedNode() const;
  CNode* PreviousNode() const { return mPreviousNode; }
  bool IsRebuilding() const { return mRebuilding; }
  void ShowCaretMenu();

  QTreeWidgetItem* ItemForNode(CNode* node) const;
  CNode* NodeForItem(const QTreeWidgetItem* item) const;
  CNode* NodeForIndex(const QModelIndex& index) const;

  // The node's context menu: items 2000 + i from GetMenuItemText(i) / GetMenuItemFlags(i, 0).
  static void FillNodeMenu(CNode* node, QMenu& menu);
  // Builds, runs and carries out the menu (OnMenuCommand of the chosen item).
  static void RunNodeMenu(CNode* node, const QPoint& globalPos, QWidget* parent);
  // How a built menu is run; tests replace it to choose an item.
  static std::function<QAction*(QMenu&, const QPoint&)>& MenuExecHook();
  // How a node drag is run (QDrag::exec with copy and move); tests replace it to look at it.
  static std::function<Qt::DropAction(QDrag&)>& DragExecHook();
  // The first node from `target` up through its parents that accepts any of the type codes.
  static CNode* TargetForFiles(CNode* target, const std::vector<uint32_t>& codes);
  // Type codes of the files a drop offers (planned names for a drag of this program).
  static std::vector<uint32_t> DropTypeCodes(const QMimeData* mime, QStringList* files = nullptr);
  // The files a drop that brings no live nodes hands over: a drag of this program's nodes
  // offers its rendered files (and is marked as dropped), any other drag its own files.
  static QStringList DroppedFiles(const QMimeData* mime);
  // The entries of a drop from another program that are not files of this computer.
  static QStringList NotLocalEntries(const QMimeData* mime);
  // Whether a node drag may be dropped on `target` (any dragged node accepted).
  static bool AcceptsNodes(CNode* target, const std::vector<CNode*>& nodes);
  // The Backspace form of the window's undo key (Alt with Backspace), which a line edit does
  // not know here: in a browser's name field it takes back the typing as Ctrl+Z does, where
  // the field would delete a character. Answers whether it took the event.
  static bool UndoOnAltBackspace(QObject* editor, QEvent* event);
  // A node drag's nodes that are still alive (only drags of this process carry nodes).
  std::vector<CNode*> LiveDraggedNodes(const QMimeData* mime) const;

  // Auto-scroll while dragging: distance into a scroll zone of `zone` (0 = outside) and the
  // timer interval for that distance.
  static int ScrollZoneDistance(const QRect& zone, const QPoint& globalPos, bool* bottom = nullptr);
  static int ScrollInterval(int distance);
  bool IsAutoScrolling() const { return mScrollTimer.isActive(); }
  void AutoScrollTick(const QPoint& globalPos, bool leftButton);

  // Debug log lines of the views.
  static void Log(const char* fmt, ...);

 signals:
  void NodeDropped(const PendingNodeDrop& drop);
  void FileDropped(const PendingFileDrop& drop);

 protected:
  void mousePressEvent(QMouseEvent* e) override;
  void mouseDoubleClickEvent(QMouseEvent* e) override;
  bool edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;
  void startDrag(Qt::DropActions supported) override;
  void dragEnterEvent(QDragEnterEvent* e) override;
  void dragMoveEvent(QDragMoveEvent* e) override;
  void dragLeaveEvent(QDragLeaveEvent* e) override;
  void dropEvent(QDropEvent* e) override;

 private:
  friend class CVelmoTreeViewDelegate;
  struct BuildState {
    std::vector<QTreeWidgetItem*> expand;  // items to open once the rows are in the tree
    bool hasActive = false;
    QTreeWidgetItem* active = nullptr;  // the last active node's item (null: it has none)
  };
  void BuildNodeItems(CNode* first, QTreeWidgetItem* parentItem, bool underRoot, BuildState& state,
                      QList<QTreeWidgetItem*>* out);
  QTreeWidgetItem* MakeItem(CNode* node);
  void OnCurrentItemChanged(QTreeWidgetItem* current, QTreeWidgetItem* previous);
  void OnItemExpansion(QTreeWidgetItem* item, bool expanded);
  void OnRenameCommitted(const QModelIndex& index, const QString& text);
  void PurgeItem(QTreeWidgetItem* item);
  void ForgetAll(bool resetNodes);
  bool HitsLabel(const QTreeWidgetItem* item, const QPoint& pos) const;
  CNode* DropTargetAt(const QPoint& pos, QTreeWidgetItem** itemOut) const;
  Qt::DropAction EvaluateDrop(CNode* target, const QMimeData* mime, Qt::KeyboardModifiers mods) const;
  void SetDropHighlight(QTreeWidgetItem* item);
  void RestartScrollTimer(const QPoint& globalPos);
  void ScrollTimerTick();
  QPixmap ItemPixmap(const QTreeWidgetItem* item) const;

  CNode* mHub = nullptr;
  CNode* mPreviousNode = nullptr;
  bool mRebuilding = false;
  bool mRemoving = false;
  bool mClickExpanding = false;
  bool mPressedUnselected = false;  // the last press came on an item that was not selected
  QPointer<CHubListView> mList;
  CNode* mDragDevice = nullptr;
  QRect mScrollZone;
  QTimer mScrollTimer;
  QPersistentModelIndex mDropHighlight;
  std::unordered_map<CNode*, QTreeWidgetItem*> mItems;
  class CVelmoTreeViewDelegate* mDelegate = nullptr;
};
