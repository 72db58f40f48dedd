// Texts the value fields and combos read: numbers the user types (read with bounds) and the
// text and highlight colours of a combo's theme string. None may read past its text, overflow
// or leave its range.
#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "controls/CCombo.h"
#include "controls/ValueText.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  const long v = ctltext::ParseLong(text, -32000, 32000, 0);
  if (v < -32000 || v > 32000) std::abort();
  (void)ctltext::ParseInt(text);
  (void)ctltext::StartsWithNumber(text);
  COLORREF colour = CCombo::kDefaultColour, highlight = CCombo::kDefaultHighlight;
  CCombo::ParseColours(text, colour, highlight);
  if ((colour | highlight) > 0xFFFFFFu) std::abort();
  return 0;
}
