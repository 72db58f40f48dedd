// Pictures of the LFO waveforms shown by the LFO pages of the program theme: one picture per
// waveform, 58 by 40 and transparent, with the waveform drawn in the 47 by 29 part at its
// top-left that the waveform display shows.
#include <cmath>
#include <functional>

#include "PicGen.h"

namespace picgen {
namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr int kShownWidth = 47;
constexpr int kShownHeight = 29;

// The waveform as a function of the phase (0..1) giving a level from -1 to 1, drawn over two
// cycles across the shown part.
QImage Waveform(const std::function<double(double)>& level, bool steps) {
  QImage img = Transparent(58, 40);
  QPainter p(&img);
  p.setRenderHint(QPainter::Antialiasing, true);
  const QRectF area(2, 3, kShownWidth - 4, kShownHeight - 6);
  // A faint centre line.
  p.setPen(QPen(QColor(120, 128, 140, 140), 1));
  p.drawLine(QPointF(area.left(), area.center().y()), QPointF(area.right(), area.center().y()));
  QPainterPath path;
  const int samples = static_cast<int>(area.width()) * 2;
  for (int i = 0; i <= samples; ++i) {
    const double t = double(i) / samples;
    const double phase = std::fmod(t * 2.0, 1.0);
    const double v = level(phase);
    const QPointF pt(area.left() + t * area.width(), area.center().y() - v * area.height() / 2);
    if (i == 0) path.moveTo(pt);
    else if (steps) path.lineTo(QPointF(pt.x(), path.currentPosition().y())), path.lineTo(pt);
    else path.lineTo(pt);
  }
  p.setPen(QPen(pal::accent, 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  p.drawPath(path);
  return img;
}

double Triangle(double ph) { return ph < 0.25 ? ph * 4 : ph < 0.75 ? 2 - ph * 4 : ph * 4 - 4; }
double Sine(double ph) { return std::sin(ph * 2 * kPi); }
double Square(double ph) { return ph < 0.5 ? 1 : -1; }
double SawUp(double ph) { return ph * 2 - 1; }
double SawDown(double ph) { return 1 - ph * 2; }
// A fixed pattern of levels, eight per cycle, so the picture is the same on every build.
double Random(double ph) {
  static const double levels[8] = {0.6, -0.3, 0.9, -0.8, 0.1, -0.5, 0.75, -0.1};
  return levels[static_cast<int>(ph * 8) % 8];
}

}  // namespace

VELMO_PICTURES(LfoWaveforms) {
  const char* prog = "W26Program";
  P.Bitmap(prog, 13850, Waveform(Sine, false));
  P.Bitmap(prog, 13851, Waveform(SawUp, false));
  P.Bitmap(prog, 13852, Waveform(SawDown, false));
  P.Bitmap(prog, 13853, Waveform(Triangle, false));
  P.Bitmap(prog, 13854, Waveform(Square, true));
  P.Bitmap(prog, 13855, Waveform(Random, true));
}

}  // namespace picgen
