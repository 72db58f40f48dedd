/*
 * Keeps a one-bit picture in a single memory block that others fill through its row pointer, and
 * finds out what changed by comparing the block with byte copies. Writes to the rows are not
 * announced, so every question about change is answered by such a comparison. Image compares with
 * mImageOf, while TakeChange and TakeChangedArea share mSeen, so painting does not use up a
 * pending change. The size and stride are fixed at construction, and all row arithmetic rests on
 * them.
 */
#include "controls/CDisplayPicture.h"

#include <QWidget>
#include <algorithm>
#include <cstring>
#include <new>

#include "controls/CSurfaceContainer.h"

CDisplayPicture::CDisplayPicture(int width, int height)
    : mWidth(std::clamp(width, 0, kMaxSide)), mHeight(std::clamp(height, 0, kMaxSide)) {
  // One empty side empties both, so 0 by 50 becomes 0 by 0 and no height is reported without rows.
  if (mWidth == 0 || mHeight == 0) mWidth = mHeight = 0;
  // Rounds a row up to whole 32-bit words: 32 pixels take 4 bytes, 33 take (33 + 31) / 32 * 4 = 8.
  mStride = (static_cast<size_t>(mWidth) + 31) / 32 * 4;
  const size_t total = sizeof(SPictureBlock) + RowBytes();
  mMemory.reset(new unsigned char[total]());  // zeroed, in one piece
  // Built in place at the start of the zeroed memory; the rows behind it stay zero, so a new
  // picture shows only the clear colour.
  SPictureBlock* block = new (mMemory.get()) SPictureBlock();
  block->mpRows = RowBytes() ? mMemory.get() + sizeof(SPictureBlock) : nullptr;
  block->mHeader.biWidth = mWidth;
  block->mHeader.biHeight = mHeight;
  block->mPalette[0] = SRGBQuad{0, 0, 0, 0};
  block->mPalette[1] = SRGBQuad{255, 255, 255, 0};
}

namespace {

SRGBQuad Quad(COLORREF c) {
  return SRGBQuad{static_cast<uint8_t>(GetBValue(c)), static_cast<uint8_t>(GetGValue(c)),
                  static_cast<uint8_t>(GetRValue(c)), 0};
}

}  // namespace

// No flag is needed here: the palette is part of each snapshot, so the next comparison notices the
// new colours.
void CDisplayPicture::SetColours(COLORREF setBits, COLORREF clearBits) {
  SPictureBlock* block = Header();
  block->mPalette[1] = Quad(setBits);
  block->mPalette[0] = Quad(clearBits);
}

bool CDisplayPicture::Pixel(int x, int y) const {
  // This also keeps an empty picture, whose row pointer is null, from being read.
  if (x < 0 || y < 0 || x >= mWidth || y >= mHeight) return false;
  const uint8_t* rows = reinterpret_cast<const SPictureBlock*>(mMemory.get())->mpRows;
  const uint8_t* row = rows + static_cast<size_t>(mHeight - 1 - y) * mStride;  // rows are bottom-up
  // Pixel 10 is in byte 1 under mask 0x80 >> 2 = 0x20.
  return (row[x >> 3] & (0x80 >> (x & 7))) != 0;
}

QImage CDisplayPicture::ToImage() const {
  if (mWidth == 0 || mHeight == 0) return QImage();
  const SPictureBlock* block = reinterpret_cast<const SPictureBlock*>(mMemory.get());
  const QRgb colour[2] = {qRgb(block->mPalette[0].red, block->mPalette[0].green, block->mPalette[0].blue),
                          qRgb(block->mPalette[1].red, block->mPalette[1].green, block->mPalette[1].blue)};
  QImage img(mWidth, mHeight, QImage::Format_RGB32);
  for (int y = 0; y < mHeight; ++y) {
    QRgb* line = reinterpret_cast<QRgb*>(img.scanLine(y));
    for (int x = 0; x < mWidth; ++x) line[x] = colour[Pixel(x, y) ? 1 : 0];
  }
  return img;
}

