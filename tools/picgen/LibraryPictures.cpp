// The control library's own pictures: editor-list states, bitmap-font strips, the marker
// picture, its icons and cursors.
#include <cmath>

#include "PicGen.h"

namespace picgen {
namespace {

const char* kLib = "NVComCtrls";

// A cursor outline: white fill with a black edge, so it shows on dark and light panels.
void CursorShape(QPainter& p, const QPainterPath& path) {
  p.setRenderHint(QPainter::Antialiasing, true);
  p.setPen(QPen(Qt::black, 1.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  p.setBrush(Qt::white);
  p.drawPath(path);
}

QPainterPath DoubleArrow(QPointF a, QPointF b, qreal half = 2.2, qreal head = 5) {
  // An arrow with heads at both ends along a-b.
  const QPointF d = b - a;
  const qreal len = std::hypot(d.x(), d.y());
  const QPointF u = d / len, n(-u.y(), u.x());
  QPainterPath path;
  path.moveTo(a);
  path.lineTo(a + u * head + n * head);
  path.lineTo(a + u * head + n * half);
  path.lineTo(b - u * head + n * half);
  path.lineTo(b - u * head + n * head);
  path.lineTo(b);
  path.lineTo(b - u * head - n * head);
  path.lineTo(b - u * head - n * half);
  path.lineTo(a + u * head - n * half);
  path.lineTo(a + u * head - n * head);
  path.closeSubpath();
  return path;
}

QImage DrawCursor(const std::function<void(QPainter&)>& draw) {
  QImage img = CursorCanvas();
  QPainter p(&img);
  draw(p);
  return img;
}

// The state pictures of the editor list: a small window, dim when hidden, with a pin when the
// window stays on top. Cells of 16 pixels on the mask colour.
QImage EditorListStates() {
  QImage img = Opaque(64, 16, pal::mask);
  QPainter p(&img);
  for (int cell = 0; cell < 4; ++cell) {
    const bool shown = cell >= 2, top = cell % 2 == 1;
    const int x = cell * 16;
    const QColor frame = shown ? QColor(40, 90, 170) : QColor(130, 130, 130);
    p.fillRect(x + 1, 3, 12, 10, shown ? QColor(250, 250, 250) : QColor(205, 205, 205));
    p.fillRect(x + 1, 3, 12, 3, frame);
    p.setPen(frame.darker(130));
    p.drawRect(x + 1, 3, 11, 9);
    if (top) {
      p.fillRect(x + 11, 0, 4, 4, pal::red);
      p.fillRect(x + 12, 4, 2, 4, QColor(60, 60, 60));
    }
  }
  return img;
}

// The pin of the editor list: up (not on top) or pressed down (on top).
void Pin(QPainter& p, int s, bool down) {
  const qreal k = s / 16.0;
  p.scale(k, k);
  p.setPen(Qt::NoPen);
  if (down) {
    p.setBrush(pal::red);
    p.drawEllipse(QPointF(8, 6), 4, 4);
    p.setBrush(QColor(70, 70, 70));
    p.drawRect(QRectF(7.2, 9, 1.6, 6));
  } else {
    p.setBrush(pal::red);
    p.drawEllipse(QPointF(5, 8), 3.5, 3.5);
    p.setBrush(QColor(70, 70, 70));
    p.drawRect(QRectF(8, 7.2, 7, 1.6));
  }
}

// The editors' icon: a small panel with two knobs and a fader.
void EditorIcon(QPainter& p, int s) {
  const qreal k = s / 16.0;
  p.scale(k, k);
  Bevel(p, QRectF(0.5, 2.5, 15, 11), pal::panel, true, 1.5);
  Knob(p, QRectF(2, 4.5, 5, 5), 0.3, pal::accent);
  Knob(p, QRectF(7.5, 4.5, 5, 5), 0.7, pal::accent);
  p.fillRect(QRectF(13.2, 4, 1, 8), QColor(15, 15, 15));
  p.fillRect(QRectF(12.5, 7, 2.4, 1.6), pal::text);
}

}  // namespace

// Glyph strips of the bitmap fonts: capitals then digits, laid out by the offset tables the
// text renderer uses; the strip background is the mask colour. The monospaced strip is drawn
// opaque, so it has a dark ground of its own.
VELMO_PICTURES(LibraryGlyphStrips) {
  static const int A[37] = {0,  5,  10, 15,  20,  24,  28,  33,  38,  40,  44,  49,  53,  59,  64,  69,  74,  79, 84,
                            89, 93, 98, 102, 108, 112, 116, 120, 124, 127, 131, 135, 139, 143, 147, 151, 155, 158};
  static const int B[37] = {0,   7,   14,  21,  28,  34,  40,  47,  54,  56,  61,  67,  72,
                            81,  88,  95,  102, 109, 116, 122, 128, 134, 140, 148, 154, 160,
                            166, 171, 174, 179, 184, 189, 194, 199, 204, 209, 213};
  static const int C[37] = {0,   10,  19,  28,  37,  46,  54,  64,  73,  75,  82,  91,  98,
                            109, 118, 128, 137, 147, 156, 164, 172, 180, 189, 202, 210, 218,
                            225, 232, 239, 246, 253, 260, 267, 274, 281, 288, 294};
  const char* order = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  const QRgb ink = qRgb(236, 238, 240);
  auto proportional = [&](int id, const int* table, int width, int height) {
    QImage img = Opaque(width, height, pal::mask);
    for (int i = 0; i < 36; ++i) {
      const int w = table[i + 1] - table[i];
      PixelGlyph(img, order[i], table[i], 0, std::max(1, w - 1), height, ink, w - 1 < 5);
    }
    P.Bitmap(kLib, id, img);
  };
  auto fixed = [&](int id, int width, int height, int cell) {
    QImage img = Opaque(width, height, pal::mask);
    for (int i = 0; i < 36; ++i) PixelGlyph(img, order[i], i * cell + (cell - 5) / 2, 0, 5, height, ink);
    P.Bitmap(kLib, id, img);
  };
  proportional(171, A, 158, 5);
  proportional(172, B, 214, 8);
  proportional(173, C, 294, 10);
  fixed(174, 252, 7, 7);
  fixed(11005, 216, 6, 6);
  fixed(176, 216, 11, 6);
  // Monospaced 7 by 9: digits from 0, capitals from 70, small letters from 252, then "#+-.".
  QImage mono = Opaque(462, 9, QColor(0, 0, 0));
  const QRgb monoInk = qRgb(214, 240, 214);
  auto cell = [&](char c, int x) { PixelGlyph(mono, c, x + 1, 1, 5, 7, monoInk); };
  for (int i = 0; i < 10; ++i) cell(static_cast<char>('0' + i), i * 7);
  for (int i = 0; i < 26; ++i) cell(static_cast<char>('A' + i), 70 + i * 7);
  for (int i = 0; i < 26; ++i) cell(static_cast<char>('a' + i), 252 + i * 7);
  cell('#', 434);
  cell('+', 441);
  cell('-', 448);
  cell('.', 455);
  P.Bitmap(kLib, 11009, mono);
}

VELMO_PICTURES(LibraryPictures) {
  P.Bitmap(kLib, 276, EditorListStates());
  // The marker picture: the module that holds it is the library's own.
  {
    QImage marker = Opaque(8, 8, pal::panel);
    QPainter p(&marker);
    p.fillRect(2, 2, 4, 4, pal::accent);
    P.Bitmap(kLib, 11007, marker);
  }
  P.Icon(kLib, 128, EditorIcon);
  P.Icon(kLib, 11011, EditorIcon);
  P.Icon(kLib, 11012, [](QPainter& p, int s) { Pin(p, s, false); });
  P.Icon(kLib, 11013, [](QPainter& p, int s) { Pin(p, s, true); });

  // Cursors.
  P.Cursor(kLib, 2000, DrawCursor([](QPainter& p) {
             // A pointing hand: a finger up from a rounded palm.
             QPainterPath path;
             path.addRoundedRect(QRectF(6, 1, 5, 14), 2.5, 2.5);
             QPainterPath palm;
             palm.addRoundedRect(QRectF(4, 11, 16, 13), 4, 4);
             QPainterPath thumb;
             thumb.addRoundedRect(QRectF(1, 13, 6, 5), 2.5, 2.5);
             CursorShape(p, path.united(palm).united(thumb));
             p.setPen(QPen(Qt::black, 1));
             p.drawLine(QPointF(12.5, 12), QPointF(12.5, 16));
             p.drawLine(QPointF(16.5, 12), QPointF(16.5, 16));
           }),
           8, 1);
  P.Cursor(kLib, 2001, DrawCursor([](QPainter& p) {
             // Round pot: a circular arrow around the hot spot.
             p.setRenderHint(QPainter::Antialiasing, true);
             QPainterPath arc;
             arc.arcMoveTo(QRectF(4, 4, 20, 20), 210);
             arc.arcTo(QRectF(4, 4, 20, 20), 210, -240);
             p.setPen(QPen(Qt::black, 4.5, Qt::SolidLine, Qt::RoundCap));
             p.drawPath(arc);
             p.setPen(QPen(Qt::white, 2.2, Qt::SolidLine, Qt::RoundCap));
             p.drawPath(arc);
             QPainterPath head;
             const QPointF end = arc.currentPosition();
             head.moveTo(end + QPointF(-5, -3));
             head.lineTo(end + QPointF(3, -1));
             head.lineTo(end + QPointF(-1, 6));
             head.closeSubpath();
             CursorShape(p, head);
             p.setBrush(Qt::black);
             p.drawEllipse(QPointF(14, 14), 1.5, 1.5);
           }),
           14, 14);
  P.Cursor(kLib, 2002, DrawCursor([](QPainter& p) { CursorShape(p, DoubleArrow({12, 1}, {12, 23})); }), 12, 12);
  P.Cursor(kLib, 2004, DrawCursor([](QPainter& p) {
             CursorShape(p, DoubleArrow({1, 12}, {15, 12}));
             QPainterPath bracket;
             bracket.addRect(QRectF(17, 3, 3, 18));
             CursorShape(p, bracket);
           }),
           18, 12);
  P.Cursor(kLib, 2005, DrawCursor([](QPainter& p) {
             QPainterPath bracket;
             bracket.addRect(QRectF(3, 3, 3, 18));
             CursorShape(p, bracket);
             CursorShape(p, DoubleArrow({8, 12}, {22, 12}));
           }),
           4, 12);
  P.Cursor(kLib, 2008, DrawCursor([](QPainter& p) {
             CursorShape(p, DoubleArrow({12, 1}, {12, 23}).united(DoubleArrow({1, 12}, {23, 12})));
           }),
           12, 12);
  P.Cursor(kLib, 2011, DrawCursor([](QPainter& p) { CursorShape(p, DoubleArrow({1, 12}, {23, 12})); }), 12, 12);
  P.Cursor(kLib, 11012, DrawCursor([](QPainter& p) {
             CursorShape(p, DoubleArrow({12, 1}, {12, 23}));
             p.setBrush(pal::accent);
             p.setPen(QPen(Qt::black, 1));
             p.drawEllipse(QPointF(12, 12), 3, 3);
           }),
           12, 12);
  P.Cursor(kLib, 11014, DrawCursor([](QPainter& p) {
             QPainterPath bar;
             bar.addRect(QRectF(4, 2, 3, 20));
             CursorShape(p, bar.united(DoubleArrow({8, 12}, {22, 12})));
           }),
           5, 12);
  P.Cursor(kLib, 11015, DrawCursor([](QPainter& p) {
             QPainterPath bar;
             bar.addRect(QRectF(17, 2, 3, 20));
             CursorShape(p, bar.united(DoubleArrow({2, 12}, {16, 12})));
           }),
           18, 12);
  P.Cursor(kLib, 106, DrawCursor([](QPainter& p) {
             QPainterPath bar;
             bar.addRect(QRectF(5, 10.5, 14, 3));
             CursorShape(p, DoubleArrow({12, 1}, {12, 23}).united(bar));
           }),
           12, 12);
}

}  // namespace picgen
