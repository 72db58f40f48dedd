/*
 * Keeps name, texts and picture numbers as copies in the rows, so painting a row needs no call
 * into its node; only the editable flag and sorting go to the node itself. Changes come in through
 * the setters, which edit the stored row first and then signal the narrowest range that looks
 * different. A rename goes the other way: it leaves through the callback and returns later as a
 * row update. Titles and rows are replaced independently, so a row may hold more or fewer cells
 * than there are columns.
 */
#include "app/CHubListViewModel.h"

#include "framework/CNode.h"
#include "app/CVelmoTreeViewIconCache.h"

// One blank title from the start gives the table its column 0 before any titles are set.
CHubListViewModel::CHubListViewModel(QObject* parent) : QAbstractTableModel(parent) { mHeaders << QString(); }

int CHubListViewModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(mRows.size());
}

int CHubListViewModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(mHeaders.size());
}

QVariant CHubListViewModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= Count()) return {};
  const Row& r = mRows[static_cast<size_t>(index.row())];
  const int col = index.column();
  switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
      if (col == 0) return r.name;
      // Cells start at column 1, so column 3 reads cells[2]. A row with too few cells shows blanks
      // instead of reading past its list.
      return col - 1 < r.cells.size() ? r.cells[col - 1] : QString();
    case Qt::DecorationRole:
      if (col == 0 && r.image >= 0) return CVelmoTreeViewIconCache::Instance().Icon(r.image);
      return {};
    case Qt::TextAlignmentRole:
      if (col > 0) return QVariant(Qt::AlignRight | Qt::AlignVCenter);
      return {};
    case kNodeRole: return QVariant::fromValue(reinterpret_cast<quintptr>(r.node));
    // The stored state survives while tag icons are off, so switching them on needs no refill of
    // the rows.
    case kStateRole: return mTagIcons ? r.state : 0;
    default: return {};
  }
}

bool CHubListViewModel::setData(const QModelIndex& index, const QVariant& value, int role) {
  if (role != Qt::EditRole || !index.isValid() || index.column() != 0) return false;
  // The node renames itself; the row's text follows when the node reports its new name.
  if (onRename) onRename(index.row(), value.toString());
  // True means the edit was taken over, not that the row changed, so no dataChanged is sent here.
  return true;
}

QVariant CHubListViewModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || section < 0 || section >= mHeaders.size()) return {};
  if (role == Qt::DisplayRole) return mHeaders[section];
  if (role == Qt::TextAlignmentRole)
    return QVariant((section == 0 ? Qt::AlignLeft : Qt::AlignRight) | Qt::AlignVCenter);
  return {};
}

Qt::ItemFlags CHubListViewModel::flags(const QModelIndex& index) const {
  // The invalid index stands for the empty area around the rows, which accepts drops too.
  if (!index.isValid()) return Qt::ItemIsDropEnabled;
  Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled | Qt::ItemIsDropEnabled;
  if (index.column() == 0) {
    CNode* node = NodeAt(index.row());
    // A row whose node is gone stays selectable but can't be renamed.
    if (node && node->CanRename()) f |= Qt::ItemIsEditable;
  }
  return f;
}

void CHubListViewModel::SetRows(std::vector<Row> rows) {
  beginResetModel();
  mRows = std::move(rows);
  endResetModel();
}

void CHubListViewModel::SetHeaders(const QStringList& headers) {
  QStringList h = headers.isEmpty() ? QStringList{QString()} : headers;
  const int oldCount = static_cast<int>(mHeaders.size());
  const int newCount = static_cast<int>(h.size());
  if (newCount < oldCount) {
    // Going from 4 titles to 2 removes columns 2 to 3. The titles must change between the begin
    // and end calls, because columnCount() is taken from them and views expect the old count until
    // then.
    beginRemoveColumns(QModelIndex(), newCount, oldCount - 1);
    mHeaders = h;
    endRemoveColumns();
  } else if (newCount > oldCount) {
    beginInsertColumns(QModelIndex(), oldCount, newCount - 1);
    mHeaders = h;
    endInsertColumns();
  } else {
    mHeaders = h;
  }
  // Columns that stayed may have new titles as well, so the whole range is announced.
  emit headerDataChanged(Qt::Horizontal, 0, newCount - 1);
}

