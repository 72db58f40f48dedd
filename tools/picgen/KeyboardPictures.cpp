// The piano keyboards' pictures, drawn pixel by pixel from the same key geometry the
// keyboards hit-test with, so that every pixel shows the key a click there selects: the keys
// of one octave, the dimmed out-of-range keys and a highlight per pitch class (transparent
// wherever the pixel belongs to another key).
#include <algorithm>

#include "PicGen.h"
#include "../../src/controls/KeyboardGeometry.h"

namespace picgen {
namespace {

const char* const kLib = "NVComCtrls";

struct KeyLook {
  QColor white, whiteEdge, black, blackEdge;
};
const KeyLook kLit{QColor(246, 246, 242), QColor(120, 124, 132), QColor(22, 22, 26), QColor(70, 72, 80)};
const KeyLook kDim{QColor(128, 132, 140), QColor(78, 82, 90), QColor(14, 14, 18), QColor(40, 42, 48)};

bool IsBlack(int pitch) { return !kbgeom::IsWhite(pitch); }

// Rows y0..y1-1 of one octave.
QImage Octave(const kbgeom::Layout& l, const KeyLook& look, int y0, int y1) {
  QImage img(l.octaveWidth, y1 - y0, QImage::Format_RGB32);
  for (int y = y0; y < y1; ++y)
    for (int x = 0; x < l.octaveWidth; ++x) {
      const int pc = kbgeom::PitchAt(l, x, y);
      QColor c;
      if (IsBlack(pc)) {
        // A lighter rim on the black key's sides and bottom.
        const bool rim = kbgeom::PitchAt(l, x - 1 < 0 ? 0 : x - 1, y) != pc ||
                         kbgeom::PitchAt(l, x + 1 >= l.octaveWidth ? x : x + 1, y) != pc || y == l.blackBottom;
        c = rim ? look.blackEdge : look.black;
      } else {
        bool edge = y == l.height - 1;
        for (const kbgeom::Span& s : l.white)
          if (x == s.last) edge = true;
        c = edge ? look.whiteEdge : look.white;
      }
      img.setPixel(x, y - y0, c.rgb());
    }
  return img;
}

// The highlight of pitch class `pc`: drawn from the smaller of its two boundaries, covering
// only the pixels of that key.
QImage Highlight(const kbgeom::Layout& l, int pc) {
  const bool white = kbgeom::IsWhite(pc);
  const int w = white ? l.whiteHighlight : l.blackHighlight;
  const int x0 = std::min(l.lo[pc].first, l.lo[pc].last);
  QImage img = Transparent(w, l.highlightHeight);
  const QColor fill = white ? QColor(255, 190, 40) : QColor(230, 140, 0);
  for (int y = 0; y < l.highlightHeight; ++y)
    for (int x = 0; x < w; ++x) {
      const int p = x0 + x;
      if (p >= l.octaveWidth || kbgeom::PitchAt(l, p, y) != pc) continue;
      img.setPixel(x, y, qRgba(fill.red(), fill.green(), fill.blue(), 255));
    }
  return img;
}

}  // namespace

VELMO_PICTURES(KeyboardPictures) {
  const kbgeom::Layout& older = kbgeom::kOlder;
  P.Bitmap(kLib, 10, Octave(older, kLit, 0, older.height));
  // Out of range: the upper rows are taken from 247, the lower ones from 11010.
  P.Bitmap(kLib, 247, Octave(older, kDim, 0, older.height));
  P.Bitmap(kLib, 11010, Octave(older, kDim, 0, older.height));
  const int olderIds[12] = {11011, 11012, 246, 11013, 11016, 11014, 11015, 11017, 11018, 11019, 11020, 11021};
  for (int pc = 0; pc < 12; ++pc) P.Bitmap(kLib, olderIds[pc], Highlight(older, pc));

  const kbgeom::Layout& newer = kbgeom::kNewer;
  P.Bitmap(kLib, 11038, Octave(newer, kLit, 0, newer.height));
  P.Bitmap(kLib, 11037, Octave(newer, kDim, 0, newer.upperRows));
  P.Bitmap(kLib, 11036, Octave(newer, kDim, newer.upperRows, newer.height));
  // One picture serves every pitch class of the same shape: C and F, D G and A, E and B, the
  // black keys.
  P.Bitmap(kLib, 11040, Highlight(newer, 0));
  P.Bitmap(kLib, 11041, Highlight(newer, 2));
  P.Bitmap(kLib, 11042, Highlight(newer, 4));
  P.Bitmap(kLib, 11044, Highlight(newer, 1));
}

}  // namespace picgen
