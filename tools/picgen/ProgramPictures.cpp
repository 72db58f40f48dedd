// The main program's pictures: toolbar glyphs, list state pictures, the splash picture and the
// audition cursor.
#include <QLinearGradient>
#include <cmath>

#include "PicGen.h"

namespace picgen {
namespace {

const QColor kInk(52, 58, 70);

void Arrow(QPainter& p, QPointF from, QPointF to) {
  p.setPen(QPen(kInk, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  p.drawLine(from, to);
  const QPointF d = (to - from) / std::hypot(to.x() - from.x(), to.y() - from.y());
  const QPointF n(-d.y(), d.x());
  QPainterPath head;
  head.moveTo(to + d * 1.5);
  head.lineTo(to - d * 3.5 + n * 4);
  head.lineTo(to - d * 3.5 - n * 4);
  head.closeSubpath();
  p.setPen(Qt::NoPen);
  p.setBrush(kInk);
  p.drawPath(head);
}

// Toolbar glyphs in button order: view style, up, back, update, editor list, search, front
// panel, meters, delete sample cache.
QImage Toolbar() {
  QImage img = Transparent(144, 16);
  QPainter p(&img);
  p.setRenderHint(QPainter::Antialiasing, true);
  auto at = [&](int i) {
    p.resetTransform();
    p.translate(i * 16, 0);
  };
  at(0);  // view style: icons and a list
  for (int r = 0; r < 2; ++r)
    for (int c = 0; c < 2; ++c) p.fillRect(QRectF(1.5 + c * 7, 1.5 + r * 7, 5, 5), r == c ? pal::blue : kInk);
  at(1);  // up one level
  Arrow(p, {8, 14}, {8, 4});
  at(2);  // back
  Arrow(p, {14, 8}, {4, 8});
  at(3);  // update: a circular arrow
  {
    p.setPen(QPen(QColor(40, 140, 70), 2, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    p.drawArc(QRectF(2.5, 2.5, 11, 11), 90 * 16, 270 * 16);
    QPainterPath head;
    head.moveTo(8, 0.5);
    head.lineTo(12, 2.8);
    head.lineTo(8, 5.5);
    head.closeSubpath();
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(40, 140, 70));
    p.drawPath(head);
  }
  at(4);  // editor list: stacked windows
  for (int i = 1; i >= 0; --i) {
    p.setPen(QPen(kInk, 1));
    p.setBrush(Qt::white);
    p.drawRect(QRectF(1.5 + i * 4, 1.5 + i * 4, 9, 8));
    p.fillRect(QRectF(1.5 + i * 4, 1.5 + i * 4, 9, 2.5), pal::blue);
  }
  at(5);  // search
  p.setPen(QPen(kInk, 2.2, Qt::SolidLine, Qt::RoundCap));
  p.drawLine(QPointF(10, 10), QPointF(14.5, 14.5));
  p.setPen(QPen(kInk, 1.4));
  p.setBrush(QColor(200, 230, 255));
  p.drawEllipse(QPointF(6.5, 6.5), 4.8, 4.8);
  at(6);  // front panel
  Bevel(p, QRectF(0.5, 3.5, 15, 9), pal::panel, true, 1.5);
  p.fillRect(QRectF(2, 5, 6, 3.5), pal::lcd);
  p.setPen(Qt::NoPen);
  p.setBrush(pal::accent);
  p.drawEllipse(QPointF(11, 7), 1.5, 1.5);
  p.drawEllipse(QPointF(13.8, 10), 1.2, 1.2);
  at(7);  // meters
  for (int i = 0; i < 3; ++i) {
    const int h = 6 + (i * 7) % 9;
    p.fillRect(QRectF(1.5 + i * 5, 15 - h, 3.5, h), i == 2 ? pal::red : pal::green);
  }
  at(8);  // delete sample cache: a bin
  p.setPen(QPen(kInk, 1.2));
  p.setBrush(QColor(220, 222, 228));
  p.drawRect(QRectF(3.5, 4.5, 9, 10.5));
  p.drawLine(QPointF(1.5, 3), QPointF(14.5, 3));
  p.drawLine(QPointF(6, 1.5), QPointF(10, 1.5));
  for (int i = 0; i < 3; ++i) p.drawLine(QPointF(5.5 + i * 2.5, 6.5), QPointF(5.5 + i * 2.5, 13));
  return img;
}

// List state pictures on the mask colour: none, modified, tagged, both.
QImage ListStates() {
  QImage img = Opaque(64, 16, pal::mask);
  QPainter p(&img);
  p.setRenderHint(QPainter::Antialiasing, true);
  auto modified = [&](int x) {  // a pencil mark
    p.setPen(Qt::NoPen);
    p.setBrush(pal::red);
    p.drawEllipse(QPointF(x + 5, 8), 3.5, 3.5);
  };
  auto tagged = [&](int x) {  // a tick
    p.setPen(QPen(QColor(30, 120, 50), 2.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    QPainterPath t;
    t.moveTo(x + 7, 8);
    t.lineTo(x + 10, 12);
    t.lineTo(x + 15, 3);
    p.drawPath(t);
  };
  modified(16);
  tagged(32);
  modified(48);
  tagged(48);
  return img;
}

// The About box and start-up splash, with its three texts drawn in: the program shows the
// picture as it is, so its start-up matches no font for it.
QImage Splash() {
  QImage img = Opaque(254, 178, pal::panelDark);
  QPainter p(&img);
  p.setRenderHint(QPainter::Antialiasing, true);
  QLinearGradient g(0, 0, 0, 138);
  g.setColorAt(0, QColor(52, 58, 70));
  g.setColorAt(1, QColor(16, 18, 22));
  p.fillRect(QRectF(0, 0, 254, 138), g);
  // A soft waveform across the picture.
  for (int layer = 0; layer < 3; ++layer) {
    QPainterPath w;
    for (int x = 0; x <= 254; x += 2) {
      const double t = x / 254.0;
      const double y = 96 + std::sin(t * (6 + layer * 3) * M_PI + layer) * 22 * std::sin(t * M_PI);
      if (x == 0) w.moveTo(x, y);
      else w.lineTo(x, y);
    }
    QColor c = pal::accent;
    c.setAlpha(200 - layer * 60);
    p.setPen(QPen(c, 1.6 - layer * 0.4));
    p.drawPath(w);
  }
  Label(p, QRectF(0, 22, 254, 50), "Velmo", 40, pal::text, Qt::AlignCenter, true);
  Label(p, QRectF(0, 66, 254, 14), "SAMPLER EDITOR", 9, pal::accent, Qt::AlignCenter, false);
  // The light band of the texts: the version, the date, and beside the date the platform, each
  // in its box of the dialog (the third starts 78 pixels right of the date).
  p.fillRect(QRectF(0, 138, 254, 40), QColor(222, 226, 232));
  constexpr int kText = Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine;
  Label(p, QRectF(QPointF(8, 142), QPointF(260, 158)), QString("Velmo : v") + VELMO_VERSION, 11, Qt::black, kText);
  Label(p, QRectF(QPointF(8, 158), QPointF(260, 174)), "22-Aug-2002", 11, Qt::black, kText);
  Label(p, QRectF(QPointF(86, 158), QPointF(338, 174)), "for Linux", 11, Qt::black, kText);
  p.setPen(QPen(pal::edge, 1));
  p.setBrush(Qt::NoBrush);
  p.drawRect(QRectF(0.5, 0.5, 253, 177));
  return img;
}

}  // namespace

VELMO_PICTURES(ProgramPictures) {
  P.Bitmap("Velmo", 128, Toolbar());
  P.Bitmap("Velmo", 273, ListStates());
  P.Bitmap("Velmo", 206, Splash());
  // Pins of the search window, as in the editor list.
  for (int id : {11012, 11013}) {
    const bool down = id == 11013;
    P.Icon("Velmo", id, [down](QPainter& p, int s) {
      p.scale(s / 16.0, s / 16.0);
      p.setPen(Qt::NoPen);
      p.setBrush(pal::red);
      if (down) {
        p.drawEllipse(QPointF(8, 6), 4, 4);
        p.fillRect(QRectF(7.2, 9, 1.6, 6), QColor(70, 70, 70));
      } else {
        p.drawEllipse(QPointF(5, 8), 3.5, 3.5);
        p.fillRect(QRectF(8, 7.2, 7, 1.6), QColor(70, 70, 70));
      }
    });
  }
  // Audition cursor: a loudspeaker.
  QImage c = CursorCanvas();
  {
    QPainter p(&c);
    p.setRenderHint(QPainter::Antialiasing, true);
    QPainterPath spk;
    spk.moveTo(2, 9);
    spk.lineTo(7, 9);
    spk.lineTo(13, 3);
    spk.lineTo(13, 21);
    spk.lineTo(7, 15);
    spk.lineTo(2, 15);
    spk.closeSubpath();
    p.setPen(QPen(Qt::black, 1.2));
    p.setBrush(Qt::white);
    p.drawPath(spk);
    p.setBrush(Qt::NoBrush);
    for (int i = 0; i < 2; ++i) {
      p.setPen(QPen(Qt::black, 3.2));
      p.drawArc(QRectF(9 - i * 4, 6 - i * 4, 10 + i * 8, 12 + i * 8), -45 * 16, 90 * 16);
      p.setPen(QPen(Qt::white, 1.4));
      p.drawArc(QRectF(9 - i * 4, 6 - i * 4, 10 + i * 8, 12 + i * 8), -45 * 16, 90 * 16);
    }
  }
  P.Cursor("Velmo", 111, c, 2, 12);
}

}  // namespace picgen
