#pragma once
// A combo box of folder nodes with their browser icons: in the drop-down list each node is
// indented by its depth (16 pixels a level) and shown by name; the selection field shows the
// node's full path, flush left. The mouse wheel does not change the selection.
#include <QComboBox>
#include <QStyledItemDelegate>

class CNode;

// Item data of the combo: a folder node and its depth below the search's start.
struct FolderEntry {
  CNode* node = nullptr;
  int depth = 0;
};
Q_DECLARE_METATYPE(FolderEntry)

class CImageCombo : public QComboBox {
  Q_OBJECT
 public:
  static constexpr int kIconSize = 16;
  static constexpr int kTextGap = 18;

  explicit CImageCombo(QWidget* parent = nullptr);

  void AddEntry(const FolderEntry& entry);
  FolderEntry EntryAt(int index) const;
  // Where the icon of an item goes inside its rectangle: indented by depth in the list, flush
  // left in the selection field.
  static QRect IconRect(const QRect& item, int depth, bool inList);
  static QRect TextRect(const QRect& item, int depth, bool inList);
  // The browser icon of a node (the icon cache's image, image 0 when it has none).
  static QPixmap NodeIcon(CNode* node);
  // What the selection field shows for a node: its path, or its name where the path is empty
  // (the root of the browser has no path of its own).
  static QString FieldText(CNode* node);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
};

class CImageComboDelegate : public QStyledItemDelegate {
  Q_OBJECT
 public:
  using QStyledItemDelegate::QStyledItemDelegate;
  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};
