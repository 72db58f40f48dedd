#pragma once
// Key geometry of the two piano keyboards, one octave each: the first and last x of every
// white and black key and, per pitch class, where the out-of-range shading ends when a range
// starts at that note (first number: the white-key rows; second: the black-key rows, which is
// also where the note's highlight picture starts). The keyboards' hit testing and the
// generated key pictures both come from these numbers, so that what is drawn is what is hit.
// Header only and without dependencies: the picture generator includes it too.
namespace kbgeom {

struct Span {
  int first, last;
};

struct Layout {
  int octaveWidth;
  int height;          // of the keys picture
  int blackBottom;     // the last row (y) where a black key is hit
  int gridShift;       // the octave grid starts this far left of the control
  int upperRows;       // rows of the upper out-of-range part (the rest is the lower part)
  Span white[7];       // C D E F G A B
  Span black[5];       // C# D# F# G# A#
  Span lo[12];         // per pitch class: {lower rows, upper rows}
  int whiteHighlight;  // width of a white key's highlight picture
  int blackHighlight;
  int highlightHeight;
};

inline constexpr Layout kOlder{
    52,
    28,
    16,
    37,
    17,
    {{0, 6}, {7, 14}, {15, 21}, {22, 28}, {29, 36}, {37, 44}, {45, 51}},
    {{5, 9}, {13, 17}, {27, 31}, {35, 39}, {43, 47}},
    {{0, 0}, {7, 4}, {7, 10}, {15, 12}, {15, 18}, {22, 22}, {29, 26}, {29, 32}, {37, 34}, {37, 40}, {45, 42}, {45, 48}},
    8,
    5,
    27};

inline constexpr Layout kNewer{
    63,
    36,
    22,
    0,
    22,
    {{0, 8}, {9, 17}, {18, 26}, {27, 35}, {36, 44}, {45, 53}, {54, 62}},
    {{6, 11}, {15, 20}, {33, 38}, {42, 47}, {51, 56}},
    {{0, 0}, {9, 6}, {9, 12}, {18, 15}, {18, 21}, {27, 27}, {36, 33}, {36, 39}, {45, 42}, {45, 48}, {54, 51}, {54, 57}},
    9,
    6,
    36};

inline constexpr int kWhitePitch[7] = {0, 2, 4, 5, 7, 9, 11};
inline constexpr int kBlackPitch[5] = {1, 3, 6, 8, 10};

inline constexpr bool IsWhite(int pitchClass) {
  return !(pitchClass == 1 || pitchClass == 3 || pitchClass == 6 || pitchClass == 8 || pitchClass == 10);
}

// The pitch class at offset p (0 <= p < octave width) of row y of an octave.
inline constexpr int PitchAt(const Layout& l, int p, int y) {
  if (y <= l.blackBottom)
    for (int i = 0; i < 5; ++i) {
      const Span s = l.black[i];
      if (p >= s.first && (i == 0 ? p < s.last : p <= s.last)) return kBlackPitch[i];
    }
  for (int i = 0; i < 7; ++i)
    if (p >= l.white[i].first && p <= l.white[i].last) return kWhitePitch[i];
  return 0;  // past the last white key: the octave's first key
}

}  // namespace kbgeom
