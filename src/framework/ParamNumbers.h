#pragma once
// Numbers read from and written to parameter texts. Qt switches the C library to the user's
// locale, so atoi/atof/printf could read or write "1,5"; these always use the C conventions
// (a '.' decimal point, no grouping) whatever the locale.
#include <cstddef>
#include <cstdint>

namespace velmo::paramtext {

// The leading decimal integer of a text, like atoi: leading blanks are skipped, an optional
// sign is taken, digits are read up to the first other character; 0 when there is none or
// for a null text. Numbers beyond the 32-bit range saturate.
int32_t ParseInt(const char* text);

// The same for an unsigned number (a leading '-' negates modulo 2^32, as strtoul does);
// numbers beyond 32 bits saturate to the largest.
uint32_t ParseUInt(const char* text);

// The leading decimal number of a text, like atof (no hex, no locale); 0 when there is none.
// Its first '.' or ',' is the decimal point, so that "-1,5" typed on a desktop that writes
// decimals with a comma reads as -1.5.
double ParseDouble(const char* text);

// A double truncated toward zero into 32 bits, saturating; NaN gives 0.
int32_t TruncToInt32(double value);

// Writes text into a buffer of `size` bytes, always terminated; answers the buffer.
char* CopyText(char* buffer, size_t size, const char* text);

// Appends a signed or unsigned decimal number at `out` (no terminator); answers the end.
char* AppendInt(char* out, char* end, int64_t value);
char* AppendUInt(char* out, char* end, uint64_t value);
// Appends a number of at least `width` digits, zero-filled on the left ("%0*u").
char* AppendUIntPadded(char* out, char* end, uint64_t value, int width);
// Appends a text (without its terminator).
char* AppendText(char* out, char* end, const char* text);
// Appends a float with six decimals, like "%f" in the C locale.
char* AppendFixed6(char* out, char* end, double value);

}  // namespace velmo::paramtext