void CHubListViewModel::SetTagIcons(bool on) {
  if (mTagIcons == on) return;
  mTagIcons = on;
  // With no rows, Count() - 1 would be -1 and give an invalid index.
  if (!mRows.empty()) emit dataChanged(index(0, 0), index(Count() - 1, 0), {kStateRole});
}

CNode* CHubListViewModel::NodeAt(int row) const {
  if (row < 0 || row >= Count()) return nullptr;
  return mRows[static_cast<size_t>(row)].node;
}

void CHubListViewModel::SetRowNode(int row, CNode* node) {
  if (row < 0 || row >= Count()) return;
  mRows[static_cast<size_t>(row)].node = node;
}

void CHubListViewModel::UpdateRow(int row, const QString& name, const QStringList& cells, int state) {
  if (row < 0 || row >= Count()) return;
  Row& r = mRows[static_cast<size_t>(row)];
  r.name = name;
  r.cells = cells;
  r.state = state;
  emit dataChanged(index(row, 0), index(row, columnCount() - 1));
}

void CHubListViewModel::SetRowImage(int row, int image) {
  if (row < 0 || row >= Count()) return;
  mRows[static_cast<size_t>(row)].image = image;
  emit dataChanged(index(row, 0), index(row, 0), {Qt::DecorationRole});
}

void CHubListViewModel::SetRowState(int row, int state) {
  if (row < 0 || row >= Count()) return;
  mRows[static_cast<size_t>(row)].state = state;
  emit dataChanged(index(row, 0), index(row, 0), {kStateRole});
}

// Drops the pointers without a signal, as the displayed texts and pictures don't depend on them.
void CHubListViewModel::ClearNodes() {
  for (Row& r : mRows) r.node = nullptr;
}

// Sorts row numbers first and moves the rows afterwards, so `compare` runs while the table is
// still unchanged. It gets null for a row whose node was deleted and has to cope with that.
void CHubListViewModel::SortRows(const std::function<int(CNode*, CNode*)>& compare) {
  const size_t n = mRows.size();
  if (n < 2) return;
  // Bottom-up merge sort over row numbers: never reads outside the rows whatever the node
  // comparisons answer.
  std::vector<int> order(n), tmp(n);
  for (size_t i = 0; i < n; ++i) order[i] = static_cast<int>(i);
  auto le = [&](int a, int b) {
    return compare(mRows[static_cast<size_t>(a)].node, mRows[static_cast<size_t>(b)].node) <= 0;
  };
  for (size_t width = 1; width < n; width *= 2) {
    for (size_t lo = 0; lo < n; lo += 2 * width) {
      // Clamping handles a short last run: with 5 rows, width 2 and lo 4, both mid and hi become
      // 5, so row 4 is copied alone.
      const size_t mid = std::min(lo + width, n), hi = std::min(lo + 2 * width, n);
      size_t i = lo, j = mid, k = lo;
      while (i < mid && j < hi) tmp[k++] = le(order[i], order[j]) ? order[i++] : order[j++];
      while (i < mid) tmp[k++] = order[i++];
      while (j < hi) tmp[k++] = order[j++];
    }
    order.swap(tmp);
  }
  emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
  std::vector<int> newRowOf(n);
  std::vector<Row> sorted;
  sorted.reserve(n);
  for (size_t i = 0; i < n; ++i) {
    newRowOf[static_cast<size_t>(order[i])] = static_cast<int>(i);
    sorted.push_back(std::move(mRows[static_cast<size_t>(order[i])]));
  }
  mRows.swap(sorted);
  // Fetched only after layoutAboutToBeChanged, because selections and views may create persistent
  // indices while handling that signal. If order is {2, 0, 1}, old row 2 is now row 0 and newRowOf
  // is {1, 2, 0}, which sends each index after its row.
  const QModelIndexList from = persistentIndexList();
  QModelIndexList to;
  to.reserve(from.size());
  for (const QModelIndex& idx : from) to << index(newRowOf[static_cast<size_t>(idx.row())], idx.column());
  changePersistentIndexList(from, to);
  emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}
