#pragma once
// A dark desktop's colours, and how well a pin's needle shows on the ground it is drawn on: the
// lists, and the pins of the Search window and of the editor list, must stay readable there.
#include <QColor>
#include <QIcon>
#include <QImage>
#include <QPainter>
#include <QPalette>
#include <algorithm>

#include "platform/DrawTypes.h"

namespace velmo::test {

// A dark desktop's colours for lists, windows and buttons.
inline QPalette DarkDesktop() {
  QPalette dark;
  dark.setColor(QPalette::Base, QColor(30, 30, 34));
  dark.setColor(QPalette::Text, QColor(232, 232, 232));
  dark.setColor(QPalette::Window, QColor(48, 48, 52));
  dark.setColor(QPalette::WindowText, QColor(232, 232, 232));
  dark.setColor(QPalette::Button, QColor(53, 53, 53));
  dark.setColor(QPalette::ButtonText, QColor(232, 232, 232));
  return dark;
}

// The strongest contrast with `ground` of the pixels of `icon` drawn on it at 16 pixels, the red
// ones (the pin's head) left aside.
inline double NeedleContrast(const QIcon& icon, const QColor& ground) {
  QImage shown(16, 16, QImage::Format_RGB32);
  shown.fill(ground);
  QPainter painter(&shown);
  icon.paint(&painter, shown.rect());
  painter.end();
  double needle = 1;
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x) {
      const QColor c = shown.pixelColor(x, y);
      if (c.red() <= c.green() + 40) needle = std::max(needle, ContrastRatio(c, ground));
    }
  return needle;
}

}  // namespace velmo::test
