// Drawing helpers and the pixel font shared by all picture sets.
#include <QFont>
#include <QLinearGradient>
#include <QRadialGradient>
#include <QRegion>
#include <algorithm>
#include <cmath>

#include "PicGen.h"

namespace picgen {

// RGB32 has no usable alpha, so whatever is painted later blends into this fill and the result
// stays opaque. The fill is also needed because a new QImage starts with uninitialised pixels.
QImage Opaque(int w, int h, const QColor& fill) {
  QImage img(w, h, QImage::Format_RGB32);
  img.fill(fill);
  return img;
}

// Clears to full transparency before returning, since the new image's memory is not initialised.
// The premultiplied format is the one QPainter composes onto most directly.
QImage Transparent(int w, int h) {
  QImage img(w, h, QImage::Format_ARGB32_Premultiplied);
  img.fill(Qt::transparent);
  return img;
}

QImage CursorCanvas() { return Transparent(32, 32); }

void Bevel(QPainter& p, const QRectF& r, const QColor& face, bool raised, qreal radius) {
  p.save();
  p.setRenderHint(QPainter::Antialiasing, true);
  QLinearGradient g(r.topLeft(), r.bottomLeft());
  // The light end of the gradient sits at the top for a raised face and at the bottom for a sunken
  // one, so swapping the flag reverses the apparent lighting.
  g.setColorAt(0, raised ? face.lighter(130) : face.darker(130));
  g.setColorAt(1, raised ? face.darker(120) : face.lighter(110));
  p.setBrush(g);
  p.setPen(QPen(face.darker(170), 1));
  // The half-pixel inset puts the one-pixel outline on pixel centres, so its straight sides stay
  // sharp under antialiasing and inside r.
  p.drawRoundedRect(r.adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
  p.restore();
}

void Knob(QPainter& p, const QRectF& r, double position, const QColor& pointer) {
  p.save();
  p.setRenderHint(QPainter::Antialiasing, true);
  const QPointF c = r.center();
  const qreal rad = std::min(r.width(), r.height()) / 2 - 1;
  QRadialGradient g(c - QPointF(rad / 3, rad / 3), rad * 1.6);
  g.setColorAt(0, QColor(120, 126, 136));
  g.setColorAt(1, QColor(30, 32, 36));
  p.setPen(QPen(QColor(12, 12, 14), 1));
  p.setBrush(g);
  p.drawEllipse(c, rad, rad);
  // The pointer sweeps 300 degrees, from lower left through the top to lower right.
  const double a = (-150 + 300 * position) * M_PI / 180.0;
  // The angle is measured from straight up, hence sine for x and a subtracted cosine for y, which
  // grows downwards. Position 0.5 gives 0 degrees and a pointer to the top; 0 gives -150 degrees,
  // lower left. The position is not clamped, so values outside 0 to 1 turn the pointer beyond its
  // end stops.
  const QPointF tip(c.x() + std::sin(a) * rad * 0.85, c.y() - std::cos(a) * rad * 0.85);
  const QPointF base(c.x() + std::sin(a) * rad * 0.3, c.y() - std::cos(a) * rad * 0.3);
  p.setPen(QPen(pointer, std::max<qreal>(1.5, rad / 6), Qt::SolidLine, Qt::RoundCap));
  p.drawLine(base, tip);
  p.restore();
}

// Sets font and pen between save and restore, so the caller's own are kept. LabelExtent builds its
// font separately from the same family, size and weight; change these in both places, or
// CheckCaptions will measure something other than what is drawn.
void Label(QPainter& p, const QRectF& r, const QString& text, int pixelSize, const QColor& c, int flags, bool bold) {
  QFont f("DejaVu Sans");
  f.setPixelSize(pixelSize);
  f.setBold(bold);
  f.setStyleStrategy(QFont::PreferAntialias);
  p.save();
  p.setFont(f);
  p.setPen(c);
  p.drawText(r, flags, text);
  p.restore();
}

// Lays the text out in r without painting it. The result may be larger than r when the text does
// not fit, which is what CheckCaptions looks for.
QRectF LabelExtent(const QRectF& r, const QString& text, int pixelSize, int flags, bool bold) {
  QFont f("DejaVu Sans");
  f.setPixelSize(pixelSize);
  f.setBold(bold);
  return QFontMetricsF(f).boundingRect(r, flags, text);
}

// One list for the whole program, created on the first call and handed out by reference. The
// checks below append their messages to it and carry on, so one run can gather several problems.
std::vector<std::string>& CaptionProblems() {
  static std::vector<std::string> problems;
  return problems;
}

// Works in two passes: the first measures each caption and tests it against its own box, the
// second compares the measured texts in pairs. The extents keep the order of the captions, so one
// index serves both lists.
void CheckCaptions(const std::string& picture, const std::vector<CaptionBox>& captions, qreal gap, qreal lineGap) {
  auto name = [](const CaptionBox& c) { return "\"" + c.text.toStdString() + "\""; };
  std::vector<QRectF> extents;
  for (const CaptionBox& c : captions) {
    const QRectF e = LabelExtent(c.box, c.text, c.pixelSize, c.flags, c.bold);
    extents.push_back(e);
    // Half a pixel of slack: the box's own edges are where the text may end.
    if (!c.box.adjusted(-0.5, -0.5, 0.5, 0.5).contains(e))
      CaptionProblems().push_back(picture + ": " + name(c) + " is cut by its box");
  }
  // Starting j after i visits each pair once and never compares a caption with itself. Each extent
  // grows by half the gap on its sides, so with a gap of 4 two texts 3 pixels apart overlap and
  // are reported, while exactly 4 apart passes. The overlap must exist in both directions, so
  // lineGap alone can keep stacked captions apart.
  for (size_t i = 0; i < captions.size(); ++i)
    for (size_t j = i + 1; j < captions.size(); ++j)
      if (extents[i]
              .adjusted(-gap / 2, -lineGap / 2, gap / 2, lineGap / 2)
              .intersects(extents[j].adjusted(-gap / 2, -lineGap / 2, gap / 2, lineGap / 2)))
        CaptionProblems().push_back(picture + ": " + name(captions[i]) + " and " + name(captions[j]) + " touch");
}

void CheckSockets(const std::string& picture, const std::vector<NamedControl>& named,
                  const std::vector<QRectF>& sockets) {
  // Merging the sockets into one region counts overlapping ones once and lets several sockets
  // together cover a single control.
  QRegion under;
  for (const QRectF& s : sockets) under += s.toAlignedRect();
  // A region iterates as rectangles that do not overlap, so their areas can simply be added. The
  // sum is 64-bit.
  auto area = [](const QRegion& r) {
    qint64 a = 0;
    for (const QRect& part : r) a += qint64(part.width()) * part.height();
    return a;
  };
  for (const NamedControl& n : named) {
    // At least 70 percent must be covered, compared in whole numbers: a 20 by 20 control has 400
    // pixels, so 280 covered pass and 279 are reported. An empty control has area 0 and raises no
    // message.
    const QRect control = n.control.toAlignedRect();
    // Most of it: a socket follows the control's drawn shape, not always its whole rectangle.
    if (area(under.intersected(control)) * 10 < area(QRegion(control)) * 7)
      CaptionProblems().push_back(picture + ": \"" + n.caption.toStdString() + "\" names no control on the panel");
  }
}

// The WCAG contrast ratio, from 1 for equal luminance to 21 for black against white. The order of
// the arguments does not matter, and alpha is ignored.
qreal Contrast(const QColor& a, const QColor& b) {
  auto luminance = [](const QColor& c) {
    auto channel = [](qreal v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
    return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
  };
  const qreal la = luminance(a), lb = luminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

void CheckContrast(const std::string& picture, const QImage& img, const std::vector<TextGround>& texts, qreal minimum) {
  for (const TextGround& t : texts) {
    // The picture's typical colour there: the median by lightness, so that a frame line or the
    // strokes of a caption drawn in the area do not decide it.
    std::vector<QColor> colours;
    // Clipping to the picture keeps the pixel reads in range. An area partly outside is judged by
    // the part inside; one wholly outside leaves no colours and is reported below.
    const QRect area = t.area.toAlignedRect().intersected(img.rect());
    for (int y = area.top(); y <= area.bottom(); ++y)
      for (int x = area.left(); x <= area.right(); ++x) colours.push_back(QColor(img.pixel(x, y)));
    if (colours.empty()) {
      CaptionProblems().push_back(picture + ": \"" + t.what.toStdString() + "\" lies outside the picture");
      continue;
    }
    // nth_element only has to put the middle entry in its sorted place, which is cheaper than a
    // full sort. With 100 pixels, 30 of them dark strokes on a light ground, entry 50 is still a
    // ground colour. The list must not be empty here, because mid is dereferenced.
    auto mid = colours.begin() + std::ptrdiff_t(colours.size() / 2);
    std::nth_element(colours.begin(), mid, colours.end(),
                     [](const QColor& a, const QColor& b) { return a.lightnessF() < b.lightnessF(); });
    const qreal ratio = Contrast(t.text, *mid);
    if (ratio < minimum)
      CaptionProblems().push_back(picture + ": \"" + t.what.toStdString() + "\" has too little contrast (" +
                                  QString::number(ratio, 'f', 1).toStdString() + ")");
  }
}

namespace {
// One character and its seven rows, top row first. Only the low five bits of a row are used.
struct GlyphRow {
  char c;
  unsigned char rows[7];
};
// 5 by 7 pixel font: each row's five bits, leftmost pixel in bit 4.
const GlyphRow kFont[] = {
    {'A', {0x0E, 0x11, 0x11, 0x1F, 0x11, 0x11, 0x11}}, {'B', {0x1E, 0x11, 0x11, 0x1E, 0x11, 0x11, 0x1E}},
    {'C', {0x0E, 0x11, 0x10, 0x10, 0x10, 0x11, 0x0E}}, {'D', {0x1E, 0x11, 0x11, 0x11, 0x11, 0x11, 0x1E}},
    {'E', {0x1F, 0x10, 0x10, 0x1E, 0x10, 0x10, 0x1F}}, {'F', {0x1F, 0x10, 0x10, 0x1E, 0x10, 0x10, 0x10}},
    {'G', {0x0E, 0x11, 0x10, 0x17, 0x11, 0x11, 0x0F}}, {'H', {0x11, 0x11, 0x11, 0x1F, 0x11, 0x11, 0x11}},
    {'I', {0x0E, 0x04, 0x04, 0x04, 0x04, 0x04, 0x0E}}, {'J', {0x07, 0x02, 0x02, 0x02, 0x02, 0x12, 0x0C}},
    {'K', {0x11, 0x12, 0x14, 0x18, 0x14, 0x12, 0x11}}, {'L', {0x10, 0x10, 0x10, 0x10, 0x10, 0x10, 0x1F}},
    {'M', {0x11, 0x1B, 0x15, 0x15, 0x11, 0x11, 0x11}}, {'N', {0x11, 0x11, 0x19, 0x15, 0x13, 0x11, 0x11}},
    {'O', {0x0E, 0x11, 0x11, 0x11, 0x11, 0x11, 0x0E}}, {'P', {0x1E, 0x11, 0x11, 0x1E, 0x10, 0x10, 0x10}},
    {'Q', {0x0E, 0x11, 0x11, 0x11, 0x15, 0x12, 0x0D}}, {'R', {0x1E, 0x11, 0x11, 0x1E, 0x14, 0x12, 0x11}},
    {'S', {0x0F, 0x10, 0x10, 0x0E, 0x01, 0x01, 0x1E}}, {'T', {0x1F, 0x04, 0x04, 0x04, 0x04, 0x04, 0x04}},
    {'U', {0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x0E}}, {'V', {0x11, 0x11, 0x11, 0x11, 0x11, 0x0A, 0x04}},
    {'W', {0x11, 0x11, 0x11, 0x15, 0x15, 0x15, 0x0A}}, {'X', {0x11, 0x11, 0x0A, 0x04, 0x0A, 0x11, 0x11}},
    {'Y', {0x11, 0x11, 0x11, 0x0A, 0x04, 0x04, 0x04}}, {'Z', {0x1F, 0x01, 0x02, 0x04, 0x08, 0x10, 0x1F}},
    {'0', {0x0E, 0x11, 0x13, 0x15, 0x19, 0x11, 0x0E}}, {'1', {0x04, 0x0C, 0x04, 0x04, 0x04, 0x04, 0x0E}},
    {'2', {0x0E, 0x11, 0x01, 0x02, 0x04, 0x08, 0x1F}}, {'3', {0x1F, 0x02, 0x04, 0x02, 0x01, 0x11, 0x0E}},
    {'4', {0x02, 0x06, 0x0A, 0x12, 0x1F, 0x02, 0x02}}, {'5', {0x1F, 0x10, 0x1E, 0x01, 0x01, 0x11, 0x0E}},
    {'6', {0x06, 0x08, 0x10, 0x1E, 0x11, 0x11, 0x0E}}, {'7', {0x1F, 0x01, 0x02, 0x04, 0x08, 0x08, 0x08}},
    {'8', {0x0E, 0x11, 0x11, 0x0E, 0x11, 0x11, 0x0E}}, {'9', {0x0E, 0x11, 0x11, 0x0F, 0x01, 0x02, 0x0C}},
    {'a', {0x00, 0x00, 0x0E, 0x01, 0x0F, 0x11, 0x0F}}, {'b', {0x10, 0x10, 0x16, 0x19, 0x11, 0x11, 0x1E}},
    {'c', {0x00, 0x00, 0x0E, 0x10, 0x10, 0x11, 0x0E}}, {'d', {0x01, 0x01, 0x0D, 0x13, 0x11, 0x11, 0x0F}},
    {'e', {0x00, 0x00, 0x0E, 0x11, 0x1F, 0x10, 0x0E}}, {'f', {0x06, 0x09, 0x08, 0x1C, 0x08, 0x08, 0x08}},
    {'g', {0x00, 0x0F, 0x11, 0x11, 0x0F, 0x01, 0x0E}}, {'h', {0x10, 0x10, 0x16, 0x19, 0x11, 0x11, 0x11}},
    {'i', {0x04, 0x00, 0x0C, 0x04, 0x04, 0x04, 0x0E}}, {'j', {0x02, 0x00, 0x06, 0x02, 0x02, 0x12, 0x0C}},
    {'k', {0x10, 0x10, 0x12, 0x14, 0x18, 0x14, 0x12}}, {'l', {0x0C, 0x04, 0x04, 0x04, 0x04, 0x04, 0x0E}},
    {'m', {0x00, 0x00, 0x1A, 0x15, 0x15, 0x11, 0x11}}, {'n', {0x00, 0x00, 0x16, 0x19, 0x11, 0x11, 0x11}},
    {'o', {0x00, 0x00, 0x0E, 0x11, 0x11, 0x11, 0x0E}}, {'p', {0x00, 0x00, 0x1E, 0x11, 0x1E, 0x10, 0x10}},
    {'q', {0x00, 0x00, 0x0D, 0x13, 0x0F, 0x01, 0x01}}, {'r', {0x00, 0x00, 0x16, 0x19, 0x10, 0x10, 0x10}},
    {'s', {0x00, 0x00, 0x0E, 0x10, 0x0E, 0x01, 0x1E}}, {'t', {0x08, 0x08, 0x1C, 0x08, 0x08, 0x09, 0x06}},
    {'u', {0x00, 0x00, 0x11, 0x11, 0x11, 0x13, 0x0D}}, {'v', {0x00, 0x00, 0x11, 0x11, 0x11, 0x0A, 0x04}},
    {'w', {0x00, 0x00, 0x11, 0x11, 0x15, 0x15, 0x0A}}, {'x', {0x00, 0x00, 0x11, 0x0A, 0x04, 0x0A, 0x11}},
    {'y', {0x00, 0x00, 0x11, 0x11, 0x0F, 0x01, 0x0E}}, {'z', {0x00, 0x00, 0x1F, 0x02, 0x04, 0x08, 0x1F}},
    {'#', {0x0A, 0x0A, 0x1F, 0x0A, 0x1F, 0x0A, 0x0A}}, {'+', {0x00, 0x04, 0x04, 0x1F, 0x04, 0x04, 0x00}},
    {'-', {0x00, 0x00, 0x00, 0x1F, 0x00, 0x00, 0x00}}, {'.', {0x00, 0x00, 0x00, 0x00, 0x00, 0x0C, 0x0C}},
};
}  // namespace

// Searches the table from the start and is case-sensitive. The pointer leads into static data, so
// it stays valid and must not be freed. Characters without an entry, such as the space, give null.
const unsigned char* Glyph5x7(char c) {
  for (const auto& g : kFont)
    if (g.c == c) return g.rows;
  return nullptr;
}

// Scales a glyph into the w by h slot at x, y by finding, for each target pixel, the font pixels
// it stands for. Only inked pixels are written, so the background shows through the rest. An
// unknown character or an empty slot draws nothing.
void PixelGlyph(QImage& img, char c, int x, int y, int w, int h, QRgb ink, bool fitInk) {
  const unsigned char* rows = Glyph5x7(c);
  if (!rows || w <= 0 || h <= 0) return;
  // Source columns: the whole 5-pixel cell, or only the columns with ink when the glyph must
  // fit a narrower slot (a narrow "1" or "I" keeps its stroke instead of losing it).
  int c0 = 0, c1 = 4;
  if (fitInk) {
    // ORs the rows together so that a set bit marks a column inked anywhere, then trims blank
    // columns from both sides. For 'I' the union is 0x0E, which leaves columns 1 to 3 and a width
    // of 3. The loop limits keep at least one column.
    int all = 0;
    for (int r = 0; r < 7; ++r) all |= rows[r];
    while (c0 < 4 && !(all & (0x10 >> c0))) ++c0;
    while (c1 > c0 && !(all & (0x10 >> c1))) --c1;
  }
  const int n = c1 - c0 + 1;
  // Small heights keep the rows that carry the letter shapes (top, the bars, bottom).
  static const int rows5[5] = {0, 1, 3, 5, 6};
  static const int rows6[6] = {0, 1, 2, 3, 5, 6};
  for (int ry = 0; ry < h; ++ry) {
    // Other heights sample at the middle of each target row, in integer arithmetic: height 7 maps
    // each row to itself, height 14 doubles them, and height 3 takes rows 1, 3 and 5.
    const int sy = h == 5 ? rows5[ry] : h == 6 ? rows6[ry] : std::min(6, (2 * ry + 1) * 7 / (2 * h));
    for (int rx = 0; rx < w; ++rx) {
      bool on = false;
      if (w >= n) {
        // The same midpoint sampling for columns, offset by the trimmed left edge. Three ink
        // columns in a slot of 5 are taken as 0, 0, 1, 2, 2.
        const int sx = c0 + std::min(n - 1, (2 * rx + 1) * n / (2 * w));
        on = rows[sy] & (0x10 >> sx);
      } else {  // narrower than the ink: a target column takes any ink of the columns it covers
        // The start rounds down and the end rounds up, so no source column is skipped and
        // neighbouring ranges may share one. Five columns in a slot of 3 give 0 to 1, 1 to 3 and 3
        // to 4.
        const int from = c0 + rx * n / w, to = c0 + ((rx + 1) * n + w - 1) / w - 1;
        for (int sx = from; sx <= to && !on; ++sx) on = rows[sy] & (0x10 >> sx);
      }
      const int px = x + rx, py = y + ry;
      // The bounds test lets a glyph hang over any edge of the image: the outside part is dropped,
      // as setPixel needs valid coordinates.
      if (on && px >= 0 && py >= 0 && px < img.width() && py < img.height()) img.setPixel(px, py, ink);
    }
  }
}

}  // namespace picgen
