// The effects editor's channel strip background (666 x 88): the preset display with its load
// and save keys, the five label cells over their dials, the page keys and the channel mute;
// and the editor's small window icon.
#include <QLinearGradient>

#include "EditorPanelArt.h"
#include "PicGen.h"

namespace picgen {
namespace {

QImage EffectsStrip() {
  QImage img = Opaque(666, 88, pal::panel);
  QPainter p(&img);
  p.setRenderHint(QPainter::TextAntialiasing, true);
  QLinearGradient g(0, 0, 0, 88);
  g.setColorAt(0, pal::panelLight);
  g.setColorAt(1, pal::panelDark);
  p.fillRect(QRect(0, 0, 666, 88), g);
  p.setPen(QColor(110, 118, 130));
  p.drawLine(0, 0, 665, 0);
  p.setPen(QColor(12, 13, 16));
  p.drawLine(0, 87, 665, 87);
  // The preset display (the preset lines are drawn dark on it) and its keys.
  DisplayCell(p, QRect(44, 9, 150, 32));
  // The channel's name ("FX 1" ... "RV 4") at the left end is drawn by the editor: the four
  // strips share this picture.
  Caption(p, QRectF(61, 72, 40, 12), "LOAD");
  Caption(p, QRectF(122, 72, 40, 12), "SAVE");
  // The five pots: a label cell (name over value) and the dial below.
  for (int i = 0; i < 5; ++i) {
    DisplayCell(p, QRect(200 + 59 * i, 11, 58, 28));
    PotDial(p, QRect(212 + 60 * i, 47, 28, 28));
  }
  // Pages and mute.
  p.setPen(QColor(14, 15, 18));
  p.drawLine(496, 8, 496, 80);
  p.drawLine(556, 8, 556, 80);
  Caption(p, QRectF(500, 36, 48, 16), "PAGE");
  Caption(p, QRectF(562, 38, 44, 14), "MUTE");
  return img;
}

void EffectsIcon(QPainter& p, int s) {
  p.setRenderHint(QPainter::Antialiasing, true);
  const qreal u = s / 16.0;
  p.setPen(Qt::NoPen);
  p.setBrush(pal::panelLight);
  p.drawRoundedRect(QRectF(0.5 * u, 0.5 * u, 15 * u, 15 * u), 2 * u, 2 * u);
  for (int i = 0; i < 3; ++i) {
    p.setBrush(QColor(22, 24, 28));
    const QPointF c((3.5 + i * 4.5) * u, 8 * u);
    p.drawEllipse(c, 2 * u, 2 * u);
    p.setPen(QPen(pal::accent, std::max<qreal>(1, u)));
    p.drawLine(c, c + QPointF(0, -2 * u));
    p.setPen(Qt::NoPen);
  }
}

}  // namespace

VELMO_PICTURES(EffectsEditorPictures) {
  P.Bitmap("K34Panel", 13700, EffectsStrip());
  P.Icon("K34Device", 10038, EffectsIcon);
}

}  // namespace picgen
