/*
 * Stores a level in tenths of a decibel and presents it to controls as an index into an ascending
 * table. AdjustValue turns an index into a level, and GetValue finds the index again through the
 * binary search in DBToValue. Both directions are bounded by Highest, while display and text input
 * work on the level itself.
 */
#include "framework/CLevelTableParameter.h"

#include "framework/ParamNumbers.h"

using namespace velmo::paramtext;

CLevelTableParameter::CLevelTableParameter(const short* table, CParamVal value, std::string* name, short minimum,
                                           short maximum, unsigned char section, unsigned char item,
                                           IntParamCallback callback, void* context, CIntParameter* chainHead,
                                           CValueNames valueNames, short highestIndex)
    : CIntParameter(value, name, minimum, maximum, section, item, callback, context, chainHead, valueNames),
      mTable(table),
      mHighestIndex(highestIndex) {}

// The highest index, kept inside the table whatever the creator gave.
short CLevelTableParameter::Highest() const {
  if (mHighestIndex < 0) return 0;
  return mHighestIndex >= kTableSize ? short(kTableSize - 1) : mHighestIndex;
}

uint32_t CLevelTableParameter::AdjustValue(uint32_t index) {
  const uint32_t h = uint32_t(Highest());
  // A negative level keeps its sign through int32_t: -65 is returned as the 32-bit form of -65,
  // not as 65471.
  return uint32_t(int32_t(mTable[index < h ? index : h]));
}

CParamVal CLevelTableParameter::GetValue() { return CParamVal(short(DBToValue(short(mValue)))); }

void CLevelTableParameter::GetDisplayCharBuf(char* buffer) {
  if (!buffer) return;
  // Tenths of a decibel with one decimal, worked out in integers ("%.1f" of level / 10).
  const int v = short(mValue);
  const int a = v < 0 ? -v : v;
  char* const end = buffer + kDisplaySize - 1;
  char* out = buffer;
  // The sign is written apart from the digits because -5 / 10 is 0, and the level -5 must read
  // -0.5.
  if (v < 0) out = AppendText(out, end, "-");
  out = AppendUInt(out, end, unsigned(a / 10));
  out = AppendText(out, end, ".");
  out = AppendUInt(out, end, unsigned(a % 10));
  *out = 0;
}

uint32_t CLevelTableParameter::StrToValue(const char* text) {
  if (!text) return 0;
  return uint32_t(TruncToInt32(ParseDouble(text) * 10.0));
}

short CLevelTableParameter::Nearest(short v, short a, short b) {
  const int da = v > a ? v - a : a - v;
  const int db = v > b ? v - b : b - v;
  return da <= db ? a : b;
}

short CLevelTableParameter::DBToValue(short level) const {
  const short h = Highest();
  if (h == 0) return -1;
  const short* T = mTable;
  int lo = 0, hi = h;
  for (;;) {
    const int mid = lo + (hi - lo) / 2;
    // These two exits come before the neighbour reads below, which would otherwise reach T[-1] or
    // go past the highest index.
    if (mid == 0) return 0;
    if (mid == h) return h;
    if (T[mid] == level) return short(mid);
    if (level < T[mid]) {
      // For a level of -57 between -60 and -50 the distances are 3 and 7, so mid - 1 wins; a tie
      // goes to mid.
      if (level >= T[mid - 1]) return short(Nearest(level, T[mid], T[mid - 1]) == T[mid] ? mid : mid - 1);
      if (hi == mid) return short(hi);
      hi = mid;
    } else {
      if (level <= T[mid + 1]) return short(Nearest(level, T[mid], T[mid + 1]) == T[mid] ? mid : mid + 1);
      if (lo == mid) return short(lo);
      lo = mid;
    }
    if (lo == hi) return -1;
  }
}
