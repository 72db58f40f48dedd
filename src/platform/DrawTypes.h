#pragma once
// Geometry and colour types of the drawing code. Rectangles keep their right and bottom edges
// exclusive (a rectangle from 10 to 20 is 10 pixels wide), points and sizes are plain pairs,
// and colours keep the 0x00BBGGRR layout in which the editors write their constants; ToQColor
// is the one place where such a value becomes a Qt colour.
#include <QColor>
#include <QFont>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <algorithm>
#include <cmath>
#include <cstdint>

namespace velmo {

using COLORREF = uint32_t;

constexpr COLORREF RGB(int r, int g, int b) {
  return static_cast<COLORREF>((r & 0xFF) | ((g & 0xFF) << 8) | ((b & 0xFF) << 16));
}
constexpr int GetRValue(COLORREF c) { return static_cast<int>(c & 0xFF); }
constexpr int GetGValue(COLORREF c) { return static_cast<int>((c >> 8) & 0xFF); }
constexpr int GetBValue(COLORREF c) { return static_cast<int>((c >> 16) & 0xFF); }

inline QColor ToQColor(COLORREF c) { return QColor(GetRValue(c), GetGValue(c), GetBValue(c)); }
inline COLORREF FromQColor(const QColor& c) { return RGB(c.red(), c.green(), c.blue()); }

// How well one colour reads on another: the ratio of their relative luminances (each plus
// 0.05), from 1 (the same) to 21 (black on white). Text reads from about 4.5 up.
inline double ContrastRatio(const QColor& a, const QColor& b) {
  const auto luminance = [](const QColor& c) {
    const auto channel = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
    return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
  };
  const double la = luminance(a), lb = luminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}
inline constexpr double kReadableContrast = 4.5;
// A ground on which black cannot be read (a dark desktop's windows and lists).
inline bool IsDarkGround(const QColor& ground) { return ContrastRatio(QColor(0, 0, 0), ground) < kReadableContrast; }
// A colour drawn for a light ground, as it shows on `ground`: unchanged on a light ground; on a
// dark one lightened until it stands out from it, as a dark picture would all but vanish there.
// A colour not wholly opaque (a picture's soft edge) is judged as it shows over the ground.
inline QColor StandOut(QColor colour, const QColor& ground) {
  if (!IsDarkGround(ground)) return colour;
  const auto shown = [&ground](const QColor& c) {
    const double a = c.alphaF();
    return QColor::fromRgbF(static_cast<float>(c.redF() * a + ground.redF() * (1 - a)),
                            static_cast<float>(c.greenF() * a + ground.greenF() * (1 - a)),
                            static_cast<float>(c.blueF() * a + ground.blueF() * (1 - a)));
  };
  for (int i = 0; i < 24 && ContrastRatio(shown(colour), ground) < 3.0; ++i)
    colour = colour.lighter(115);  // keeps alpha
  return colour;
}

struct CSize {
  int cx = 0, cy = 0;
  constexpr CSize() = default;
  constexpr CSize(int x, int y) : cx(x), cy(y) {}
  constexpr bool operator==(const CSize&) const = default;
};

struct CPoint {
  int x = 0, y = 0;
  constexpr CPoint() = default;
  constexpr CPoint(int px, int py) : x(px), y(py) {}
  constexpr CPoint operator+(const CPoint& o) const { return {x + o.x, y + o.y}; }
  constexpr CPoint operator-(const CPoint& o) const { return {x - o.x, y - o.y}; }
  constexpr CPoint operator+(const CSize& s) const { return {x + s.cx, y + s.cy}; }
  constexpr CPoint operator-(const CSize& s) const { return {x - s.cx, y - s.cy}; }
  CPoint& operator+=(const CPoint& o) {
    x += o.x;
    y += o.y;
    return *this;
  }
  CPoint& operator-=(const CPoint& o) {
    x -= o.x;
    y -= o.y;
    return *this;
  }
  constexpr bool operator==(const CPoint&) const = default;
  QPoint ToQPoint() const { return QPoint(x, y); }
  static CPoint From(const QPoint& p) { return {p.x(), p.y()}; }
};

struct CRect {
  int left = 0, top = 0, right = 0, bottom = 0;
  constexpr CRect() = default;
  constexpr CRect(int l, int t, int r, int b) : left(l), top(t), right(r), bottom(b) {}
  constexpr CRect(CPoint tl, CSize s) : left(tl.x), top(tl.y), right(tl.x + s.cx), bottom(tl.y + s.cy) {}
  constexpr int Width() const { return right - left; }
  constexpr int Height() const { return bottom - top; }
  constexpr CSize Size() const { return {Width(), Height()}; }
  constexpr CPoint TopLeft() const { return {left, top}; }
  constexpr CPoint BottomRight() const { return {right, bottom}; }
  constexpr CPoint CenterPoint() const { return {(left + right) / 2, (top + bottom) / 2}; }
  constexpr bool IsRectEmpty() const { return right <= left || bottom <= top; }
  constexpr bool PtInRect(CPoint p) const { return p.x >= left && p.x < right && p.y >= top && p.y < bottom; }
  void SetRect(int l, int t, int r, int b) {
    left = l;
    top = t;
    right = r;
    bottom = b;
  }
  void OffsetRect(int dx, int dy) {
    left += dx;
    right += dx;
    top += dy;
    bottom += dy;
  }
  void OffsetRect(CPoint p) { OffsetRect(p.x, p.y); }
  void OffsetRect(CSize s) { OffsetRect(s.cx, s.cy); }
  void InflateRect(int dx, int dy) {
    left -= dx;
    right += dx;
    top -= dy;
    bottom += dy;
  }
  void DeflateRect(int dx, int dy) { InflateRect(-dx, -dy); }
  void MoveToXY(int x, int y) { OffsetRect(x - left, y - top); }
  // Intersection of two rectangles; an empty rectangle (all zero) when they do not meet.
  bool IntersectRect(const CRect& a, const CRect& b) {
    CRect r(std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right), std::min(a.bottom, b.bottom));
    if (r.IsRectEmpty()) {
      *this = CRect();
      return false;
    }
    *this = r;
    return true;
  }
  bool Intersects(const CRect& o) const {
    CRect r;
    return r.IntersectRect(*this, o);
  }
  void UnionRect(const CRect& a, const CRect& b) {
    if (a.IsRectEmpty()) {
      *this = b;
      return;
    }
    if (b.IsRectEmpty()) {
      *this = a;
      return;
    }
    *this = CRect(std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
                  std::max(a.bottom, b.bottom));
  }
  void NormalizeRect() {
    if (left > right) std::swap(left, right);
    if (top > bottom) std::swap(top, bottom);
  }
  constexpr bool operator==(const CRect&) const = default;
  CRect operator-(CPoint p) const {
    CRect r = *this;
    r.OffsetRect(-p.x, -p.y);
    return r;
  }
  CRect operator+(CPoint p) const {
    CRect r = *this;
    r.OffsetRect(p.x, p.y);
    return r;
  }
  QRect ToQRect() const { return QRect(QPoint(left, top), QSize(Width(), Height())); }
  static CRect From(const QRect& r) { return CRect(r.x(), r.y(), r.x() + r.width(), r.y() + r.height()); }
};

// A font as the editors use it: a Qt font plus the direction of its text in tenths of a degree
// (900 = text running upwards).
struct CFont {
  QFont font;
  int escapement = 0;
};

}  // namespace velmo
