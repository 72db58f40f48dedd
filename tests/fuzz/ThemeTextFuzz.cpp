// Texts that come from theme packs and the profile: the strings table of a theme, theme
// colours and window placements. None of them may read past its text or crash.
#include <cstddef>
#include <cstdint>
#include <string>

#include "controls/CComCtrls.h"
#include "controls/CControl.h"
#include "platform/ResourceModule.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  for (const auto& [id, value] : velmo::ParseStringTable(text)) {
    COLORREF c = 0;
    CControl::ParseThemeColour(value, c);
    (void)id;
  }
  COLORREF c = 0;
  CControl::ParseThemeColour(text, c);
  for (size_t paren = text.find('('); paren != std::string::npos; paren = text.find('(', paren + 1))
    CControl::ParseColourAt(text, paren, c);
  WINDOWPLACEMENT wp;
  CComCtrls::PlacementFromText(text, wp);
  return 0;
}
