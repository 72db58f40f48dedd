#include "framework/CNoteParameter.h"

#include "framework/ParamNumbers.h"

using namespace velmo::paramtext;

namespace {
// Two characters each; "E?" and "B?" are the flats' spelling that the unit uses.
const char* const kNoteNames[12] = {"C ", "C#", "D ", "E?", "E ", "F ", "F#", "G ", "G#", "A ", "B?", "B "};
}  // namespace

CNoteParameter::CNoteParameter(CParamVal value, std::string* name, short minimum, short maximum, unsigned char section,
                               unsigned char item, IntParamCallback callback, void* context, CIntParameter* chainHead,
                               CValueNames valueNames)
    : CIntParameter(value, name, minimum, maximum, section, item, callback, context, chainHead, valueNames) {}

void CNoteParameter::GetDisplayCharBuf(char* buffer) {
  if (!buffer) return;
  const int n = (unsigned char)(mValue);
  char* const end = buffer + kDisplaySize - 1;
  char* out = AppendText(buffer, end, kNoteNames[n % 12]);
  out = AppendInt(out, end, n / 12 - 2);
  *out = 0;
}

uint32_t CNoteParameter::StrToValue(const char* text) {
  if (!text) return 0;
  static const int kSemitone[7] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G
  char letter = text[0];
  if (letter >= 'a' && letter <= 'g') letter = char(letter - 'a' + 'A');
  if (letter < 'A' || letter > 'G') return uint32_t(ParseInt(text));
  int semitone = kSemitone[letter - 'A'];
  const char* octave = text + 1;
  if (*octave == '#') {
    ++semitone;
    ++octave;
  } else if (*octave == '?') {
    --semitone;
    ++octave;
  }
  // The octave is taken as a byte, so "C -2" reads as 3072 (note 0 once stored in a byte).
  const unsigned o = uint8_t(ParseInt(octave));
  return uint32_t(semitone + 12 * int(o + 2));
}
