/*
 * Draws the shared pieces of an editor background straight onto the caller's painter: a
 * tick-ringed dial, a dark recessed field, a light cell and a caption. The three shape functions
 * wrap their work in save and restore, so pen, brush and antialiasing return to what the caller
 * had set. Caption hands its text to Label with a fixed colour, centred and bold.
 */
#include "EditorPanelArt.h"

#include <QRadialGradient>
#include <cmath>

namespace picgen {

void PotDial(QPainter& p, const QRect& r) {
  p.save();
  p.setRenderHint(QPainter::Antialiasing, true);
  // Centred one pixel right of the rectangle's centre, as the pointer is.
  const QPointF c(r.left() + r.width() / 2.0 + 1, r.top() + r.height() / 2.0);
  const qreal rad = std::min(r.width(), r.height()) / 2.0 - 1.5;
  p.setPen(QPen(QColor(150, 156, 168), 1));
  for (int i = 0; i <= 10; ++i) {
    // Eleven ticks cover 270 degrees, starting 45 degrees below the left. Tick 0 points lower
    // left, tick 5 gives 90 degrees and so (0, -1), straight up, and tick 10 lower right.
    const double a = (i / 10.0) * 4.71238898025 - 0.785398163375;
    const QPointF d(-std::cos(a), -std::sin(a));
    p.drawLine(c + d * (rad + 1), c + d * (rad + 3));
  }
  QRadialGradient g(c - QPointF(rad / 3, rad / 3), rad * 1.6);
  g.setColorAt(0, QColor(96, 102, 112));
  g.setColorAt(1, QColor(22, 24, 28));
  p.setPen(QPen(QColor(10, 10, 12), 1));
  p.setBrush(g);
  p.drawEllipse(c, rad, rad);
  p.restore();
}

void DarkField(QPainter& p, const QRect& r) {
  p.save();
  p.setRenderHint(QPainter::Antialiasing, false);
  p.fillRect(r, QColor(14, 16, 20));
  p.setPen(QColor(8, 9, 11));
  p.drawLine(r.topLeft(), r.topRight());
  p.drawLine(r.topLeft(), r.bottomLeft());
  p.setPen(QColor(92, 98, 110));
  p.drawLine(r.bottomLeft(), r.bottomRight());
  p.drawLine(r.topRight(), r.bottomRight());
  p.restore();
}

void DisplayCell(QPainter& p, const QRect& r) {
  p.save();
  p.setRenderHint(QPainter::Antialiasing, true);
  p.setPen(QPen(QColor(20, 22, 26), 1));
  p.setBrush(QColor(196, 214, 172));
  p.drawRoundedRect(QRectF(r).adjusted(0.5, 0.5, -0.5, -0.5), 2, 2);
  p.restore();
}

void Caption(QPainter& p, const QRectF& r, const QString& text, int pixelSize) {
  Label(p, r, text, pixelSize, QColor(200, 206, 216), Qt::AlignCenter, true);
}

}  // namespace picgen
