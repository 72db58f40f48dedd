#pragma once
// The rows of CHubListView: one row per listed child node, with the node's name, its picture
// from the browser icon cache, its state picture and the texts of its data columns. A row
// whose node was deleted keeps its texts and carries a null node until the list is filled
// again. Used only by CHubListView (and its tests).
#include <QAbstractTableModel>
#include <QStringList>
#include <functional>
#include <vector>

class CNode;

class CHubListViewModel : public QAbstractTableModel {
  Q_OBJECT
 public:
  static constexpr int kNodeRole = Qt::UserRole + 1;
  static constexpr int kStateRole = Qt::UserRole + 2;

  struct Row {
    CNode* node = nullptr;
    QString name;
    int image = -1;     // index in the icon cache; -1 none
    int state = 0;      // state picture 1..4; 0 none
    QStringList cells;  // data columns 1, 2, ...
  };

  explicit CHubListViewModel(QObject* parent = nullptr);

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  int columnCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  bool setData(const QModelIndex& index, const QVariant& value, int role) override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;
  Qt::DropActions supportedDropActions() const override { return Qt::CopyAction | Qt::MoveAction; }

  // Replaces every row at once.
  void SetRows(std::vector<Row> rows);
  // Replaces the column titles (column 0 first) while keeping the rows.
  void SetHeaders(const QStringList& headers);
  const QStringList& Headers() const { return mHeaders; }
  void SetTagIcons(bool on);
  bool TagIcons() const { return mTagIcons; }

  int Count() const { return static_cast<int>(mRows.size()); }
  const Row& At(int row) const { return mRows[static_cast<size_t>(row)]; }
  CNode* NodeAt(int row) const;
  void SetRowNode(int row, CNode* node);
  void UpdateRow(int row, const QString& name, const QStringList& cells, int state);
  void SetRowImage(int row, int image);
  void SetRowState(int row, int state);
  void ClearNodes();
  // Reorders the rows by `compare` (sign of a against b; a stable merge sort that tolerates
  // comparisons that contradict each other);
  // selection and other persistent indices follow their rows.
  void SortRows(const std::function<int(CNode*, CNode*)>& compare);

  // Called when the user confirmed a new name in place (row, text); the row keeps its text.
  std::function<void(int, const QString&)> onRename;

 private:
  std::vector<Row> mRows;
  QStringList mHeaders;
  bool mTagIcons = false;
};
