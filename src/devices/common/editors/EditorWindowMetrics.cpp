#include "devices/common/editors/EditorWindowMetrics.h"

#include <QApplication>
#include <QFont>
#include <QFontMetrics>
#include <QString>
#include <QStyle>

namespace VELMO_NS {

int ScrollBarExtent() {
  if (!qApp) return 16;
  return QApplication::style()->pixelMetric(QStyle::PM_ScrollBarExtent);
}

int TitleBarWidth(const std::string& title) {
  // The window's icon, its minimise and close buttons and the title bar's margins.
  constexpr int kTitleBarRoom = 100;
  QFont face = QApplication::font();
  face.setBold(true);
  return QFontMetrics(face).horizontalAdvance(QString::fromStdString(title)) + kTitleBarRoom;
}

}  // namespace VELMO_NS
