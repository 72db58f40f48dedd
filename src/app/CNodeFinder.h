#pragma once
// "Velmo Search": a window that finds the items below a folder whose names contain a text.
// The user picks the folder ("In Folder", with its path) and types the text ("Find What");
// every item (never a folder) below it whose name contains the text, whatever its case, is
// listed with its path, grouped by node type and, within a type, by where the text occurs.
// The rows behave like the list view's: context menu, default command on double click,
// renaming, dragging out as files, auditioning with Space, selection shared with the nodes.
// A pin button keeps the window above the others.
#include <QTreeWidget>
#include <QWidget>
#include <string>
#include <vector>

class CNode;
class CImageCombo;
class CHubListView;
class QLineEdit;
class QPushButton;
class QToolButton;

class CNodeFinder : public QWidget {
  Q_OBJECT
 public:
  explicit CNodeFinder(QWidget* owner = nullptr);
  ~CNodeFinder() override;

  // Takes the hub as the search folder, fills the folder list and searches.
  void Create(CNode* hub);
  // After a rebuild of the tree: the folder list again, and the search.
  void Refresh();
  // Callback 18: searches in that node (the caller shows the window).
  void SearchInNode(CNode* node);
  // Callback 7: forgets the node.
  void OnNodeDeleted(CNode* node);
  // Callback 21: edits the first selected row of the node.
  QWidget* EditNodeLabel(CNode* node);
  // The list view changed a node's selected state (null: all of them).
  void SyncSelection(CNode* node);
  void SetListView(CHubListView* list) { mList = list; }
  void SetFindText(const QString& text);
  // Runs the search (only while the window is shown, unless forced).
  void RunSearch(bool evenHidden = false);

  CNode* SearchFolder() const { return mFolder; }
  std::vector<CNode*> Results() const;
  CImageCombo* FolderCombo() const { return mCombo; }
  QTreeWidget* ResultList() const { return mResults; }
  bool Pinned() const { return mPinned; }
  QToolButton* PinButton() const { return mPin; }
  void SetPinned(bool pinned);

  // The search's order of two results: node type, then where the text occurs in the name.
  static bool Before(CNode* a, CNode* b, const std::string& upperText);
  static std::string Upper(const std::string& s);

 protected:
  void changeEvent(QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void keyReleaseEvent(QKeyEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void FillFolders();
  void OnFolderChosen(int index);
  void OnSelectionChanged();
  // Selects exactly the rows whose nodes are selected.
  void SelectRowsOfSelectedNodes();
  void OnItemChanged(QTreeWidgetItem* item, int column);
  void StartDrag();
  CNode* NodeOf(const QTreeWidgetItem* item) const;
  // The picture of a result row: the desktop's for a file's type, else the node's own.
  QIcon ResultIcon(CNode* node) const;
  // Ends the audition the Space key started and gives its rows their pictures back.
  void EndAudition();

  CNode* mHub = nullptr;
  CNode* mFolder = nullptr;
  std::string mFolderPath;
  std::string mText;
  CImageCombo* mCombo = nullptr;
  QLineEdit* mEdit = nullptr;
  QPushButton* mFind = nullptr;
  QToolButton* mPin = nullptr;
  QTreeWidget* mResults = nullptr;
  CHubListView* mList = nullptr;
  CNode* mAuditioning = nullptr;
  bool mPinned = false;
  bool mFilling = false;
  bool mSyncing = false;
  QPoint mPressPos;
};
