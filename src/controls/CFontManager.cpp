#include "controls/CFontManager.h"

#include <QFontDatabase>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QScreen>
#include <QStringList>

namespace {

// The faces the editors name, each drawn in the face itself when it is installed, else in an
// installed family of the same look: Liberation has the metrics of the common faces, DejaVu
// covers the rest. A font asked for by a family the system lacks sends the font system through
// its whole list of fallbacks for that name, once for each font made (most of an editor's first
// open went there); asked for by an installed family, it is found at once.
struct Face {
  const char* named;
  const char* standIns[2];
};
constexpr Face kFaces[] = {
    {"Tahoma", {"Liberation Sans", "DejaVu Sans"}},           {"Arial", {"Liberation Sans", "DejaVu Sans"}},
    {"Andale Mono", {"Liberation Mono", "DejaVu Sans Mono"}}, {"velmo 2", {"Liberation Mono", "DejaVu Sans Mono"}},
    {"CourierNew", {"Liberation Mono", "DejaVu Sans Mono"}},
};

// The installed family a named face is drawn in; the name itself when none of its stand-ins is
// installed either (the font system then picks what it can).
QString Installed(const QStringList& families, const char* named) {
  for (const Face& face : kFaces) {
    if (qstrcmp(face.named, named) != 0) continue;
    if (families.contains(QLatin1String(named))) return QLatin1String(named);
    for (const char* standIn : face.standIns)
      if (families.contains(QLatin1String(standIn))) return QLatin1String(standIn);
  }
  return QLatin1String(named);
}

// The same stand-ins for texts drawn in a named face without the manager's fonts (a drawing
// context's default, the progress bar's percentage).
void AddSubstitutions() {
  static bool done = false;
  if (done) return;
  done = true;
  for (const Face& face : kFaces)
    QFont::insertSubstitutions(QLatin1String(face.named),
                               {QLatin1String(face.standIns[0]), QLatin1String(face.standIns[1])});
}

CFont Make(const QString& family, int pixels, int weight, int escapement = 0) {
  CFont f;
  f.font = QFont(family);
  f.font.setPixelSize(pixels < 1 ? 1 : pixels);
  f.font.setWeight(static_cast<QFont::Weight>(weight));
  f.escapement = escapement;
  return f;
}

// A font whose whole line (ascent and descent) is `cell` pixels tall at most. A height given as
// a cell holds the letters' descenders too: taken as the letter size instead, the font came
// out a fifth too big, and a text reading "cycles" lost the tail of its "y" at the foot of its
// field. The installed face decides the letter size that fits.
CFont MakeCell(const QString& family, int cell, int weight, int escapement = 0) {
  CFont f = Make(family, cell, weight, escapement);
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
  const QStringList families = QFontDatabase::families();
  const QString tahoma = Installed(families, "Tahoma");
  mNormal = Make(tahoma, 11, 500);  // 11-pixel letters
  // The other sizes are cell heights.
  mSmall = MakeCell(tahoma, PointsToPixels(8), 500);
  mRotatedSmall = MakeCell(tahoma, PointsToPixels(10), 500, 900);
  mBigArial = MakeCell(Installed(families, "Arial"), 14, 600);
  mBigMono = MakeCell(Installed(families, "Andale Mono"), PointsToPixels(10), 400);
  mSmallMono = MakeCell(Installed(families, "velmo 2"), PointsToPixels(8), 500);
  mSmallArial = MakeCell(tahoma, PointsToPixels(10), 500);
  mSmallCourier = MakeCell(Installed(families, "CourierNew"), PointsToPixels(8), 500);
  mNinePoint = MakeCell(tahoma, PointsToPixels(9), 500);
}
