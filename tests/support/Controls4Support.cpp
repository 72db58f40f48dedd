/*
 * Draws strips with bands of unequal width and sets the Shift and Control state that a view sees.
 */
#include "Controls4Support.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <vector>

namespace ctl4 {

// Edges must ascend and can't be empty, as the last gives the width: {0, 10, 25} fills x 0-9 and
// 10-24.
QImage Bands(std::initializer_list<int> edges, int height) {
  const std::vector<int> e(edges);
  QImage img(e.back(), height, QImage::Format_RGB32);
  img.fill(Qt::black);
  QPainter p(&img);
  for (size_t k = 0; k + 1 < e.size(); ++k) p.fillRect(e[k], 0, e[k + 1] - e[k], height, QColor(StripColour(int(k))));
  return img;
}

// The keys travel as modifiers of a buttonless mouse move; both false clears them.
void SetKeys(CSurfaceContainer* view, bool shift, bool control) {
  Qt::KeyboardModifiers mods;
  if (shift) mods |= Qt::ShiftModifier;
  if (control) mods |= Qt::ControlModifier;
  // Far below every control, so that no control sees the move.
  const QPointF at(2, 198);
  QMouseEvent move(QEvent::MouseMove, at, view->viewport()->mapToGlobal(at), Qt::NoButton, Qt::NoButton, mods);
  QApplication::sendEvent(view->viewport(), &move);
}

}  // namespace ctl4
