// Default pictures of the pots, encoders, buttons, switches, picture strips and fader thumbs
// that the editors load from their themes. Each picture is as large as the control that draws
// it, with its frames side by side in the order the control picks them.
#include <cmath>
#include <functional>
#include <vector>

#include "PicGen.h"

namespace picgen {
namespace {

constexpr double kPi = 3.14159265358979323846;

// A strip of `frames` cells of w x h, each drawn by `cell(painter, rect, frame)`.
QImage StripOf(int frames, int w, int h, const std::function<void(QPainter&, const QRectF&, int)>& cell, int gap = 0) {
  QImage img = Transparent(frames * w + (frames - 1) * gap, h);
  QPainter p(&img);
  p.setRenderHint(QPainter::Antialiasing, true);
  for (int k = 0; k < frames; ++k) {
    p.save();
    const QRectF r(k * (w + gap), 0, w, h);
    p.setClipRect(r);
    cell(p, r, k);
    p.restore();
  }
  return img;
}

// Where a pot cell draws: the ring's arc, its stroke width and the knob's square.
struct PotParts {
  QRectF arc;
  qreal width;
  QRectF knob;
};
PotParts PotPartsOf(const QRectF& r) {
  const qreal side = std::min(r.width(), r.height());
  const QRectF sq(r.center().x() - side / 2, r.top() + 1, side, side);
  const qreal width = std::max<qreal>(2, side / 12);
  const qreal inset = width + 3;
  return {sq.adjusted(2, 2, -2, -2), width, sq.adjusted(inset, inset, -inset, -inset)};
}

// The dark track sweeping 300 degrees that the ring runs over.
void PotTrack(QPainter& p, const PotParts& parts) {
  p.setBrush(Qt::NoBrush);
  p.setPen(QPen(pal::panelDark, parts.width, Qt::SolidLine, Qt::FlatCap));
  // Qt angles: 0 at three o'clock, counter-clockwise, in 1/16 degree.
  p.drawArc(parts.arc, 240 * 16, -300 * 16);
}

// A pot with a value ring: the arc runs from the lower left (or from the top for a bipolar
// pot) to the position, over the track.
void PotCell(QPainter& p, const QRectF& r, double position, bool bipolar, const QColor& ring) {
  const PotParts parts = PotPartsOf(r);
  PotTrack(p, parts);
  const double from = bipolar ? 90 : 240;
  const double to = 240 - 300 * position;
  if (std::fabs(to - from) > 0.5) {
    p.setPen(QPen(ring, parts.width, Qt::SolidLine, Qt::FlatCap));
    p.drawArc(parts.arc, int(from * 16), int((to - from) * 16));
  }
  Knob(p, parts.knob, position, pal::text);
}

QImage PotStrip(int frames, int w, int h, bool bipolar, const QColor& ring) {
  return StripOf(frames, w, h, [&](QPainter& p, const QRectF& r, int k) {
    PotCell(p, r, frames > 1 ? double(k) / (frames - 1) : 0.0, bipolar, ring);
  });
}

// An endless encoder: a knurled knob whose marks turn by a fraction of their spacing each frame.
QImage EncoderStrip(int frames, int w, int h, int marks) {
  return StripOf(frames, w, h, [&](QPainter& p, const QRectF& r, int k) {
    const qreal side = std::min(r.width(), r.height()) - 2;
    const QPointF c(r.center().x(), r.top() + 1 + side / 2);
    const qreal rad = side / 2;
    QRadialGradient g(c - QPointF(rad / 3, rad / 3), rad * 1.6);
    g.setColorAt(0, QColor(126, 132, 142));
    g.setColorAt(1, QColor(28, 30, 34));
    p.setPen(QPen(QColor(10, 10, 12), 1));
    p.setBrush(g);
    p.drawEllipse(c, rad, rad);
    const double step = 2 * kPi / marks;
    for (int m = 0; m < marks; ++m) {
      const double a = m * step + step * k / frames;
      const QPointF dir(std::cos(a), std::sin(a));
      p.setPen(QPen(m == 0 ? pal::accent : QColor(200, 204, 210), m == 0 ? 2 : 1, Qt::SolidLine, Qt::RoundCap));
      p.drawLine(c + dir * rad * 0.55, c + dir * rad * 0.9);
    }
  });
}

// A button face with an optional lamp and label, in one of three looks: off, on, pressed.
enum class Look { Off, On, Pressed };
void ButtonCell(QPainter& p, const QRectF& r, Look look, const QString& label = QString(), bool lamp = true) {
  const QRectF face = look == Look::Pressed ? r.adjusted(1.5, 1.5, -0.5, -0.5) : r.adjusted(0.5, 0.5, -1.5, -1.5);
  Bevel(p, face, look == Look::Pressed ? pal::panelDark : pal::panelLight, look != Look::Pressed,
        std::min<qreal>(3, r.height() / 4));
  QRectF text = face;
  if (lamp) {
    const qreal d = std::clamp<qreal>(std::min(face.width(), face.height()) * 0.35, 3, 6);
    const QPointF lc = label.isEmpty() ? face.center() : QPointF(face.left() + d, face.center().y());
    const QColor lit = look == Look::On ? pal::accent : pal::accentDim.darker(180);
    p.setPen(Qt::NoPen);
    if (look == Look::On) {
      QRadialGradient glow(lc, d * 1.2);
      glow.setColorAt(0, QColor(255, 220, 120));
      glow.setColorAt(1, lit);
      p.setBrush(glow);
    } else {
      p.setBrush(lit);
    }
    p.drawEllipse(lc, d / 2, d / 2);
    text.setLeft(lc.x() + d / 2 + 1);
  }
  if (!label.isEmpty()) {
    // As large as the face allows, and narrow labels no wider than the face.
    const int px = std::max(6, int(std::min(face.height() * 0.55, text.width() / (0.72 * label.size()))));
    Label(p, text, label, px, look == Look::Pressed ? pal::edge : pal::text, Qt::AlignCenter, true);
  }
}

QImage Buttons(int frames, int w, int h, const std::vector<Look>& looks, const QString& label = QString(),
               bool lamp = true, int gap = 0) {
  return StripOf(
      frames, w, h, [&](QPainter& p, const QRectF& r, int k) { ButtonCell(p, r, looks[k], label, lamp); }, gap);
}

// An arrow on a key face, up, down, left or right; the pressed face follows the plain one.
enum class Arrow { Up, Down, Left, Right };
QImage ArrowKey(int w, int h, Arrow dir, int gap = 0) {
  return StripOf(
      2, w, h,
      [&](QPainter& p, const QRectF& r, int k) {
        ButtonCell(p, r, k ? Look::Pressed : Look::Off, QString(), false);
        const QPointF c = r.center() + (k ? QPointF(0.5, 0.5) : QPointF());
        const qreal s = std::min(r.width(), r.height()) * 0.28;
        QPolygonF tri;
        switch (dir) {
          case Arrow::Up: tri << c + QPointF(-s, s / 2) << c + QPointF(s, s / 2) << c + QPointF(0, -s / 1.5); break;
          case Arrow::Down: tri << c + QPointF(-s, -s / 2) << c + QPointF(s, -s / 2) << c + QPointF(0, s / 1.5); break;
          case Arrow::Left: tri << c + QPointF(s / 2, -s) << c + QPointF(s / 2, s) << c + QPointF(-s / 1.5, 0); break;
          case Arrow::Right: tri << c + QPointF(-s / 2, -s) << c + QPointF(-s / 2, s) << c + QPointF(s / 1.5, 0); break;
        }
        p.setPen(Qt::NoPen);
        p.setBrush(pal::text);
        p.drawPolygon(tri);
      },
      gap);
}

// A lever switch of `positions` stacked positions, the lever at each in turn.
QImage Switch(int positions, int w, int h) {
  return StripOf(positions, w, h, [&](QPainter& p, const QRectF& r, int k) {
    const QRectF slot(r.center().x() - 2, r.top() + 2, 4, r.height() - 4);
    p.setPen(QPen(pal::panelDark.darker(150), 1));
    p.setBrush(QColor(10, 11, 13));
    p.drawRoundedRect(slot, 2, 2);
    const qreal cell = r.height() / positions;
    const QRectF lever(r.left() + 1, r.top() + cell * k + cell / 2 - 4, r.width() - 2, 8);
    Bevel(p, lever, QColor(190, 194, 200), true, 2);
    p.setPen(QPen(pal::accent, 1));
    p.drawLine(QPointF(lever.left() + 2, lever.center().y()), QPointF(lever.right() - 2, lever.center().y()));
  });
}

// The fader cap: a ridged grip with a centre line.
QImage FaderCap(int w, int h) {
  QImage img = Transparent(w, h);
  QPainter p(&img);
  p.setRenderHint(QPainter::Antialiasing, true);
  const QRectF r(1, 1, w - 2, h - 2);
  QLinearGradient g(r.topLeft(), r.bottomLeft());
  g.setColorAt(0, QColor(150, 156, 166));
  g.setColorAt(0.5, QColor(90, 96, 106));
  g.setColorAt(1, QColor(60, 64, 72));
  p.setPen(QPen(QColor(14, 15, 18), 1));
  p.setBrush(g);
  p.drawRoundedRect(r, 2, 2);
  p.setPen(QPen(QColor(40, 42, 48), 1));
  for (int y = 4; y < h - 3; y += 3)
    if (std::abs(y - h / 2) > 2) p.drawLine(QPointF(3, y + 0.5), QPointF(w - 3, y + 0.5));
  p.setPen(QPen(pal::accent, 2));
  p.drawLine(QPointF(2, h / 2.0), QPointF(w - 2, h / 2.0));
  return img;
}

// Mono (one ring) and stereo (two rings) markers.
QImage MonoStereo(int w, int h) {
  return StripOf(2, w, h, [&](QPainter& p, const QRectF& r, int k) {
    p.setPen(QPen(pal::accent, 1.5));
    p.setBrush(Qt::NoBrush);
    const qreal rad = r.height() / 2 - 3;
    if (k == 0) {
      p.drawEllipse(r.center(), rad, rad);
    } else {
      p.drawEllipse(r.center() - QPointF(rad * 0.55, 0), rad, rad);
      p.drawEllipse(r.center() + QPointF(rad * 0.55, 0), rad, rad);
    }
  });
}

// The data wheel: a large knurled wheel with a finger dimple, turned by 10 degrees a frame.
QImage DataWheel(int w, int h) {
  return StripOf(6, w, h, [&](QPainter& p, const QRectF& r, int k) {
    const qreal side = std::min(r.width(), r.height()) - 2;
    const QPointF c(r.center().x(), r.top() + 1 + side / 2 - 2);
    const qreal rad = side / 2 - 1;
    QRadialGradient g(c - QPointF(rad / 3, rad / 3), rad * 1.5);
    g.setColorAt(0, QColor(110, 116, 126));
    g.setColorAt(1, QColor(22, 24, 28));
    p.setPen(QPen(QColor(8, 8, 10), 1.5));
    p.setBrush(g);
    p.drawEllipse(c, rad, rad);
    // Turning clockwise advances the frame backwards: frame k is turned by -k steps.
    const double turn = -k * 2 * kPi / 36;
    p.setPen(QPen(QColor(170, 176, 186), 1));
    for (int m = 0; m < 36; ++m) {
      const double a = turn + m * 2 * kPi / 36;
      const QPointF dir(std::cos(a), std::sin(a));
      p.drawLine(c + dir * (rad - 5), c + dir * (rad - 1));
    }
    const QPointF dimple = c + QPointF(std::cos(turn - kPi / 2), std::sin(turn - kPi / 2)) * rad * 0.55;
    QRadialGradient d(dimple, rad * 0.18);
    d.setColorAt(0, QColor(20, 22, 26));
    d.setColorAt(1, QColor(70, 74, 82));
    p.setPen(Qt::NoPen);
    p.setBrush(d);
    p.drawEllipse(dimple, rad * 0.16, rad * 0.16);
  });
}

// A close button: a cross on a key face, pressed to the right.
QImage CloseKey(int w, int h, int gap) {
  return StripOf(
      2, w, h,
      [&](QPainter& p, const QRectF& r, int k) {
        ButtonCell(p, r, k ? Look::Pressed : Look::Off, QString(), false);
        const QPointF c = r.center() + (k ? QPointF(0.5, 0.5) : QPointF());
        const qreal s = std::min(r.width(), r.height()) * 0.22;
        p.setPen(QPen(pal::text, 2, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(c + QPointF(-s, -s), c + QPointF(s, s));
        p.drawLine(c + QPointF(-s, s), c + QPointF(s, -s));
      },
      gap);
}

const std::vector<Look> kOffOn = {Look::Off, Look::On};
const std::vector<Look> kOffOnPressed = {Look::Off, Look::On, Look::Pressed};
const std::vector<Look> kUpDown = {Look::Off, Look::Pressed};
const std::vector<Look> kLitDarkHeld = {Look::On, Look::Off, Look::Pressed};

}  // namespace

void PotSocket(QPainter& p, const QRectF& cell) {
  p.save();
  p.setRenderHint(QPainter::Antialiasing, true);
  const PotParts parts = PotPartsOf(cell);
  PotTrack(p, parts);
  Knob(p, parts.knob, 0, Qt::transparent);
  p.restore();
}

VELMO_PICTURES(ControlArt) {
  // Program theme of the newer family: program editor header and pages.
  const char* prog = "W26Program";
  P.Bitmap(prog, 13830, PotStrip(37, 42, 42, false, pal::accent));
  P.Bitmap(prog, 13831, PotStrip(37, 42, 42, false, pal::blue));
  P.Bitmap(prog, 13832, PotStrip(37, 42, 42, true, pal::accent));
  P.Bitmap(prog, 13906, PotStrip(35, 26, 27, true, pal::green));
  P.Bitmap(prog, 13904, EncoderStrip(16, 30, 34, 8));
  P.Bitmap(prog, 13900, Buttons(3, 14, 14, kOffOnPressed));
  P.Bitmap(prog, 13875, Buttons(3, 32, 14, kOffOnPressed, "3"));
  P.Bitmap(prog, 13879, Buttons(3, 29, 15, kOffOnPressed, "-"));
  P.Bitmap(prog, 13920, Buttons(3, 29, 15, kOffOnPressed, "1"));
  P.Bitmap(prog, 13921, Buttons(3, 29, 15, kOffOnPressed, "2"));
  P.Bitmap(prog, 13922, Buttons(3, 29, 15, kOffOnPressed, "3"));
  P.Bitmap(prog, 13905, Buttons(3, 18, 26, kOffOnPressed));
  P.Bitmap(prog, 13902, Switch(2, 12, 24));
  P.Bitmap(prog, 13903, Switch(3, 12, 32));
  P.Bitmap(prog, 13951, Buttons(2, 47, 17, kUpDown, "PLAY", false));
  P.Bitmap(prog, 13952, MonoStereo(26, 18));
  P.Bitmap(prog, 13881, ArrowKey(20, 15, Arrow::Up));
  P.Bitmap(prog, 13882, ArrowKey(20, 15, Arrow::Down));

  // Panel theme of the newer family: multi strips, sample editor and front panel.
  const char* panel = "W26Panel";
  P.Bitmap(panel, 13001, FaderCap(22, 34));
  P.Bitmap(panel, 13002, Buttons(2, 24, 24, kOffOn, "M"));
  P.Bitmap(panel, 13003, Buttons(2, 24, 24, kOffOn, "S"));
  for (int id : {13830, 13832, 13904, 13900, 13951, 13952}) {
    // The sample editor draws from the panel theme: the same pictures as the program editor.
    static const std::map<int, std::function<QImage()>> same = {
        {13830, [] { return PotStrip(37, 42, 42, false, pal::accent); }},
        {13832, [] { return PotStrip(37, 42, 42, true, pal::accent); }},
        {13904, [] { return EncoderStrip(16, 30, 34, 8); }},
        {13900, [] { return Buttons(3, 14, 14, kOffOnPressed); }},
        {13951, [] { return Buttons(2, 47, 17, kUpDown, "PLAY", false); }},
        {13952, [] { return MonoStereo(26, 18); }},
    };
    P.Bitmap(panel, id, same.at(id)());
  }
  P.Bitmap(panel, 12008, DataWheel(85, 84));
  P.Bitmap(panel, 12021, PotStrip(37, 30, 32, false, pal::accent));
  P.Bitmap(panel, 12011, CloseKey(20, 20, 0));
  P.Bitmap(panel, 13802, Buttons(3, 26, 18, kLitDarkHeld));
  for (int id : {13807, 13808, 13809, 13810}) P.Bitmap(panel, id, Buttons(2, 26, 18, kUpDown, QString(), false));
  P.Bitmap(panel, 13803, ArrowKey(22, 55, Arrow::Up));
  P.Bitmap(panel, 13804, ArrowKey(22, 55, Arrow::Down));
  P.Bitmap(panel, 13805, ArrowKey(55, 21, Arrow::Up));
  P.Bitmap(panel, 13806, ArrowKey(55, 21, Arrow::Down));
  P.Bitmap(panel, 13811, Buttons(2, 36, 20, kOffOn, "SHIFT"));
  P.Bitmap(panel, 13812, Buttons(2, 16, 10, kOffOn));
  P.Bitmap(panel, 13973, Buttons(3, 16, 16, kOffOnPressed));

  // Panel theme of the older family: multi strips.
  const char* older = "K34Panel";
  P.Bitmap(older, 13001, FaderCap(21, 28));
  P.Bitmap(older, 13002, Buttons(2, 21, 12, kOffOn, "M", true, 2));
  P.Bitmap(older, 13003, Buttons(2, 21, 12, kOffOn, "S", true, 2));
  P.Bitmap(older, 12011, CloseKey(26, 20, 2));
  // Front panel: LED keys (dark, lit), the data wheel and the plain keys.
  P.Bitmap(older, 12012, Buttons(2, 35, 30, kOffOn, QString(), true, 2));
  P.Bitmap(older, 12008, DataWheel(77, 76));
  P.Bitmap(older, 12009, Buttons(2, 26, 20, kUpDown, QString(), false, 2));
  P.Bitmap(older, 12010, Buttons(2, 26, 20, kUpDown, QString(), false, 2));
  // Effects editor: preset keys, page keys and the channel mute.
  P.Bitmap(older, 13701, Buttons(2, 28, 16, kUpDown, QString(), false, 2));
  P.Bitmap(older, 13702, ArrowKey(28, 16, Arrow::Right, 2));
  P.Bitmap(older, 13703, ArrowKey(28, 16, Arrow::Left, 2));
  P.Bitmap(older, 13704, Buttons(2, 28, 16, kOffOn, "M", true, 2));

  // Program theme of the older family: the two-state buttons of the program pages (27 by 27,
  // frames 27 apart, 28 for the first).
  const char* olderProg = "K34Program";
  P.Bitmap(olderProg, 13552, Buttons(3, 27, 27, kOffOnPressed, QString(), true, 1));
  for (int id = 13553; id <= 13562; ++id) P.Bitmap(olderProg, id, Buttons(3, 27, 27, kOffOnPressed));

  // Pointer colours of the plain pots ("IDC(rrrgggbbb)"): amber on the dark panels.
  P.String(panel, 13200, "IDC(255176000)");
  P.String(older, 13200, "IDC(255176000)");
  P.String(older, 13499, "IDC(255176000)");
  P.String(olderProg, 13499, "IDC(255176000)");
}

}  // namespace picgen
