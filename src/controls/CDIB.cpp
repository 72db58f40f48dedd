#include "controls/CDIB.h"

#include <QPainter>
#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

#include "controls/CPictureCache.h"

CDIB::CDIB(UINT id, HINSTANCE module, int colourKey) : mColourKey(colourKey) {
  if (!module) return;
  // A file module's picture comes from the cache (shared, not copied, while nothing draws into
  // it); any other module's (made in memory, and free to change) is converted each time.
  CPictureCache::Picture picture = dynamic_cast<const velmo::FileResourceModule*>(module)
                                       ? CPictureCache::Instance().Get(module, static_cast<int>(id))
                                       : CPictureCache::ToPainting(module->Image(static_cast<int>(id)));
  if (picture.image.isNull()) return;
  m32Bit = picture.alpha;
  mImage = std::move(picture.image);
  mWidth = mImage.width();
  mHeight = mImage.height();
}

CDIB::CDIB(const QImage& image, int colourKey) : mColourKey(colourKey) { Take(image); }

void CDIB::Take(const QImage& image) {
  if (image.isNull()) return;
  m32Bit = image.hasAlphaChannel();
  mImage = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
  mWidth = mImage.width();
  mHeight = mImage.height();
}

void CDIB::Draw(CDC* dc, int x, int y, int srcX, int srcY, int width, int height) {
  if (!dc || mImage.isNull()) return;
  const CRect src(srcX, srcY, srcX + width, srcY + height);
  if (m32Bit) dc->AlphaComposite(x, y, mImage, src);
  else if (mColourKey) DrawTransparentBitmap(dc, x, y, width, height, srcX, srcY, RGB(255, 0, 255));
  else {
    // A picture without alpha is opaque: its premultiplied pixels are already those of an RGB
    // picture, so it is copied as one, with no conversion on each draw.
    const QImage opaque(mImage.constBits(), mImage.width(), mImage.height(), mImage.bytesPerLine(),
                        QImage::Format_RGB32);
    dc->CopyImage(x, y, opaque, src);
  }
}

void CDIB::DrawTransparentBitmap(CDC* dc, int x, int y, int width, int height, int srcX, int srcY, COLORREF key) {
  if (!dc || mImage.isNull()) return;
  if (mKeyedFor != key || mKeyed.isNull()) {
    mKeyed = mImage.convertToFormat(QImage::Format_ARGB32);
    const QRgb k = qRgb(GetRValue(key), GetGValue(key), GetBValue(key)) & 0xFFFFFF;
    for (int row = 0; row < mKeyed.height(); ++row) {
      QRgb* line = reinterpret_cast<QRgb*>(mKeyed.scanLine(row));
      for (int col = 0; col < mKeyed.width(); ++col)
        if ((line[col] & 0xFFFFFF) == k) line[col] = 0;
    }
    mKeyed = mKeyed.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    mKeyedFor = key;
  }
  dc->DrawImage(x, y, mKeyed, CRect(srcX, srcY, srcX + width, srcY + height));
}

void CDIB::Tiler(CDC* dc, CRect area, CRect clip, CSize tile) {
  if (!dc || mImage.isNull() || tile.cx <= 0 || tile.cy <= 0 || area.IsRectEmpty()) return;
  dc->SaveDC();
  dc->IntersectClipRect(clip);
  for (int y = area.top; y < area.bottom; y += tile.cy)
    for (int x = area.left; x < area.right; x += tile.cx) Draw(dc, x, y, 0, 0, tile.cx, tile.cy);
  dc->RestoreDC();
}

void CDIB::TileDontClip(CDC* dc, CRect area, UINT size) {
  const int s = static_cast<int>(size);
  if (!dc || mImage.isNull() || s <= 0) return;
  for (int y = area.top; y < area.bottom; y += s)
    for (int x = area.left; x < area.right; x += s) Draw(dc, x, y, 0, 0, std::min(s, area.right - x), s);
}

void CDIB::XP_Alpha(CDC* dc, int x, int y, int srcX, int srcY, int width, int height) {
  if (!dc || mImage.isNull()) return;
  dc->DrawImage(x, y, mImage, CRect(srcX, srcY, srcX + width, srcY + height));
}

QRegion CDIB::BitmapToRegion(const QImage& image, COLORREF key, COLORREF tolerance) {
  if (image.isNull()) return QRegion();
  // The 32-bit layouts are read in place: a converted copy of a panel's skin cost more than the
  // scan itself, at every opening of a front panel. A premultiplied pixel that is not opaque is
  // read as the conversion to RGB32 reads it.
  const QImage::Format format = image.format();
  const bool premultiplied = format == QImage::Format_ARGB32_Premultiplied;
  const QImage img = premultiplied || format == QImage::Format_RGB32 || format == QImage::Format_ARGB32
                         ? image
                         : image.convertToFormat(QImage::Format_RGB32);
  // Each channel is transparent from the key's value to that value plus the tolerance's.
  const int rlo = GetRValue(key), glo = GetGValue(key), blo = GetBValue(key);
  const unsigned rspan = unsigned(std::min(255, rlo + GetRValue(tolerance)) - rlo);
  const unsigned gspan = unsigned(std::min(255, glo + GetGValue(tolerance)) - glo);
  const unsigned bspan = unsigned(std::min(255, blo + GetBValue(tolerance)) - blo);
  auto transparent = [&](QRgb p) {
    if (premultiplied && qAlpha(p) != 255) p = qUnpremultiply(p);
    return unsigned(qRed(p) - rlo) <= rspan && unsigned(qGreen(p) - glo) <= gspan && unsigned(qBlue(p) - blo) <= bspan;
  };
  std::vector<QRect> rects;
  rects.reserve(static_cast<size_t>(img.height()));
  const int width = img.width();
  for (int y = 0; y < img.height(); ++y) {
    const QRgb* line = reinterpret_cast<const QRgb*>(img.constScanLine(y));
    int x = 0;
    while (x < width) {
      while (x < width && transparent(line[x])) ++x;
      const int start = x;
      while (x < width && !transparent(line[x])) ++x;
      if (x > start) rects.emplace_back(start, y, x - start, 1);
    }
  }
  QRegion region;
  region.setRects(rects.data(), static_cast<int>(rects.size()));
  return region;
}
