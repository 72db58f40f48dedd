// The default themes' pictures that the control library's own controls draw with: tab strip,
// crossfade strip, pad pictures, group selector, LED meter and zone selector, plus the colour
// strings. Each family has a panel theme and a program theme; both carry these.
#include <QLinearGradient>

#include "PicGen.h"

namespace picgen {
namespace {

// Tab strip: tab slots (normal from x 0, selected from x `sel`) and the scroll buttons
// (right normal/held, left normal/held) at the family's offsets.
QImage TabStrip(bool older) {
  const int slot = older ? 28 : 25, sel = older ? 29 : 26;
  const int rightN = older ? 58 : 53, rightH = older ? 75 : 71, leftN = older ? 67 : 62, leftH = older ? 85 : 80;
  const int width = older ? 94 : 89, h = 20;
  QImage img = Opaque(width, h, pal::panel);
  QPainter p(&img);
  p.setRenderHint(QPainter::Antialiasing, true);
  auto tab = [&](int x, bool selected) {
    QLinearGradient g(0, 0, 0, h);
    g.setColorAt(0, selected ? QColor(255, 236, 180) : QColor(214, 218, 226));
    g.setColorAt(1, selected ? QColor(240, 196, 90) : QColor(160, 166, 178));
    p.setPen(QPen(QColor(40, 42, 48), 1));
    p.setBrush(g);
    p.drawRoundedRect(QRectF(x + 0.5, selected ? 0.5 : 1.5, slot - 1, h - (selected ? 1 : 2)), 2, 2);
  };
  tab(0, false);
  tab(sel, true);
  auto button = [&](int x, int w, bool held, bool left) {
    Bevel(p, QRectF(x, 1, w, h - 2), held ? pal::accentDim : pal::panelLight, !held, 1.5);
    QPainterPath a;
    const qreal cx = x + w / 2.0, cy = h / 2.0;
    if (left) {
      a.moveTo(cx - 2.5, cy);
      a.lineTo(cx + 2, cy - 4);
      a.lineTo(cx + 2, cy + 4);
    } else {
      a.moveTo(cx + 2.5, cy);
      a.lineTo(cx - 2, cy - 4);
      a.lineTo(cx - 2, cy + 4);
    }
    a.closeSubpath();
    p.setPen(Qt::NoPen);
    p.setBrush(held ? pal::panelDark : pal::text);
    p.drawPath(a);
  };
  button(rightN, 9, false, false);
  button(rightH, 9, true, false);
  button(leftN, older ? 9 : 8, false, true);
  button(leftH, older ? 9 : 8, true, true);
  return img;
}

// Crossfade strip: background row at y 0, zone bar at y 7, hovered bar at y 13 (6 high each).
QImage CrossfadeStrip() {
  QImage img = Opaque(76, 19, pal::panelDark);
  QPainter p(&img);
  p.fillRect(0, 0, 76, 6, QColor(70, 74, 82));
  p.fillRect(0, 2, 76, 2, QColor(50, 54, 60));
  QLinearGradient g(0, 7, 0, 13);
  g.setColorAt(0, QColor(120, 170, 240));
  g.setColorAt(1, QColor(40, 90, 170));
  p.fillRect(0, 7, 76, 6, g);
  QLinearGradient hg(0, 13, 0, 19);
  hg.setColorAt(0, QColor(255, 200, 90));
  hg.setColorAt(1, QColor(210, 130, 10));
  p.fillRect(0, 13, 76, 6, hg);
  return img;
}

// A pad of the pad editor: its note field on the top row and its four zone rows, each as the
// control draws the row (a zone bar from x 14 for velocities 0 to 127, 13 high, every 14
// pixels from y 16) with its zone's number left of it. The control writes the note, the drum
// name and each zone's sample name in black: the field, the rows and the bars are light.
constexpr int kZoneTop = 16, kZoneStep = 14, kZoneHeight = 13, kZoneLeft = 14;
const QColor kZoneRow(176, 184, 196);

QImage PadBackground() {
  QImage img = Opaque(143, 72, pal::panel);
  QPainter p(&img);
  Bevel(p, QRectF(0, 0, 143, 72), pal::panel, true, 3);
  p.fillRect(QRect(2, 1, 139, 15), pal::lightField);
  p.fillRect(QRect(53, 3, 1, 11), QColor(150, 156, 166));
  for (int z = 0; z < 4; ++z) {
    const int y = kZoneTop + kZoneStep * z;
    p.fillRect(QRect(kZoneLeft, y, 128, kZoneHeight), kZoneRow);
    Label(p, QRectF(2, y, kZoneLeft - 3, kZoneHeight), QString::number(z + 1), 8, pal::text, Qt::AlignCenter, true);
  }
  p.end();
  std::vector<TextGround> texts = {{"note and drum name", QRectF(2, 1, 139, 15), Qt::black}};
  for (int z = 0; z < 4; ++z)
    texts.push_back({QString("zone %1 sample name").arg(z + 1),
                     QRectF(kZoneLeft + 2, kZoneTop + kZoneStep * z, 126, kZoneHeight), Qt::black});
  CheckContrast("pad", img, texts);
  return img;
}

QImage PadZoneBar() {
  QImage img = Opaque(128, kZoneHeight, QColor(40, 90, 170));
  QPainter p(&img);
  QLinearGradient g(0, 0, 0, kZoneHeight);
  g.setColorAt(0, QColor(160, 198, 248));
  g.setColorAt(1, QColor(98, 148, 222));
  p.fillRect(img.rect(), g);
  p.end();
  CheckContrast("pad zone bar", img, {{"sample name", QRectF(img.rect()), Qt::black}});
  return img;
}

QImage PadGreyed() {
  QImage img = Opaque(141, 55, QColor(90, 94, 100));
  QPainter p(&img);
  for (int x = -55; x < 141; x += 6) {
    p.setPen(QPen(QColor(110, 114, 120), 2));
    p.drawLine(x, 55, x + 55, 0);
  }
  return img;
}

// Group selector: 8 lit rows of 15 pixels on the left; the variant with a background column
// has 16 pixel rows and a 16 by 128 column at x 16.
QImage GroupSelector() {
  QImage img = Opaque(32, 128, pal::panelDark);
  QPainter p(&img);
  for (int r = 0; r < 8; ++r) {
    Bevel(p, QRectF(1, r * 15 + 1, 13, 13), pal::accent, true, 2);
    Label(p, QRectF(1, r * 15 + 1, 13, 13), QString::number(r + 1), 9, pal::panelDark, Qt::AlignCenter, true);
  }
  for (int r = 0; r < 8; ++r) {
    Bevel(p, QRectF(17, r * 16 + 1, 14, 14), pal::panelLight, true, 2);
    Label(p, QRectF(17, r * 16 + 1, 14, 14), QString::number(r + 1), 9, pal::text, Qt::AlignCenter, false);
  }
  return img;
}

// LED meter: lit segments of 3 pixels (green, then amber, then red toward the top) and the
// unlit background, both 25 high.
QImage Led(bool lit) {
  QImage img = Opaque(12, 25, QColor(12, 12, 14));
  QPainter p(&img);
  for (int s = 0; s < 8; ++s) {
    const int y = 25 - 3 * (s + 1);
    QColor c = s < 5 ? pal::green : s < 7 ? pal::accent : pal::red;
    if (!lit) c = c.darker(400);
    p.fillRect(1, y + 1, 10, 2, c);
  }
  return img;
}

// Zone selector: the four unselected cells on the first row, the selected ones below.
QImage ZoneSelector() {
  QImage img = Opaque(48, 23, pal::panelDark);
  QPainter p(&img);
  for (int z = 0; z < 4; ++z) {
    Bevel(p, QRectF(z * 12, 0, 12, 11), pal::panelLight, true, 1.5);
    Label(p, QRectF(z * 12, 0, 12, 11), QString::number(z + 1), 8, pal::text);
    Bevel(p, QRectF(z * 12, 12, 12, 11), pal::accent, false, 1.5);
    Label(p, QRectF(z * 12, 12, 12, 11), QString::number(z + 1), 8, pal::panelDark, Qt::AlignCenter, true);
  }
  return img;
}

void ThemeSet(Pictures& P, const std::string& m, bool older) {
  P.Bitmap(m, 13570, TabStrip(older));
  P.Bitmap(m, 13874, CrossfadeStrip());
  P.Bitmap(m, 13971, PadBackground());
  P.Bitmap(m, 13972, PadZoneBar());
  P.Bitmap(m, 13974, PadGreyed());
  P.Bitmap(m, 13005, GroupSelector());
  P.Bitmap(m, 13006, Led(true));
  P.Bitmap(m, 13007, Led(false));
  P.Bitmap(m, 13571, ZoneSelector());
  // Envelope line colour: amber.
  P.String(m, 13601, "IDC(255176000)");
}

}  // namespace

VELMO_PICTURES(DefaultThemes) {
  ThemeSet(P, "W26Panel", false);
  ThemeSet(P, "W26Program", false);
  ThemeSet(P, "K34Panel", true);
  ThemeSet(P, "K34Program", true);
}

}  // namespace picgen
