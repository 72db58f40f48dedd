#include "controls/CFontManager.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QScreen>

namespace {

// Stand-ins for faces the editors name, in order of preference, from the fonts the program
// installs with (Liberation has the metrics of the common faces, DejaVu covers the rest).
void AddSubstitutions() {
  static bool done = false;
  if (done) return;
  done = true;
  QFont::insertSubstitutions("Tahoma", {"Liberation Sans", "DejaVu Sans"});
  QFont::insertSubstitutions("Arial", {"Liberation Sans", "DejaVu Sans"});
  QFont::insertSubstitutions("Andale Mono", {"Liberation Mono", "DejaVu Sans Mono"});
  QFont::insertSubstitutions("velmo 2", {"Liberation Mono", "DejaVu Sans Mono"});
  QFont::insertSubstitutions("CourierNew", {"Liberation Mono", "DejaVu Sans Mono"});
}

CFont Make(const char* face, int pixels, int weight, int escapement = 0) {
  CFont f;
  f.font = QFont(face);
  f.font.setPixelSize(pixels < 1 ? 1 : pixels);
  f.font.setWeight(static_cast<QFont::Weight>(weight));
  f.escapement = escapement;
  return f;
}

// A font whose whole line (ascent and descent) is `cell` pixels tall at most. A height given as
// a cell holds the letters' descenders too: taken as the letter size instead, the font came
// out a fifth too big, and a text reading "cycles" lost the tail of its "y" at the foot of its
// field. The substituted face decides the letter size that fits.
CFont MakeCell(const char* face, int cell, int weight, int escapement = 0) {
  CFont f = Make(face, cell, weight, escapement);
  for (int px = cell; px > 1; --px) {
    f.font.setPixelSize(px);
    if (QFontMetrics(f.font).height() <= cell) break;
  }
  return f;
}

}  // namespace

int CFontManager::PointsToPixels(int points) {
  double dpi = 96.0;
  if (QGuiApplication::instance())
    if (const QScreen* s = QGuiApplication::primaryScreen()) dpi = s->logicalDotsPerInchY();
  if (dpi < 48 || dpi > 480) dpi = 96.0;
  return static_cast<int>(points * dpi / 72.0 + 0.5);
}

CFontManager::CFontManager() {
  AddSubstitutions();
  mNormal = Make("Tahoma", 11, 500);  // 11-pixel letters
  // The other sizes are cell heights.
  mSmall = MakeCell("Tahoma", PointsToPixels(8), 500);
  mRotatedSmall = MakeCell("Tahoma", PointsToPixels(10), 500, 900);
  mBigArial = MakeCell("Arial", 14, 600);
  mBigMono = MakeCell("Andale Mono", PointsToPixels(10), 400);
  mSmallMono = MakeCell("velmo 2", PointsToPixels(8), 500);
  mSmallArial = MakeCell("Tahoma", PointsToPixels(10), 500);
  mSmallCourier = MakeCell("CourierNew", PointsToPixels(8), 500);
  mNinePoint = MakeCell("Tahoma", PointsToPixels(9), 500);
}
