/*
 * Gives CLevelTableParameter a table that turns an index of 0 to 255 into a level, and counts the
 * objects of this class that exist. Both constructors raise the shared count and the destructor
 * lowers it. Assignment leaves it alone, as no object comes or goes.
 */
#include "framework/CFXdbParameter.h"

// The levels rise from index 0 to 254, in wider steps at the quiet end. From index 176 on each
// step is 1, so index 200 gives 6, or +0.6 dB. Entry 255 drops back to 0, so the table as a whole
// is not sorted and 0 occurs twice.
const short CFXdbParameter::mValToDB[CFXdbParameter::kTableSize] = {
    -400, -393, -387, -382, -376, -370, -365, -360, -354, -349, -344, -338, -333, -328, -323, -318, -313, -308, -303,
    -298, -293, -288, -283, -278, -274, -269, -265, -260, -255, -251, -246, -242, -238, -233, -229, -225, -221, -216,
    -212, -208, -204, -200, -198, -196, -194, -192, -190, -188, -186, -184, -182, -180, -178, -176, -174, -172, -170,
    -168, -166, -164, -162, -160, -158, -156, -154, -152, -150, -148, -146, -144, -142, -140, -138, -136, -134, -132,
    -130, -128, -126, -124, -122, -120, -118, -115, -114, -113, -112, -111, -110, -109, -108, -107, -106, -105, -104,
    -103, -102, -101, -100, -99,  -98,  -97,  -95,  -93,  -92,  -91,  -90,  -89,  -88,  -87,  -86,  -85,  -84,  -83,
    -82,  -81,  -80,  -79,  -78,  -77,  -76,  -75,  -74,  -73,  -72,  -71,  -70,  -69,  -68,  -67,  -66,  -65,  -64,
    -63,  -62,  -61,  -60,  -58,  -57,  -56,  -55,  -54,  -53,  -52,  -51,  -50,  -49,  -48,  -47,  -46,  -45,  -44,
    -43,  -42,  -41,  -40,  -39,  -38,  -37,  -36,  -35,  -34,  -33,  -32,  -31,  -30,  -29,  -28,  -27,  -26,  -25,
    -24,  -23,  -22,  -21,  -20,  -18,  -17,  -16,  -15,  -14,  -13,  -12,  -11,  -10,  -9,   -8,   -7,   -6,   -5,
    -4,   -3,   -2,   -1,   0,    1,    2,    3,    4,    5,    6,    7,    8,    9,    10,   11,   12,   13,   14,
    15,   16,   17,   18,   19,   20,   21,   22,   23,   24,   25,   26,   27,   28,   29,   30,   31,   32,   33,
    34,   35,   36,   37,   38,   39,   40,   41,   42,   43,   44,   45,   46,   47,   48,   49,   50,   51,   52,
    53,   54,   55,   56,   57,   58,   59,   60,   0};

short CFXdbParameter::mRefCount = 0;

CFXdbParameter::CFXdbParameter(CParamVal value, std::string* name, short minimum, short maximum, unsigned char section,
                               unsigned char item, IntParamCallback callback, void* context, CIntParameter* chainHead,
                               CValueNames valueNames, short highestIndex)
    : CLevelTableParameter(mValToDB, value, name, minimum, maximum, section, item, callback, context, chainHead,
                           valueNames, highestIndex) {
  // 194 is the lower of the two indexes whose entry is 0.
  InitDefault(194);
  ++mRefCount;
}

// A copy is destroyed like any other object, so it must be counted too or the count would fall
// below zero.
CFXdbParameter::CFXdbParameter(const CFXdbParameter& other) : CLevelTableParameter(other) { ++mRefCount; }

CFXdbParameter::~CFXdbParameter() { --mRefCount; }
