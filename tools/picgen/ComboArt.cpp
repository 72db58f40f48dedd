// Default pictures behind the drop-down lists of the program editor: a recessed box with a
// small down arrow at its right end. The combo draws its entry text centred over it.
#include "PicGen.h"

namespace picgen {
namespace {

QImage ComboBox(int w, int h) {
  QImage img = Opaque(w, h, pal::panel);
  QPainter p(&img);
  Bevel(p, QRectF(0, 0, w, h), pal::panelDark, false, 2);
  p.setRenderHint(QPainter::Antialiasing, true);
  p.setPen(Qt::NoPen);
  p.setBrush(pal::accentDim);
  const qreal cx = w - 5.5, cy = h / 2.0 + 1;
  const QPointF arrow[3] = {{cx - 3, cy - 2}, {cx + 3, cy - 2}, {cx, cy + 2}};
  p.drawPolygon(arrow, 3);
  return img;
}

}  // namespace

VELMO_PICTURES(ComboArt) {
  const char* prog = "W26Program";
  P.Bitmap(prog, 13876, ComboBox(49, 15));  // short lists: filter slots, attenuation
  P.Bitmap(prog, 13877, ComboBox(68, 15));  // the long filter list
}

}  // namespace picgen
