// The meters window's pictures, in the older family's own module: the background with the
// meter wells and their labels, the bar (drawn top to bottom: red at the top, green below)
// and the peak LED (lit at x 0, dark at x 10).
#include <QLinearGradient>

#include "PicGen.h"

namespace picgen {
namespace {

// The left edge of the i-th meter shown: 16 outputs, then a gap, then the main pair.
int MeterLeft(int i) { return 14 + 20 * i + (i >= 16 ? 10 : 0); }

QImage MetersBackground() {
  const QColor paper(0xF9, 0xF1, 0xE2);
  QImage img = Opaque(386, 140, paper);
  QPainter p(&img);
  p.setRenderHint(QPainter::Antialiasing, true);
  const QColor ink(70, 64, 56);
  Label(p, QRectF(10, 1, 320, 13), "OUTPUTS", 9, ink, Qt::AlignLeft | Qt::AlignVCenter, true);
  Label(p, QRectF(MeterLeft(16) - 4, 1, 44, 13), "MAIN", 9, ink, Qt::AlignLeft | Qt::AlignVCenter, true);
  for (int i = 0; i < 18; ++i) {
    const int x = MeterLeft(i);
    p.setPen(QPen(QColor(150, 140, 124), 1));
    p.setBrush(QColor(38, 36, 34));
    p.drawRect(QRectF(x - 1.5, 21.5, 12, 103));
    p.setBrush(QColor(60, 56, 52));
    p.drawRect(QRectF(x - 0.5, 15.5, 10, 5));
    const QString name = i < 16 ? QString::number(i + 1) : QString(i == 16 ? "L" : "R");
    Label(p, QRectF(x - 5, 126, 20, 12), name, 9, ink, Qt::AlignCenter, true);
  }
  // Scale ticks beside the first meter of each group (every 12 units = 12.5 pixels).
  for (int step = 0; step <= 8; ++step) {
    const qreal y = 23 + step * 12 * 100.0 / 96.0;
    p.setPen(QPen(ink, 1));
    p.drawLine(QPointF(5, y), QPointF(10, y));
    p.drawLine(QPointF(MeterLeft(16) - 7, y), QPointF(MeterLeft(16) - 3, y));
  }
  return img;
}

QImage MeterBar() {
  QImage img = Opaque(10, 100, Qt::black);
  QPainter p(&img);
  QLinearGradient g(0, 0, 0, 100);
  g.setColorAt(0, QColor(235, 50, 40));
  g.setColorAt(0.12, QColor(245, 180, 30));
  g.setColorAt(0.30, QColor(230, 220, 40));
  g.setColorAt(0.45, QColor(90, 210, 70));
  g.setColorAt(1, QColor(40, 150, 60));
  p.fillRect(QRect(0, 0, 10, 100), g);
  // Segments: a dark line every 4 rows.
  for (int y = 3; y < 100; y += 4) p.fillRect(QRect(0, y, 10, 1), QColor(0, 0, 0, 110));
  p.fillRect(QRect(0, 0, 1, 100), QColor(255, 255, 255, 50));
  return img;
}

QImage PeakLed() {
  QImage img = Opaque(20, 5, QColor(40, 20, 18));
  QPainter p(&img);
  p.fillRect(QRect(0, 0, 10, 5), QColor(240, 40, 30));
  p.fillRect(QRect(1, 1, 8, 1), QColor(255, 160, 150));
  p.fillRect(QRect(10, 0, 10, 5), QColor(90, 30, 26));
  p.fillRect(QRect(11, 1, 8, 1), QColor(120, 60, 56));
  return img;
}

}  // namespace

VELMO_PICTURES(MetersPictures) {
  P.Bitmap("K34Device", 10089, MetersBackground());
  P.Bitmap("K34Device", 10090, MeterBar());
  P.Bitmap("K34Device", 10086, PeakLed());
}

}  // namespace picgen
