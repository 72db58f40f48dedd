#pragma once
// The picture of a unit's display that a display mirror holds and a plug-in's link fills on a
// display-image request. The links receive the start of the block as the message's reply
// pointer and read it as: a pointer to the pixel rows, a 40-byte bitmap header (size 40, width,
// height; rows bottom-up, 1 bit a pixel, the most significant bit leftmost), a two-entry
// palette, then the rows, each padded to a multiple of 4 bytes. The links write exactly the
// rows the header describes, so the rows are allocated for exactly that header and the header
// is never changed afterwards.
#include <QImage>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "controls/ControlTypes.h"

class CSurfaceContainer;

struct SBitmapInfoHeader {
  uint32_t biSize = 40;
  int32_t biWidth = 0;
  int32_t biHeight = 0;
  uint16_t biPlanes = 1;
  uint16_t biBitCount = 1;
  uint32_t biCompression = 0;
  uint32_t biSizeImage = 0;
  int32_t biXPelsPerMeter = 0;
  int32_t biYPelsPerMeter = 0;
  uint32_t biClrUsed = 0;
  uint32_t biClrImportant = 0;
};
static_assert(sizeof(SBitmapInfoHeader) == 40, "the links read a 40-byte header");

struct SRGBQuad {
  uint8_t blue = 0, green = 0, red = 0, reserved = 0;
};

struct SPictureBlock {
  uint8_t* mpRows = nullptr;
  SBitmapInfoHeader mHeader;
  SRGBQuad mPalette[2];
  // the rows follow
};
static_assert(offsetof(SPictureBlock, mHeader) == sizeof(uint8_t*), "the header follows the row pointer");

class CDisplayPicture {
 public:
  // Sides are limited to 0..kMaxSide (what the links accept); a picture with an empty side has
  // no rows and a null row pointer, which every link refuses to fill.
  static constexpr int kMaxSide = 4096;

  CDisplayPicture(int width, int height);
  CDisplayPicture(const CDisplayPicture&) = delete;
  CDisplayPicture& operator=(const CDisplayPicture&) = delete;

  // The block as the links receive it.
  unsigned char* Block() { return mMemory.get(); }
  SPictureBlock* Header() { return reinterpret_cast<SPictureBlock*>(mMemory.get()); }
  uint8_t* Rows() { return Header()->mpRows; }
  int Width() const { return mWidth; }
  int Height() const { return mHeight; }
  size_t Stride() const { return mStride; }
  size_t RowBytes() const { return mStride * static_cast<size_t>(mHeight); }

  // The first colour shows the set bits (palette entry 1), the second the clear bits (entry 0).
  void SetColours(COLORREF setBits, COLORREF clearBits);
  // Pixel (x, y) counted from the top-left; false outside the picture.
  bool Pixel(int x, int y) const;
  // The picture top-down in its two palette colours; null when it has no rows.
  QImage ToImage() const;
  // The same picture, made again only when its rows or colours changed since it was last made
  // (a still display is painted from one picture).
  const QImage& Image();
  // Whether the rows or colours differ from what they were at the previous call (true at the
  // first): a mirror repaints only a display that changed.
  bool TakeChange();
  // The part of the picture, in its pixels counted from the top-left, that holds every pixel
  // that differs from what it was at the previous call: whole bytes of 8 pixels wide, the
  // whole picture at the first call and after a change of colours, empty when nothing
  // changed. A mirror repaints only that. (Shares its memory with TakeChange: a mirror uses
  // one of the two.)
  CRect TakeChangedArea();
  // Asks `view` for a paint of `bounds` (view coordinates) on the event loop's next pass, not
  // before returning: the reads of a timer tick never paint synchronously, and what changes
  // together is painted once.
  static void SchedulePaint(CSurfaceContainer* view, CRect bounds);

 private:
  // The rows and the palette as they stand, to compare with a snapshot.
  bool SameAs(const std::vector<uint8_t>& snapshot) const;
  void Snapshot(std::vector<uint8_t>& snapshot) const;
  std::vector<uint8_t> mImageOf;  // what mImage was made from
  std::vector<uint8_t> mSeen;     // what TakeChange saw last
  QImage mImage;
  std::unique_ptr<unsigned char[]> mMemory;
  int mWidth = 0;
  int mHeight = 0;
  size_t mStride = 0;
};