// A snapshot is the two palette entries followed by the rows.
bool CDisplayPicture::SameAs(const std::vector<uint8_t>& snapshot) const {
  const SPictureBlock* block = reinterpret_cast<const SPictureBlock*>(mMemory.get());
  const size_t palette = sizeof block->mPalette;
  // The size test also catches the first call, when the snapshot is still empty.
  if (snapshot.size() != palette + RowBytes()) return false;
  if (std::memcmp(snapshot.data(), block->mPalette, palette) != 0) return false;
  return RowBytes() == 0 || std::memcmp(snapshot.data() + palette, block->mpRows, RowBytes()) == 0;
}

void CDisplayPicture::Snapshot(std::vector<uint8_t>& snapshot) const {
  const SPictureBlock* block = reinterpret_cast<const SPictureBlock*>(mMemory.get());
  const auto* palette = reinterpret_cast<const uint8_t*>(block->mPalette);
  snapshot.assign(palette, palette + sizeof block->mPalette);
  if (RowBytes()) snapshot.insert(snapshot.end(), block->mpRows, block->mpRows + RowBytes());
}

const QImage& CDisplayPicture::Image() {
  if (mImage.isNull() || !SameAs(mImageOf)) {
    mImage = ToImage();
    Snapshot(mImageOf);
  }
  return mImage;
}

bool CDisplayPicture::TakeChange() {
  if (SameAs(mSeen)) return false;
  Snapshot(mSeen);
  return true;
}

CRect CDisplayPicture::TakeChangedArea() {
  const SPictureBlock* block = reinterpret_cast<const SPictureBlock*>(mMemory.get());
  const size_t palette = sizeof block->mPalette;
  if (RowBytes() == 0) return CRect();
  // New colours alter pixels whose bits stayed the same, so comparing rows would not be enough.
  if (mSeen.size() != palette + RowBytes() || std::memcmp(mSeen.data(), block->mPalette, palette) != 0) {
    Snapshot(mSeen);
    return CRect(0, 0, mWidth, mHeight);
  }
  // The start values lie outside the picture so that the first changed row replaces them; bottom
  // still at -1 means no row changed.
  int top = mHeight, bottom = -1;
  size_t left = mStride, right = 0;
  for (int r = 0; r < mHeight; ++r) {
    const uint8_t* now = block->mpRows + static_cast<size_t>(r) * mStride;
    uint8_t* was = mSeen.data() + palette + static_cast<size_t>(r) * mStride;
    if (std::memcmp(now, was, mStride) == 0) continue;
    // The two scans need no bounds check, because memcmp has just shown that the row holds a
    // differing byte.
    size_t first = 0, last = mStride - 1;
    while (now[first] == was[first]) ++first;
    while (now[last] == was[last]) --last;
    // Bytes outside this span are already equal, so copying the span brings the whole row of mSeen
    // up to date.
    std::memcpy(was + first, now + first, last + 1 - first);
    // The span is kept in bytes, right being exclusive. A change in byte 2 alone gives left 2 and
    // right 3, so x runs from 16 to 24, or to 20 in a picture 20 wide.
    left = std::min(left, first);
    right = std::max(right, last + 1);
    const int y = mHeight - 1 - r;  // rows are bottom-up
    top = std::min(top, y);
    bottom = std::max(bottom, y);
  }
  if (bottom < 0) return CRect();
  // The padding of a row is not picture: the area ends at the picture's right edge.
  return CRect(static_cast<int>(left * 8), top, std::min(mWidth, static_cast<int>(right * 8)), bottom + 1);
}

void CDisplayPicture::SchedulePaint(CSurfaceContainer* view, CRect bounds) {
  // Taking off the scroll position turns view coordinates into viewport ones: left 300 scrolled by
  // 100 is updated at 200.
  if (view) view->viewport()->update((bounds - view->GetDeviceScrollPosition()).ToQRect());
}
