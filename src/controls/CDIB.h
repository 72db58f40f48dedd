#pragma once
// A picture of a resource module, drawn as it is, through a colour key (magenta) or, for a
// picture with an alpha channel, through its per-pixel transparency. Pictures are kept as
// premultiplied ARGB images.
#include <QImage>
#include <QRegion>

#include "controls/ControlTypes.h"

class CDIB {
 public:
  CDIB() = default;
  // Loads picture `id` of `module`; an empty picture when the module has none.
  CDIB(UINT id, HINSTANCE module, int colourKey);
  // A picture made by code (tests, generated pictures).
  explicit CDIB(const QImage& image, int colourKey = 0);
  virtual ~CDIB() = default;
  CDIB(const CDIB&) = delete;
  CDIB& operator=(const CDIB&) = delete;

  const QImage& GetBits() const { return mImage; }
  int GetWidth() const { return mWidth; }
  int GetHeight() const { return mHeight; }
  bool IsPaletteLoaded() const { return false; }
  bool Is32Bit() const { return m32Bit; }
  bool IsEmpty() const { return mImage.isNull(); }
  bool HasColourKey() const { return mColourKey != 0; }

  // Draws the part (srcX, srcY, width, height) at (x, y): through the transparency for a
  // picture with alpha, else without its magenta pixels when colour-keyed, else as it is.
  void Draw(CDC* dc, int x, int y, int srcX, int srcY, int width, int height);
  // Draws the part without the pixels of colour `key`.
  void DrawTransparentBitmap(CDC* dc, int x, int y, int width, int height, int srcX, int srcY, COLORREF key);
  // Repeats the picture's top-left tile over `area`, row by row, drawing only inside `clip`.
  void Tiler(CDC* dc, CRect area, CRect clip, CSize tile);
  void Tile(CDC* dc, CRect area, UINT size) { Tiler(dc, area, area, CSize(int(size), int(size))); }
  // Square tiles without a clip; the last tile of each row is narrowed to the right edge.
  void TileDontClip(CDC* dc, CRect area, UINT size);
  // Draws the part with a plain alpha blend (source over).
  void XP_Alpha(CDC* dc, int x, int y, int srcX, int srcY, int width, int height);

  // The region of every pixel that is not transparent: a pixel is transparent when each of its
  // red, green and blue lies from the key's value to that value plus the tolerance's (capped at
  // 255). Rows become runs of one-pixel-high rectangles. An empty region for a null picture.
  static QRegion BitmapToRegion(const QImage& image, COLORREF key, COLORREF tolerance);

 private:
  void Take(const QImage& image);
  QImage mImage;  // premultiplied ARGB
  QImage mKeyed;  // the picture with its key colour made transparent
  COLORREF mKeyedFor = 0xFFFFFFFF;
  int mWidth = 0, mHeight = 0;
  bool m32Bit = false;
  int mColourKey = 0;
};
