/*
 * Draws short texts by copying glyphs out of picture strips that the constructor loads once, one
 * strip per style. Each character becomes a glyph index, which gives its place and width in the
 * strip, and a pen moves right by that width. Measuring and drawing use the same widths and the
 * same rule for characters without a glyph, so the two must change together.
 */
#include "controls/CSmallText.h"

#include <cctype>

namespace {
// Left edges of the 36 glyphs in the strip, plus a closing edge, so a width is the difference of
// two neighbours: the last glyph here is 158 - 155 = 3 pixels wide.
const int kTableA[37] = {0,  5,  10, 15,  20,  24,  28,  33,  38,  40,  44,  49,  53,  59,  64,  69,  74,  79, 84,
                         89, 93, 98, 102, 108, 112, 116, 120, 124, 127, 131, 135, 139, 143, 147, 151, 155, 158};
const int kTableB[37] = {0,   7,   14,  21,  28,  34,  40,  47,  54,  56,  61,  67,  72,  81,  88,  95,  102, 109, 116,
                         122, 128, 134, 140, 148, 154, 160, 166, 171, 174, 179, 184, 189, 194, 199, 204, 209, 213};
const int kTableC[37] = {0,   10,  19,  28,  37,  46,  54,  64,  73,  75,  82,  91,  98,  109, 118, 128, 137, 147, 156,
                         164, 172, 180, 189, 202, 210, 218, 225, 232, 239, 246, 253, 260, 267, 274, 281, 288, 294};
const UINT kStripIds[CSmallText::kStyles] = {171, 172, 173, 174, 11005, 176, 11009};
const int kHeights[CSmallText::kStyles] = {5, 8, 10, 7, 6, 11, 9};
const int kFixedWidth[CSmallText::kStyles] = {0, 0, 0, 7, 6, 6, 7};
// Pen advance for a first character that has no glyph.
const int kFirstAdvance[6] = {0, 1, 2, 7, 6, 6};

const int* Table(int style) { return style == 0 ? kTableA : style == 1 ? kTableB : style == 2 ? kTableC : nullptr; }

// Position of a monospaced glyph in its strip; -1 when the character has none.
int MonoX(char c) {
  if (c >= '0' && c <= '9') return (c - '0') * 7;
  if (c >= 'A' && c <= 'Z') return 70 + (c - 'A') * 7;
  // The capitals end at 70 + 26 * 7 = 252, where the small letters begin; 'b' is at 259.
  if (c >= 'a' && c <= 'z') return 252 + (c - 'a') * 7;
  switch (c) {
    case '#': return 434;
    case '+': return 441;
    case '-': return 448;
    case '.': return 455;
    default: return -1;
  }
}
}  // namespace

CSmallText::CSmallText(HINSTANCE module) {
  if (!module) module = velmo::BuiltinModule("NVComCtrls");
  for (int s = 0; s < kStyles; ++s) {
    QImage img = module->Image(static_cast<int>(kStripIds[s]));
    if (img.isNull()) continue;
    // The loop below reads each pixel as one 32-bit QRgb, which needs this format.
    img = img.convertToFormat(QImage::Format_ARGB32);
    if (s < 6) {  // the mask colour (yellow) becomes transparent
      for (int y = 0; y < img.height(); ++y) {
        QRgb* line = reinterpret_cast<QRgb*>(img.scanLine(y));
        for (int x = 0; x < img.width(); ++x)
          if ((line[x] & 0xFFFFFF) == 0xFFFF00) line[x] = 0;
      }
    }
    mStrips[s] = img.convertToFormat(QImage::Format_ARGB32_Premultiplied);
  }
}

int CSmallText::GlyphIndex(char c) {
  // The inner cast matters: std::toupper is undefined for a negative char. Small letters share the
  // capitals' glyphs, so 'c' gives 2.
  const unsigned char u = static_cast<unsigned char>(std::toupper(static_cast<unsigned char>(c)));
  if (u >= 'A' && u <= 'Z') return u - 'A';
  if (u >= '0' && u <= '9') return 26 + (u - '0');
  return -1;
}

int CSmallText::GlyphWidth(int style, int index) {
  // Index 36 is refused although the tables have that entry, because the width also reads the
  // entry after the index.
  if (index < 0 || index >= 36 || style < 0 || style > 5) return 0;
  if (const int* t = Table(style)) return t[index + 1] - t[index];
  return kFixedWidth[style];
}

int CSmallText::GlyphX(int style, int index) {
  if (index < 0 || index >= 36 || style < 0 || style > 5) return 0;
  if (const int* t = Table(style)) return t[index];
  return index * kFixedWidth[style];
}

int CSmallText::TextWidth(const std::string& text, int style) const {
  if (style < 0 || style > 5) return static_cast<int>(text.size()) * 7;
  // A character without a glyph advances by the width of the one before it: "I M" in style 1 takes
  // 2 + 2 + 9 = 13 pixels.
  int pen = 0, last = kFirstAdvance[style];
  for (char c : text) {
    const int g = GlyphIndex(c);
    if (g >= 0) last = GlyphWidth(style, g);
    pen += last;
  }
  return pen;
}

void CSmallText::DrawText(CDC* dc, const std::string& text, CRect r, int style) {
  if (style == 6) return DrawMonoText(dc, text, r);
  if (!dc || style < 0 || style > 5) return;
  const QImage& strip = mStrips[style];
  int pen = r.left, last = kFirstAdvance[style];
  for (char c : text) {
    const int g = GlyphIndex(c);
    if (g >= 0) {
      last = GlyphWidth(style, g);
      // Without a strip nothing is drawn, but the pen still advances as TextWidth counts.
      if (!strip.isNull())
        dc->DrawImage(pen, r.top, strip, CRect(GlyphX(style, g), 0, GlyphX(style, g) + last, kHeights[style]));
    }
    pen += last;
  }
}

void CSmallText::DrawMonoText(CDC* dc, const std::string& text, CRect r) {
  if (!dc) return;
  const int width = 7 * static_cast<int>(text.size());
  // Three characters take 21 pixels, so in a rectangle 50 wide they start 14 from its left. Wider
  // text starts at the left edge and is not cut here.
  int x = width < r.Width() ? r.left + (r.Width() - width) / 2 : r.left;
  const QImage& strip = mStrips[6];
  for (char c : text) {
    const int sx = MonoX(c);
    if (sx >= 0 && !strip.isNull()) dc->CopyImage(x, r.top, strip, CRect(sx, 0, sx + 7, 9));
    x += 7;
  }
}
