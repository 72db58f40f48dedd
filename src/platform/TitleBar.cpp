#include "platform/TitleBar.h"

#include <QApplication>
#include <QFont>
#include <QFontMetrics>
#include <QScreen>
#include <QString>
#include <QWidget>
#include <algorithm>

namespace velmo {

int TitleBarWidth(const std::string& title) {
  // The window's icon, its three buttons and the title bar's margins and padding; a window
  // manager's title face is often a little larger than the program's own bold face.
  constexpr int kTitleBarRoom = 130;
  QFont face = QApplication::font();
  face.setBold(true);
  return QFontMetrics(face).horizontalAdvance(QString::fromStdString(title)) + kTitleBarRoom;
}

int TitleFitWidth(const QWidget& window) {
  int need = TitleBarWidth(window.windowTitle().toStdString());
  if (const QScreen* s = window.screen()) need = std::min(need, s->availableGeometry().width());
  return need;
}

}  // namespace velmo
