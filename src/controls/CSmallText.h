#pragma once
// Small texts of display-like areas in bitmap fonts: glyph strips of the control library,
// capitals and digits in six styles, and a monospaced style with small letters and "#+-.".
#include <QImage>
#include <array>

#include "controls/ControlTypes.h"

class CSmallText {
 public:
  static constexpr int kStyles = 7;
  // Loads the glyph strips from `module` (the control library's own when null).
  explicit CSmallText(HINSTANCE module = nullptr);
  virtual ~CSmallText() = default;

  // Styles 0-5 from the rectangle's top-left corner; style 6 as DrawMonoText.
  void DrawText(CDC* dc, const std::string& text, CRect r, int style);
  // Monospaced, 7 pixels a character, centred when narrower than the rectangle.
  void DrawMonoText(CDC* dc, const std::string& text, CRect r);
  // The width styles 0-5 advance for a text (what DrawText covers).
  int TextWidth(const std::string& text, int style) const;
  bool IsLoaded(int style) const { return style >= 0 && style < kStyles && !mStrips[style].isNull(); }

  // Glyph index (0-35: A-Z then 0-9) and width of a character in styles 0-5; -1 when none.
  static int GlyphIndex(char c);
  static int GlyphWidth(int style, int index);
  static int GlyphX(int style, int index);

 private:
  std::array<QImage, kStyles> mStrips;  // the mask colour made transparent (styles 0-5)
};
