/*
 * Draws a combo box of folders whose closed field shows the chosen node's path, while the popup
 * shows names indented by depth. Each entry travels as item data: it is stored when added, then
 * read back by the field's paint event and by the delegate that paints the popup rows. Both
 * painters share the same static geometry and icon helpers, so a layout change there affects both.
 */
#include "app/CImageCombo.h"

#include <QPainter>
#include <QStylePainter>
#include <QWheelEvent>

#include "framework/CNode.h"
#include "app/CVelmoTreeViewIconCache.h"

CImageCombo::CImageCombo(QWidget* parent) : QComboBox(parent) {
  // The view doesn't take ownership of a delegate; having the combo as parent gets it freed.
  setItemDelegate(new CImageComboDelegate(this));
  setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
}

void CImageCombo::AddEntry(const FolderEntry& entry) {
  // The item text is the name at this moment; both painters ask the node again, so they show its
  // current name or path.
  addItem(entry.node ? QString::fromStdString(entry.node->GetName()) : QString(), QVariant::fromValue(entry));
}

// An index without an entry, such as -1, gives a default-made entry.
FolderEntry CImageCombo::EntryAt(int index) const {
  const QVariant v = itemData(index);
  return v.canConvert<FolderEntry>() ? v.value<FolderEntry>() : FolderEntry{};
}

QRect CImageCombo::IconRect(const QRect& item, int depth, bool inList) {
  const int indent = inList ? depth * kIconSize : 0;
  return QRect(item.left() + indent, item.top(), kIconSize, kIconSize);
}

QRect CImageCombo::TextRect(const QRect& item, int depth, bool inList) {
  // The gap counts from the icon's left edge, so it has to cover the icon's width too.
  // QRect::right() is the last pixel inside, hence the + 1: an item from 0 to 99 with text at 20
  // leaves 80. Deep indentation can't make the width negative.
  const int left = IconRect(item, depth, inList).left() + kTextGap;
  return QRect(left, item.top(), std::max(0, item.right() - left + 1), item.height());
}

QPixmap CImageCombo::NodeIcon(CNode* node) {
  CVelmoTreeViewIconCache& cache = CVelmoTreeViewIconCache::Instance();
  cache.Prepare();
  int index = node ? cache.FindIcon(node->GetResourceModule(), node->GetIconID(0)) : -1;
  // A null node or an icon the cache doesn't find falls back to picture 0.
  if (index < 0) index = 0;
  return cache.Small(index);
}

QString CImageCombo::FieldText(CNode* node) {
  if (!node) return {};
  const std::string path = node->GetNodePath();
  return QString::fromStdString(path.empty() ? node->GetName() : path);
}

void CImageCombo::paintEvent(QPaintEvent*) {
  QStylePainter painter(this);
  QStyleOptionComboBox opt;
  initStyleOption(&opt);
  opt.currentText.clear();
  opt.currentIcon = QIcon();
  painter.drawComplexControl(QStyle::CC_ComboBox, opt);
  const FolderEntry entry = EntryAt(currentIndex());
  // Comes after the frame is drawn, so a combo without a choice still looks like one.
  if (currentIndex() < 0 || !entry.node) return;
  const QRect field = style()->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxEditField, this);
  const QRect iconRect = IconRect(field, entry.depth, false);
  painter.drawPixmap(iconRect.left(), field.top() + (field.height() - kIconSize) / 2, NodeIcon(entry.node));
  const QRect text = TextRect(field, entry.depth, false);
  const QString path = FieldText(entry.node);
  // Cutting the middle keeps both the start of the path and its last folder readable.
  painter.drawText(text, Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine,
                   fontMetrics().elidedText(path, Qt::ElideMiddle, text.width()));
}

// Turning the wheel over the field doesn't change the choice; the ignored event goes on to the
// parent.
void CImageCombo::wheelEvent(QWheelEvent* event) { event->ignore(); }

void CImageComboDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
  const QVariant v = index.data(Qt::UserRole);
  if (!v.canConvert<FolderEntry>()) return;
  const FolderEntry entry = v.value<FolderEntry>();
  if (!entry.node) return;
  const bool selected = option.state & QStyle::State_Selected;
  // The painter is shared with the view's other rows, so the pen is put back at the end.
  painter->save();
  painter->fillRect(option.rect, selected ? option.palette.highlight() : option.palette.base());
  painter->setPen(selected ? option.palette.highlightedText().color() : option.palette.text().color());
  const QRect iconRect = CImageCombo::IconRect(option.rect, entry.depth, true);
  painter->drawPixmap(iconRect.left(), option.rect.top() + (option.rect.height() - CImageCombo::kIconSize) / 2,
                      CImageCombo::NodeIcon(entry.node));
  const QRect text = CImageCombo::TextRect(option.rect, entry.depth, true);
  const QString name = QString::fromStdString(entry.node->GetName());
  painter->drawText(text, Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine,
                    option.fontMetrics.elidedText(name, Qt::ElideMiddle, text.width()));
  painter->restore();
}

QSize CImageComboDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const {
  QSize s = QStyledItemDelegate::sizeHint(option, index);
  // Leaves at least one pixel above and below the centred icon, even with a small font.
  s.setHeight(std::max(s.height(), CImageCombo::kIconSize + 2));
  return s;
}
