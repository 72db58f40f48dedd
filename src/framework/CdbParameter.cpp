/*
 * Keeps a level as tenths of a decibel while its index form runs through a table. AdjustValue goes
 * from index to level by lookup, and GetValue goes back through the search in DBToValue. Display
 * and text input work on the level itself and never touch the table. Highest() bounds both
 * directions.
 */
#include "CdbParameter.h"

#include "ParamNumbers.h"

using namespace velmo::paramtext;

// Entries must rise strictly, because DBToValue searches by halves. Steps are wide at the quiet
// end (-600, -592) and one tenth near the top. Entry 195 holds 0.
const short CdbParameter::mValToDB[CdbParameter::kTableSize] = {
    -600, -592, -585, -578, -571, -564, -557, -550, -543, -536, -530, -523, -516, -510, -503, -496,
    -490, -484, -477, -471, -465, -458, -452, -446, -440, -434, -428, -422, -416, -410, -404, -400,
    -393, -387, -382, -376, -370, -365, -360, -354, -349, -344, -338, -333, -328, -323, -318, -313,
    -308, -303, -298, -293, -288, -283, -278, -274, -269, -265, -260, -255, -251, -246, -242, -238,
    -233, -229, -225, -221, -216, -212, -208, -204, -200, -196, -192, -188, -185, -181, -177, -173,
    -170, -166, -162, -159, -155, -152, -148, -145, -141, -138, -135, -131, -128, -125, -122, -118,
    -115, -112, -109, -106, -103, -100, -97, -95, -93, -92, -91, -90, -89, -88, -87, -86,
    -85, -84, -83, -82, -81, -80, -79, -78, -77, -76, -75, -74, -73, -72, -71, -70,
    -69, -68, -67, -66, -65, -64, -63, -62, -61, -60, -58, -57, -56, -55, -54, -53,
    -52, -51, -50, -49, -48, -47, -46, -45, -44, -43, -42, -41, -40, -39, -38, -37,
    -36, -35, -34, -33, -32, -31, -30, -29, -28, -27, -26, -25, -24, -23, -22, -21,
    -20, -18, -17, -16, -15, -14, -13, -12, -11, -10, -9, -8, -7, -6, -5, -4,
    -3, -2, -1, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12,
    13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28,
    29, 30, 31, 32, 33, 34, 35, 36, 37, 38, 39, 40, 41, 42, 43, 44,
    45, 46, 47, 48, 49, 50, 51, 52, 53, 54, 55, 56, 57, 58, 59, 60};

short CdbParameter::mRefCount = 0;

CdbParameter::CdbParameter(CParamVal value, std::string* name, short minimum, short maximum, unsigned char section,
                           unsigned char item, IntParamCallback callback, void* context, CIntParameter* chainHead,
                           CValueNames valueNames, short highestIndex)
    : CIntParameter(value, name, minimum, maximum, section, item, callback, context, chainHead, valueNames),
      mHighestIndex(highestIndex) {
  InitDefault(195);
  ++mRefCount;
}

// A copy is one more live object and must be counted, since its destructor will count it out.
CdbParameter::CdbParameter(const CdbParameter& other) : CIntParameter(other), mHighestIndex(other.mHighestIndex) { ++mRefCount; }

CdbParameter::~CdbParameter() { --mRefCount; }

// The highest index, kept inside the table whatever the creator gave.
short CdbParameter::Highest() const {
  if (mHighestIndex < 0) return 0;
  return mHighestIndex >= kTableSize ? short(kTableSize - 1) : mHighestIndex;
}

// The comparison is unsigned, so a negative index passed in ends at the highest entry, not before
// the table. Index 192 gives -3, sign-extended to 32 bits.
uint32_t CdbParameter::AdjustValue(uint32_t index) {
  const uint32_t h = uint32_t(Highest());
  return uint32_t(int32_t(mValToDB[index < h ? index : h]));
}

CParamVal CdbParameter::GetValue() { return CParamVal(short(DBToValue(short(mValue)))); }

void CdbParameter::GetDisplayCharBuf(char* buffer) {
  if (!buffer) return;
  // Tenths of a decibel with one decimal, worked out in integers ("%.1f" of level / 10).
  const int v = short(mValue);
  // The sign is written apart from the digits: -5 / 10 is 0 and would lose it, where "-0.5" is
  // wanted.
  const int a = v < 0 ? -v : v;
  char* const end = buffer + kDisplaySize - 1;
  char* out = buffer;
  if (v < 0) out = AppendText(out, end, "-");
  out = AppendUInt(out, end, unsigned(a / 10));
  out = AppendText(out, end, ".");
  out = AppendUInt(out, end, unsigned(a % 10));
  *out = 0;
}

uint32_t CdbParameter::StrToValue(const char* text) {
  if (!text) return 0;
  return uint32_t(TruncToInt32(ParseDouble(text) * 10.0));
}

// On a tie the first candidate wins, which for DBToValue is the entry at mid.
short CdbParameter::Nearest(short v, short a, short b) {
  const int da = v > a ? v - a : a - v;
  const int db = v > b ? v - b : b - v;
  return da <= db ? a : b;
}

// Halves the range until the level equals an entry or lies between two neighbours, then takes the
// nearer. With the highest index at 255, level -19 lies between -20 (176) and -18 (177); mid
// arrives at 177 and the tie stays there. A highest index of 0 gives -1.
short CdbParameter::DBToValue(short level) const {
  const short h = Highest();
  if (h == 0) return -1;
  const short* T = mValToDB;
  int lo = 0, hi = h;
  for (;;) {
    const int mid = lo + (hi - lo) / 2;
    // Leaving at either end here keeps the reads of T[mid - 1] and T[mid + 1] within 0 to h.
    if (mid == 0) return 0;
    if (mid == h) return h;
    if (T[mid] == level) return short(mid);
    if (level < T[mid]) {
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
