#pragma once
// The drawing context of the editor windows: everything controls and surfaces draw with, over
// a QPainter on an off-screen picture. Coordinates are logical (the editor view's coordinates);
// the viewport origin maps them onto the picture, so a scrolled view sets its origin to minus
// the scroll position and every control keeps drawing in view coordinates.
#include <QImage>
#include <QPainter>
#include <string>

#include "platform/DrawTypes.h"

namespace velmo {

// Text layout flags, with the values the editors' code is written with.
enum : unsigned {
  DT_LEFT = 0x0,
  DT_TOP = 0x0,
  DT_CENTER = 0x1,
  DT_RIGHT = 0x2,
  DT_VCENTER = 0x4,
  DT_BOTTOM = 0x8,
  DT_WORDBREAK = 0x10,
  DT_SINGLELINE = 0x20,
  DT_NOCLIP = 0x100,
  DT_NOPREFIX = 0x800,
  DT_END_ELLIPSIS = 0x8000,
  DT_WORD_ELLIPSIS = 0x40000,
};
enum { TRANSPARENT = 1, OPAQUE = 2 };

class DrawContext {
 public:
  // Draws on `target` (which must outlive the context).
  explicit DrawContext(QImage* target);
  ~DrawContext();
  DrawContext(const DrawContext&) = delete;
  DrawContext& operator=(const DrawContext&) = delete;

  QPainter& Painter() { return mPainter; }
  QImage* Target() { return mTarget; }

  // Logical point p lands on picture pixel p + origin.
  void SetViewportOrg(CPoint origin);
  CPoint GetViewportOrg() const { return mOrigin; }

  // The rectangle that drawing can reach, in logical coordinates.
  CRect GetClipBox() const;
  void IntersectClipRect(const CRect& r);
  void SelectClipRect(const CRect& r);  // replaces the clip; an empty rectangle removes it
  void SaveDC();
  void RestoreDC();

  // Plain drawing. Lines follow the old rule that the end point itself is not drawn.
  void FillSolidRect(const CRect& r, COLORREF c);
  void FillSolidRect(int x, int y, int cx, int cy, COLORREF c) { FillSolidRect(CRect(x, y, x + cx, y + cy), c); }
  void Draw3dRect(const CRect& r, COLORREF topLeft, COLORREF bottomRight);
  void FrameRect(const CRect& r, COLORREF c);
  void SetPen(COLORREF c, int width = 1);
  void MoveTo(int x, int y) { mPenPos = CPoint(x, y); }
  void MoveTo(CPoint p) { mPenPos = p; }
  void LineTo(int x, int y);
  void LineTo(CPoint p) { LineTo(p.x, p.y); }
  void Line(CPoint from, CPoint to, COLORREF c, int width = 1);
  void SetPixel(int x, int y, COLORREF c);
  COLORREF GetPixel(int x, int y) const;  // 0 outside the picture

  // An anti-aliased line drawn on a double-size copy of its surroundings and averaged down.
  void SmoothLine(CPoint from, CPoint to, COLORREF c, int width);

  // Text.
  void SelectFont(const CFont* font);
  const CFont* GetFont() const { return mFont; }
  void SetTextColor(COLORREF c) { mTextColor = c; }
  COLORREF GetTextColor() const { return mTextColor; }
  void SetBkMode(int mode) { mBkMode = mode; }
  int GetBkMode() const { return mBkMode; }
  void SetBkColor(COLORREF c) { mBkColor = c; }
  void DrawText(const std::string& text, const CRect& r, unsigned flags);
  void TextOut(int x, int y, const std::string& text);
  CSize GetTextExtent(const std::string& text) const;

  // The font a one-line text is drawn in within `width` pixels: `font` itself when the text
  // fits, else the face's narrow cut (same height, narrower letters) when one is installed, so
  // that a name too wide for its field shows whole instead of ending in "...". A text that
  // does not fit either way keeps the narrow cut and is elided in it.
  static QFont FittingFont(const QFont& font, const QString& text, int width);
  // The narrow cut of a proportional sans face, or `font` itself when there is none.
  static QFont NarrowFace(const QFont& font);

  // Pictures. `src` is the part of `img` to draw (cut to the picture).
  void DrawImage(int x, int y, const QImage& img, const CRect& src);  // through its alpha
  void CopyImage(int x, int y, const QImage& img, const CRect& src);  // opaque copy
  void StretchImage(const CRect& dst, const QImage& img, const CRect& src);
  // Mixes the picture part over what is already drawn by the picture's alpha a: each channel
  // becomes (bg * 256 + (fg - bg) * a) >> 8, so partly covered pixels come out a shade darker
  // than a plain alpha blend, as the pictures were made for.
  void AlphaComposite(int x, int y, const QImage& img, const CRect& src);
  // The present contents of a logical rectangle (black where it leaves the picture).
  QImage ReadBack(const CRect& r) const;

 private:
  QRect Device(const CRect& r) const { return r.ToQRect().translated(mOrigin.x, mOrigin.y); }
  QImage* mTarget;
  QPainter mPainter;
  CPoint mOrigin;
  CPoint mPenPos;
  COLORREF mPenColor = 0;
  int mPenWidth = 1;
  const CFont* mFont = nullptr;
  COLORREF mTextColor = 0;
  COLORREF mBkColor = 0xFFFFFF;
  int mBkMode = OPAQUE;
};

}  // namespace velmo
