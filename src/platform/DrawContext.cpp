#include "platform/DrawContext.h"

#include <QFontInfo>
#include <QHash>
#include <QFontMetrics>
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace velmo {

namespace {
struct SavedState {
  CPoint origin;
  const CFont* font;
  COLORREF text, bk;
  int bkMode;
};
thread_local std::vector<std::pair<const DrawContext*, SavedState>> gSaved;

const QFont& DefaultFont() {
  static const QFont f = [] {
    QFont font("Tahoma");
    font.setPixelSize(11);
    return font;
  }();
  return f;
}

// The picture part `src` cut to the picture's own rectangle; `x`/`y` follow the cut.
bool CutToImage(const QImage& img, CRect& src, int& x, int& y) {
  const CRect whole(0, 0, img.width(), img.height());
  CRect cut;
  if (!cut.IntersectRect(src, whole)) return false;
  x += cut.left - src.left;
  y += cut.top - src.top;
  src = cut;
  return true;
}

// The toolkit's painter hands a fill of more than about a hundred rows to its pool of worker
// threads in batches and waits for them each time; a fill of fewer rows it does on the calling
// thread.
constexpr int kBandRows = 64;

// Paints on `image` `rows` rows at a time: `paint` gets a painter on a view of the band's
// pixels and the band's corner, to draw what it draws on the whole image moved by it.
template <typename Paint>
void PaintInBands(QImage& image, int rows, const Paint& paint) {
  uchar* bits = image.bits();
  const qsizetype line = image.bytesPerLine();
  for (int top = 0; top < image.height(); top += rows) {
    QImage band(bits + top * line, image.width(), std::min(rows, image.height() - top), line, image.format());
    QPainter p(&band);
    paint(p, QPoint(0, top));
  }
}

}  // namespace

DrawContext::DrawContext(QImage* target) : mTarget(target) {
  mPainter.begin(mTarget);
  mPainter.setRenderHint(QPainter::Antialiasing, false);
  mPainter.setRenderHint(QPainter::SmoothPixmapTransform, false);
}

DrawContext::~DrawContext() {
  if (mPainter.isActive()) mPainter.end();
  std::erase_if(gSaved, [this](const auto& e) { return e.first == this; });
}

void DrawContext::SetViewportOrg(CPoint origin) {
  const QRegion clip = mPainter.hasClipping() ? mPainter.clipRegion().translated(mOrigin.x, mOrigin.y) : QRegion();
  const bool had = mPainter.hasClipping();
  mOrigin = origin;
  mPainter.resetTransform();
  mPainter.translate(origin.x, origin.y);
  if (had) mPainter.setClipRegion(clip.translated(-origin.x, -origin.y));
}

CRect DrawContext::GetClipBox() const {
  CRect whole(-mOrigin.x, -mOrigin.y, mTarget->width() - mOrigin.x, mTarget->height() - mOrigin.y);
  if (!mPainter.hasClipping()) return whole;
  CRect r;
  r.IntersectRect(whole, CRect::From(mPainter.clipBoundingRect().toAlignedRect()));
  return r;
}

void DrawContext::IntersectClipRect(const CRect& r) { mPainter.setClipRect(r.ToQRect(), Qt::IntersectClip); }

void DrawContext::SelectClipRect(const CRect& r) {
  if (r.IsRectEmpty()) mPainter.setClipping(false);
  else mPainter.setClipRect(r.ToQRect(), Qt::ReplaceClip);
}

void DrawContext::SaveDC() {
  mPainter.save();
  gSaved.push_back({this, SavedState{mOrigin, mFont, mTextColor, mBkColor, mBkMode}});
}

void DrawContext::RestoreDC() {
  for (auto it = gSaved.rbegin(); it != gSaved.rend(); ++it) {
    if (it->first != this) continue;
    const SavedState s = it->second;
    gSaved.erase(std::next(it).base());
    mPainter.restore();
    mOrigin = s.origin;
    mFont = s.font;
    mTextColor = s.text;
    mBkColor = s.bk;
    mBkMode = s.bkMode;
    return;
  }
}

void DrawContext::FillSolidRect(const CRect& r, COLORREF c) {
  if (r.IsRectEmpty()) return;
  mPainter.fillRect(r.ToQRect(), ToQColor(c));
}

void DrawContext::Draw3dRect(const CRect& r, COLORREF topLeft, COLORREF bottomRight) {
  const int w = r.Width(), h = r.Height();
  if (w <= 0 || h <= 0) return;
  FillSolidRect(r.left, r.top, w - 1, 1, topLeft);
  FillSolidRect(r.left, r.top, 1, h - 1, topLeft);
  FillSolidRect(r.left + w - 1, r.top, 1, h, bottomRight);
  FillSolidRect(r.left, r.top + h - 1, w, 1, bottomRight);
}

void DrawContext::FrameRect(const CRect& r, COLORREF c) { Draw3dRect(r, c, c); }

void DrawContext::SetPen(COLORREF c, int width) {
  mPenColor = c;
  mPenWidth = width < 1 ? 1 : width;
}

void DrawContext::LineTo(int x, int y) {
  const CPoint from = mPenPos;
  mPenPos = CPoint(x, y);
  if (mPenWidth > 1) {
    QPen pen(ToQColor(mPenColor), mPenWidth, Qt::SolidLine, Qt::RoundCap);
    mPainter.setPen(pen);
    mPainter.drawLine(from.ToQPoint(), QPoint(x, y));
    return;
  }
  // One-pixel lines: every pixel from the start up to, not including, the end point.
  std::vector<QPoint> pts;
  int x0 = from.x, y0 = from.y;
  const int dx = std::abs(x - x0), dy = -std::abs(y - y0);
  const int sx = x0 < x ? 1 : -1, sy = y0 < y ? 1 : -1;
  int err = dx + dy;
  while (!(x0 == x && y0 == y)) {
    pts.emplace_back(x0, y0);
    const int e2 = 2 * err;
    if (e2 >= dy) {
      err += dy;
      x0 += sx;
    }
    if (e2 <= dx) {
      err += dx;
      y0 += sy;
    }
  }
  if (pts.empty()) return;
  mPainter.setPen(QPen(ToQColor(mPenColor), 1));
  mPainter.drawPoints(pts.data(), static_cast<int>(pts.size()));
}

void DrawContext::Line(CPoint from, CPoint to, COLORREF c, int width) {
  const COLORREF oc = mPenColor;
  const int ow = mPenWidth;
  SetPen(c, width);
  MoveTo(from);
  LineTo(to);
  SetPen(oc, ow);
}

void DrawContext::SetPixel(int x, int y, COLORREF c) { mPainter.fillRect(QRect(x, y, 1, 1), ToQColor(c)); }

COLORREF DrawContext::GetPixel(int x, int y) const {
  const int dx = x + mOrigin.x, dy = y + mOrigin.y;
  if (dx < 0 || dy < 0 || dx >= mTarget->width() || dy >= mTarget->height()) return 0;
  return FromQColor(QColor(mTarget->pixel(dx, dy)));
}

QImage DrawContext::ReadBack(const CRect& r) const {
  if (r.IsRectEmpty()) return QImage();
  return mTarget->copy(Device(r)).convertToFormat(QImage::Format_ARGB32);
}

void DrawContext::SmoothLine(CPoint from, CPoint to, COLORREF c, int width) {
  CRect box(std::min(from.x, to.x), std::min(from.y, to.y), std::max(from.x, to.x) + 1, std::max(from.y, to.y) + 1);
  box.InflateRect(2, 2);
  const QImage under = ReadBack(box);
  if (under.isNull()) return;
  // The box at twice its size, each pixel doubled both ways.
  const QImage small = under.convertToFormat(QImage::Format_RGB32);
  QImage big(small.width() * 2, small.height() * 2, QImage::Format_RGB32);
  if (big.isNull()) return;
  for (int y = 0; y < small.height(); ++y) {
    const QRgb* s = reinterpret_cast<const QRgb*>(small.constScanLine(y));
    QRgb* d = reinterpret_cast<QRgb*>(big.scanLine(2 * y));
    for (int x = 0; x < small.width(); ++x) d[2 * x] = d[2 * x + 1] = s[x];
    std::memcpy(big.scanLine(2 * y + 1), d, static_cast<size_t>(big.width()) * sizeof(QRgb));
  }
  int w = width < 1 ? 1 : width;
  if ((from.x == to.x || from.y == to.y) && w < 3) ++w;
  const QPen pen(ToQColor(c), w, Qt::SolidLine, Qt::RoundCap);
  const QPoint a((from.x - box.left) * 2, (from.y - box.top) * 2);
  const QPoint b((to.x - box.left) * 2, (to.y - box.top) * 2);
  // A pen wider than a pixel fills the line's outline a row at a time, which bands of rows cut
  // without moving a pixel; a one-pixel pen places its pixels along the whole line, and a band
  // would begin it elsewhere.
  PaintInBands(big, w == 1 ? big.height() : kBandRows, [&](QPainter& p, QPoint offset) {
    p.setPen(pen);
    p.drawLine(a - offset, b - offset);
  });
  QImage out(under.width(), under.height(), QImage::Format_RGB32);
  for (int y = 0; y < out.height(); ++y) {
    const QRgb* r0 = reinterpret_cast<const QRgb*>(big.constScanLine(2 * y));
    const QRgb* r1 = reinterpret_cast<const QRgb*>(big.constScanLine(2 * y + 1));
    QRgb* o = reinterpret_cast<QRgb*>(out.scanLine(y));
    for (int x = 0; x < out.width(); ++x) {
      const QRgb p[4] = {r0[2 * x], r0[2 * x + 1], r1[2 * x], r1[2 * x + 1]};
      int rs = 0, gs = 0, bs = 0;
      for (QRgb q : p) {
        rs += qRed(q);
        gs += qGreen(q);
        bs += qBlue(q);
      }
      o[x] = qRgb(rs >> 2, gs >> 2, bs >> 2);
    }
  }
  mPainter.save();
  mPainter.setCompositionMode(QPainter::CompositionMode_Source);
  mPainter.drawImage(QPoint(box.left, box.top), out);
  mPainter.restore();
}

void DrawContext::SelectFont(const CFont* font) { mFont = font; }

QFont DrawContext::NarrowFace(const QFont& font) {
  // The sans faces the program installs with stand in for the editors' faces; their narrow cut
  // has the same heights. Monospaced and other faces keep their own letters. The answer is kept
  // per font: paints ask again and again.
  static const QString kNarrow = QStringLiteral("Liberation Sans Narrow");
  static QHash<QString, QFont> known;
  const QString key = font.key();
  if (const auto it = known.constFind(key); it != known.constEnd()) return *it;
  QFont answer = font;
  const QString family = QFontInfo(font).family();
  const bool sans = family == QLatin1String("Liberation Sans") || family == QLatin1String("DejaVu Sans") ||
                    family == QLatin1String("Arial") || family == QLatin1String("Tahoma");
  if (sans) {
    QFont narrow = font;
    narrow.setFamily(kNarrow);
    if (QFontInfo(narrow).family() == kNarrow) answer = narrow;
  }
  known.insert(key, answer);
  return answer;
}

QFont DrawContext::FittingFont(const QFont& font, const QString& text, int width) {
  if (QFontMetrics(font).horizontalAdvance(text) <= width) return font;
  return NarrowFace(font);
}

void DrawContext::DrawText(const std::string& text, const CRect& r, unsigned flags) {
  const QFont& font = mFont ? mFont->font : DefaultFont();
  QString s = QString::fromStdString(text);
  const bool single = flags & DT_SINGLELINE;
  if (single) s.replace('\n', ' ').replace('\r', ' ');
  const bool rotated = mFont && mFont->escapement == 900;
  // Rotated text lays out in a rectangle turned a quarter, running upwards.
  QRect box = r.ToQRect();
  mPainter.save();
  if (rotated) {
    mPainter.translate(box.left(), box.bottom() + 1);
    mPainter.rotate(-90);
    box = QRect(0, 0, r.Height(), r.Width());
  }
  const bool elide = flags & (DT_WORD_ELLIPSIS | DT_END_ELLIPSIS);
  // A line that would be elided or cut at the box's edge first tries the face's narrow cut.
  const QFont used = single && (elide || !(flags & DT_NOCLIP)) ? FittingFont(font, s, box.width()) : font;
  mPainter.setFont(used);
  const QFontMetrics fm(used);
  if (elide) s = fm.elidedText(s, Qt::ElideRight, box.width());
  int align = 0;
  align |= (flags & DT_CENTER) ? Qt::AlignHCenter : (flags & DT_RIGHT) ? Qt::AlignRight : Qt::AlignLeft;
  if (single) align |= (flags & DT_BOTTOM) ? Qt::AlignBottom : (flags & DT_VCENTER) ? Qt::AlignVCenter : Qt::AlignTop;
  else align |= Qt::AlignTop | ((flags & DT_WORDBREAK) ? Qt::TextWordWrap : 0);
  if (mBkMode == OPAQUE) {
    const QRect used = fm.boundingRect(box, align, s);
    mPainter.fillRect(used, ToQColor(mBkColor));
  }
  mPainter.setPen(ToQColor(mTextColor));
  if (!(flags & DT_NOCLIP)) mPainter.setClipRect(box, Qt::IntersectClip);
  mPainter.drawText(box, align, s);
  mPainter.restore();
}

void DrawContext::TextOut(int x, int y, const std::string& text) {
  const CSize size = GetTextExtent(text);
  DrawText(text, CRect(x, y, x + size.cx + 1, y + size.cy), DT_SINGLELINE | DT_NOCLIP);
}

CSize DrawContext::GetTextExtent(const std::string& text) const {
  const QFontMetrics fm(mFont ? mFont->font : DefaultFont());
  return CSize(fm.horizontalAdvance(QString::fromStdString(text)), fm.height());
}

void DrawContext::DrawImage(int x, int y, const QImage& img, const CRect& srcIn) {
  CRect src = srcIn;
  if (img.isNull() || !CutToImage(img, src, x, y)) return;
  mPainter.drawImage(QPoint(x, y), img, src.ToQRect());
}

void DrawContext::CopyImage(int x, int y, const QImage& img, const CRect& srcIn) {
  CRect src = srcIn;
  if (img.isNull() || !CutToImage(img, src, x, y)) return;
  mPainter.save();
  mPainter.setCompositionMode(QPainter::CompositionMode_Source);
  if (img.hasAlphaChannel()) {
    // Only the part copied loses its alpha: a panel cleared column by column copies one column
    // of a large picture at a time, and converting the whole picture for each made a page's
    // first paint wait tens of milliseconds.
    mPainter.drawImage(QPoint(x, y), img.copy(src.ToQRect()).convertToFormat(QImage::Format_RGB32));
  } else {
    mPainter.drawImage(QPoint(x, y), img, src.ToQRect());
  }
  mPainter.restore();
}

void DrawContext::StretchImage(const CRect& dst, const QImage& img, const CRect& srcIn) {
  CRect src = srcIn;
  int x = 0, y = 0;
  if (img.isNull() || dst.IsRectEmpty() || !CutToImage(img, src, x, y)) return;
  mPainter.drawImage(dst.ToQRect(), img, src.ToQRect());
}

void DrawContext::AlphaComposite(int x, int y, const QImage& img, const CRect& srcIn) {
  CRect src = srcIn;
  if (img.isNull() || !CutToImage(img, src, x, y)) return;
  if (mTarget->hasAlphaChannel()) {  // nothing opaque to mix with: a plain blend
    DrawImage(x, y, img, src);
    return;
  }
  const QImage part = img.copy(src.ToQRect()).convertToFormat(QImage::Format_ARGB32_Premultiplied);
  QImage out = ReadBack(CRect(x, y, x + src.Width(), y + src.Height()));
  for (int row = 0; row < out.height(); ++row) {
    const QRgb* s = reinterpret_cast<const QRgb*>(part.constScanLine(row));
    QRgb* d = reinterpret_cast<QRgb*>(out.scanLine(row));
    for (int col = 0; col < out.width(); ++col) {
      const int a = qAlpha(s[col]);
      if (a == 0) continue;
      const QRgb fg = qUnpremultiply(s[col]);
      if (a == 255) {
        d[col] = qRgb(qRed(fg), qGreen(fg), qBlue(fg));
        continue;
      }
      auto mix = [a](int b, int f) { return (b * 256 + (f - b) * a) >> 8; };
      d[col] = qRgb(mix(qRed(d[col]), qRed(fg)), mix(qGreen(d[col]), qGreen(fg)), mix(qBlue(d[col]), qBlue(fg)));
    }
  }
  mPainter.save();
  mPainter.setCompositionMode(QPainter::CompositionMode_Source);
  mPainter.drawImage(QPoint(x, y), out.convertToFormat(QImage::Format_RGB32));
  mPainter.restore();
}

}  // namespace velmo
