// The multi editors' pictures: the part strip backgrounds of both families (the dials, fields,
// fader slot and group column each control sits on, with their captions) and the window
// icons of the multi and program editors.
#include <QLinearGradient>
#include <QPainterPath>
#include <algorithm>

#include "EditorPanelArt.h"
#include "PicGen.h"

namespace picgen {
namespace {

void Dial(QPainter& p, const QRect& r) { PotDial(p, r); }
void Field(QPainter& p, const QRect& r) { DarkField(p, r); }

void Caption(QPainter& p, int y, const QString& text) { picgen::Caption(p, QRectF(0, y, 50, 10), text); }

// The fader's slot and scale, the thumb travelling over `slot`.
void FaderSlot(QPainter& p, const QRect& slot) {
  p.save();
  const int cx = slot.center().x();
  p.fillRect(QRect(cx - 2, slot.top() + 4, 5, slot.height() - 8), QColor(6, 6, 8));
  p.setPen(QColor(110, 116, 128));
  for (int i = 0; i <= 10; ++i) {
    const int y = slot.top() + 6 + (slot.height() - 12) * i / 10;
    p.drawLine(slot.right() + 1, y, slot.right() + (i % 5 == 0 ? 5 : 3), y);
  }
  p.restore();
}

// The group selector's column: eight rows and "none".
void GroupColumn(QPainter& p, const QRect& r) {
  Field(p, r);
  p.save();
  p.setPen(QColor(60, 66, 76));
  for (int i = 1; i < 8; ++i) {
    const int y = r.top() + r.height() * i / 8;
    p.drawLine(r.left() + 2, y, r.right() - 2, y);
  }
  p.restore();
}

// A strip panel: brushed dark metal with a lighter edge between strips.
QImage StripPanel(int w, int h) {
  QImage img = Opaque(w, h, pal::panel);
  QPainter p(&img);
  QLinearGradient g(0, 0, w, 0);
  g.setColorAt(0, pal::panelLight);
  g.setColorAt(0.5, pal::panel);
  g.setColorAt(1, pal::panelDark);
  p.fillRect(QRect(0, 0, w, h), g);
  p.setPen(QColor(90, 96, 108));
  p.drawLine(0, 0, 0, h - 1);
  p.setPen(QColor(14, 15, 18));
  p.drawLine(w - 1, 0, w - 1, h - 1);
  return img;
}

// The newer family's strip, 50 x 563, controls as the multi editor places them.
QImage NewerStrip() {
  QImage img = StripPanel(50, 563);
  QPainter p(&img);
  p.setRenderHint(QPainter::TextAntialiasing, true);
  Caption(p, 6, "LO   HI");
  Field(p, QRect(2, 19, 22, 14));
  Field(p, QRect(25, 19, 22, 14));
  Caption(p, 37, "PROG");
  Field(p, QRect(9, 48, 34, 14));
  Caption(p, 65, "PRIO");
  Field(p, QRect(9, 76, 35, 14));
  Caption(p, 95, "MIDI");
  Field(p, QRect(8, 107, 34, 14));
  Caption(p, 128, "TRANS");
  Dial(p, QRect(10, 141, 28, 28));
  Caption(p, 172, "FINE");
  Dial(p, QRect(10, 184, 28, 28));
  Caption(p, 222, "FX LVL");
  Dial(p, QRect(10, 235, 28, 28));
  Caption(p, 267, "FX CH");
  Field(p, QRect(8, 279, 34, 14));
  Caption(p, 302, "OUT");
  Field(p, QRect(8, 314, 34, 14));
  Caption(p, 331, "PAN");
  Dial(p, QRect(10, 342, 28, 28));
  GroupColumn(p, QRect(1, 398, 15, 128));
  FaderSlot(p, QRect(17, 404, 19, 122));
  // The activity LED's socket and the part number's plate.
  Field(p, QRect(3, 531, 11, 27));
  p.fillRect(QRect(16, 545, 30, 16), QColor(26, 30, 60));
  return img;
}

// The older family's strip, 50 x 672 (the window shows the top 522 pixels).
QImage OlderStrip() {
  QImage img = StripPanel(50, 672);
  QPainter p(&img);
  p.setRenderHint(QPainter::TextAntialiasing, true);
  Caption(p, 6, "LO   HI");
  Field(p, QRect(2, 19, 22, 14));
  Field(p, QRect(25, 19, 22, 14));
  Caption(p, 40, "MIDI");
  Field(p, QRect(8, 52, 34, 14));
  Caption(p, 72, "TRANS");
  Dial(p, QRect(10, 85, 28, 28));
  Caption(p, 115, "FINE");
  Dial(p, QRect(10, 127, 28, 28));
  Caption(p, 164, "FX LVL");
  Dial(p, QRect(10, 176, 28, 28));
  Caption(p, 207, "FX CH");
  Field(p, QRect(8, 219, 34, 14));
  Caption(p, 241, "OUT");
  Field(p, QRect(8, 253, 34, 14));
  Caption(p, 268, "PAN");
  Dial(p, QRect(10, 279, 28, 28));
  picgen::Caption(p, QRectF(36, 323, 14, 12), "S");
  picgen::Caption(p, QRectF(36, 346, 14, 12), "M");
  GroupColumn(p, QRect(2, 371, 15, 118));
  FaderSlot(p, QRect(17, 367, 19, 122));
  Field(p, QRect(4, 492, 11, 27));
  p.fillRect(QRect(16, 505, 30, 16), QColor(26, 30, 60));
  return img;
}

// A mixer icon: three faders.
void MixerIcon(QPainter& p, int s, const QColor& body) {
  p.setRenderHint(QPainter::Antialiasing, true);
  const qreal u = s / 16.0;
  p.setPen(Qt::NoPen);
  p.setBrush(body);
  p.drawRoundedRect(QRectF(0.5 * u, 0.5 * u, 15 * u, 15 * u), 2 * u, 2 * u);
  const qreal knobs[3] = {4, 9, 6};
  for (int i = 0; i < 3; ++i) {
    const qreal x = (3.5 + i * 4.5) * u;
    p.fillRect(QRectF(x - 0.5 * u, 2.5 * u, 1 * u, 11 * u), QColor(10, 10, 12));
    p.setBrush(pal::accent);
    p.drawRect(QRectF(x - 1.8 * u, knobs[i] * u, 3.6 * u, 2.2 * u));
  }
}

// A program icon: a keyboard under a waveform.
void ProgramEditorIcon(QPainter& p, int s) {
  p.setRenderHint(QPainter::Antialiasing, true);
  const qreal u = s / 16.0;
  p.setPen(Qt::NoPen);
  p.setBrush(pal::panelLight);
  p.drawRoundedRect(QRectF(0.5 * u, 0.5 * u, 15 * u, 15 * u), 2 * u, 2 * u);
  // The wave.
  QPainterPath wave;
  wave.moveTo(2 * u, 5 * u);
  wave.cubicTo(4 * u, 0.5 * u, 6 * u, 0.5 * u, 8 * u, 5 * u);
  wave.cubicTo(10 * u, 9.5 * u, 12 * u, 9.5 * u, 14 * u, 5 * u);
  p.setPen(QPen(pal::accent, std::max<qreal>(1.0, 1.2 * u), Qt::SolidLine, Qt::RoundCap));
  p.setBrush(Qt::NoBrush);
  p.drawPath(wave);
  // Four white keys with three black keys between them.
  p.setPen(Qt::NoPen);
  const qreal top = 9 * u, w = 3 * u;
  for (int i = 0; i < 4; ++i) p.fillRect(QRectF((2 + 3 * i) * u, top, w - 0.6 * u, 5.5 * u), pal::text);
  for (int i = 0; i < 3; ++i) p.fillRect(QRectF((4 + 3 * i) * u, top, 1.6 * u, 3.2 * u), QColor(10, 10, 12));
}

}  // namespace

VELMO_PICTURES(MultiEditorPictures) {
  P.Bitmap("W26Panel", 13000, NewerStrip());
  P.Bitmap("K34Panel", 13000, OlderStrip());
  // Window icons of the plug-ins: the multi editors (157 large, 20021 / 10021 small).
  for (const char* m : {"W26", "K34Device"})
    P.Icon(m, 157, [](QPainter& p, int s) { MixerIcon(p, s, pal::panelLight); });
  P.Icon("W26", 20021, [](QPainter& p, int s) { MixerIcon(p, s, pal::panelLight); });
  P.Icon("K34Device", 10021, [](QPainter& p, int s) { MixerIcon(p, s, pal::panelLight); });
  // The program editors (20020 / 10020 large, 210 small in both plug-ins).
  P.Icon("W26", 20020, ProgramEditorIcon);
  P.Icon("K34Device", 10020, ProgramEditorIcon);
  for (const char* m : {"W26", "K34Device"}) P.Icon(m, 210, ProgramEditorIcon);
}

}  // namespace picgen
