// The front-panel skins of both families' default panel themes (bitmap 12020): the unit's
// face with its outline cut out in the key colour, the wells under the display and the
// controls, and the printed labels. The controls themselves (keys, LEDs, wheel, pots) are
// drawn over it from their own pictures.
#include <QLinearGradient>
#include <QRadialGradient>

#include "PicGen.h"

namespace picgen {
namespace {

const QColor kFace(58, 62, 70);
const QColor kFaceLight(86, 92, 104);
const QColor kPrint(214, 218, 226);
const QColor kPrintDim(150, 156, 168);

// The face: a rounded body on the key colour, with a brushed gradient and a raised rim.
QImage Face(int w, int h, qreal radius) {
  QImage img = Opaque(w, h, pal::key);
  QPainter p(&img);
  // The outline is hard-edged: anti-aliased edge pixels would not be cut away by the key.
  p.setRenderHint(QPainter::Antialiasing, false);
  QLinearGradient g(0, 0, 0, h);
  g.setColorAt(0, kFaceLight);
  g.setColorAt(0.08, kFace);
  g.setColorAt(0.92, kFace.darker(115));
  g.setColorAt(1, kFace.darker(140));
  p.setPen(Qt::NoPen);
  p.setBrush(g);
  p.drawRoundedRect(QRectF(0, 0, w, h), radius, radius);
  // A faint brushed texture.
  for (int y = 4; y < h - 4; y += 3) {
    p.setPen(QColor(255, 255, 255, (y / 3) % 2 ? 6 : 3));
    p.drawLine(6, y, w - 7, y);
  }
  p.setRenderHint(QPainter::Antialiasing, true);
  p.setBrush(Qt::NoBrush);
  p.setPen(QPen(QColor(255, 255, 255, 40), 1));
  p.drawRoundedRect(QRectF(1.5, 1.5, w - 3, h - 3), radius - 1, radius - 1);
  p.setPen(QPen(QColor(0, 0, 0, 90), 1));
  p.drawRoundedRect(QRectF(3.5, 3.5, w - 7, h - 7), radius - 3, radius - 3);
  return img;
}

// A recessed well under a group of controls.
void Well(QPainter& p, const QRectF& r, qreal radius = 4, const QColor& fill = QColor(36, 38, 44)) {
  p.save();
  p.setRenderHint(QPainter::Antialiasing, true);
  QLinearGradient g(r.topLeft(), r.bottomLeft());
  g.setColorAt(0, fill.darker(130));
  g.setColorAt(1, fill);
  p.setBrush(g);
  p.setPen(QPen(QColor(0, 0, 0, 140), 1));
  p.drawRoundedRect(r, radius, radius);
  p.setPen(QPen(QColor(255, 255, 255, 35), 1));
  p.drawLine(r.bottomLeft() + QPointF(radius, 0.5), r.bottomRight() + QPointF(-radius, 0.5));
  p.restore();
}

// A display bezel: a dark frame with a thin lighter rim around the glass.
void Bezel(QPainter& p, const QRect& glass, int border) {
  const QRectF outer = QRectF(glass).adjusted(-border, -border, border, border);
  Well(p, outer, 6, QColor(20, 22, 26));
  p.save();
  p.setRenderHint(QPainter::Antialiasing, true);
  p.setPen(QPen(QColor(120, 126, 138), 1));
  p.setBrush(QColor(10, 12, 14));
  p.drawRect(QRectF(glass).adjusted(-1.5, -1.5, 1.5, 1.5));
  p.restore();
}

void Print(QPainter& p, const QRectF& r, const QString& text, int size = 9, const QColor& c = kPrint,
           int flags = Qt::AlignCenter, bool bold = true) {
  Label(p, r, text, size, c, flags, bold);
}

QImage NewerSkin() {
  const int w = 652, h = 244;
  QImage img = Face(w, h, 14);
  QPainter p(&img);
  p.setRenderHint(QPainter::Antialiasing, true);
  // Display with its soft keys.
  Bezel(p, QRect(16, 13, 496, 120), 6);
  Well(p, QRectF(30, 136, 462, 26), 5);
  for (int k = 0; k < 6; ++k) Print(p, QRectF(40 + 83 * k - 20, 160, 66, 10), QString("F%1").arg(k + 1), 8, kPrintDim);
  // Pots.
  Well(p, QRectF(10, 180, 286, 58), 6);
  for (int i = 0; i < 8; ++i) {
    const int x = 18 + 34 * i;
    Print(p, QRectF(x - 2, 182, 34, 11), QString("Q%1").arg(i + 1), 8, kPrintDim);
    Print(p, QRectF(x - 2, 227, 34, 10), QString::number((i % 4) + 1) + (i < 4 ? "A" : "B"), 7, kPrintDim);
  }
  // The eight LED buttons (page keys) and the panel key beside them.
  Well(p, QRectF(306, 170, 216, 68), 6);
  static const char* kPages[8] = {"MAIN", "TRIG", "MIX", "FX", "SEQ", "SONG", "DISK", "SYS"};
  static const int kLedX[8] = {315, 357, 399, 441, 340, 382, 424, 466};
  static const int kLedY[8] = {181, 181, 181, 181, 213, 213, 213, 213};
  for (int i = 0; i < 8; ++i) Print(p, QRectF(kLedX[i] - 8, kLedY[i] - 10, 42, 9), kPages[i], 7, kPrintDim);
  Print(p, QRectF(480, 172, 42, 9), "MODE", 7, kPrintDim);
  // Data wheel with its cursor keys, the side keys and SHIFT.
  Well(p, QRectF(516, 8, 130, 124), 10);
  p.setPen(Qt::NoPen);
  QRadialGradient ring(QPointF(580.5, 71), 50);
  ring.setColorAt(0.80, QColor(20, 22, 26));
  ring.setColorAt(0.86, QColor(90, 96, 108));
  ring.setColorAt(0.92, QColor(30, 32, 36));
  p.setBrush(ring);
  p.drawEllipse(QPointF(580.5, 71), 46, 46);
  Print(p, QRectF(520, 114, 18, 8), "EDIT", 6, kPrintDim);
  Print(p, QRectF(516, 16, 22, 8), "REC", 6, kPrintDim);
  Well(p, QRectF(530, 134, 114, 62), 6);
  Print(p, QRectF(548, 157, 34, 9), "UNDO", 7, kPrintDim);
  Print(p, QRectF(588, 157, 34, 9), "WIN", 7, kPrintDim);
  Print(p, QRectF(530, 189, 38, 9), "NUM", 7, kPrintDim);
  Print(p, QRectF(569, 189, 38, 9), "NAME", 7, kPrintDim);
  Print(p, QRectF(608, 189, 38, 9), "ENTER", 7, kPrintDim);
  // The maker's name plate.
  Print(p, QRectF(516, 200, 90, 16), "W26", 15, kPrint, Qt::AlignLeft | Qt::AlignVCenter, true);
  Print(p, QRectF(516, 216, 90, 12), "SAMPLER", 8, kPrintDim, Qt::AlignLeft | Qt::AlignVCenter, true);
  Print(p, QRectF(596, 228, 50, 10), "SHIFT", 7, kPrintDim);
  return img;
}

QImage OlderSkin() {
  const int w = 540, h = 368;
  QImage img = Face(w, h, 16);
  QPainter p(&img);
  p.setRenderHint(QPainter::Antialiasing, true);
  // The name strip above the display (the window's title is written into it).
  Well(p, QRectF(40, 16, 332, 22), 4, QColor(28, 30, 36));
  Print(p, QRectF(250, 18, 116, 18), "K34", 14, kPrint, Qt::AlignRight | Qt::AlignVCenter, true);
  // Display, with the sixteen soft keys beside it.
  Bezel(p, QRect(46, 38, 320, 240), 4);
  for (int i = 0; i < 8; ++i) {
    const int y = 46 + 30 * i;
    Bevel(p, QRectF(22, y, 20, 16), QColor(150, 156, 168), true, 3);
    Bevel(p, QRectF(372, y, 20, 16), QColor(150, 156, 168), true, 3);
    Print(p, QRectF(4, y, 16, 16), QString("%1").arg(i + 1), 7, kPrintDim);
    Print(p, QRectF(394, y, 18, 16), QString("%1").arg(i + 9), 7, kPrintDim);
  }
  // The eight LED buttons under the display.
  Well(p, QRectF(18, 298, 380, 58), 6);
  static const char* kModes[8] = {"MULTI", "PROG", "EDIT", "SAMPLE", "DISK", "SEQ", "FX", "GLOBAL"};
  static const int kLedX[8] = {28, 74, 120, 166, 212, 258, 304, 352};
  for (int i = 0; i < 8; ++i) Print(p, QRectF(kLedX[i] - 6, 304, 47, 12), kModes[i], 7, kPrintDim);
  // Data wheel and keys.
  Well(p, QRectF(420, 40, 104, 92), 10);
  p.setPen(Qt::NoPen);
  QRadialGradient ring(QPointF(473.5, 86), 44);
  ring.setColorAt(0.80, QColor(20, 22, 26));
  ring.setColorAt(0.88, QColor(90, 96, 108));
  ring.setColorAt(0.95, QColor(30, 32, 36));
  p.setBrush(ring);
  p.drawEllipse(QPointF(473.5, 86), 42, 42);
  Well(p, QRectF(420, 136, 104, 156), 8);
  Print(p, QRectF(424, 164, 40, 10), "◄", 8, kPrintDim);
  Print(p, QRectF(480, 164, 40, 10), "►", 8, kPrintDim);
  Print(p, QRectF(452, 208, 40, 10), "ENTER", 7, kPrintDim);
  Print(p, QRectF(424, 246, 40, 10), "−", 9, kPrintDim);
  Print(p, QRectF(480, 246, 40, 10), "+", 9, kPrintDim);
  Print(p, QRectF(424, 285, 40, 10), "SHIFT", 7, kPrintDim);
  Print(p, QRectF(480, 285, 40, 10), "EXIT", 7, kPrintDim);
  // The three user keys.
  Well(p, QRectF(412, 302, 114, 50), 6);
  for (int i = 0; i < 3; ++i) Print(p, QRectF(414 + 36 * i, 308, 38, 12), QString("USER %1").arg(i + 1), 7, kPrintDim);
  return img;
}

}  // namespace

VELMO_PICTURES(FrontPanelSkins) {
  P.Bitmap("W26Panel", 12020, NewerSkin());
  P.Bitmap("K34Panel", 12020, OlderSkin());
}

}  // namespace picgen
