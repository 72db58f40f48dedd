#pragma once
// How a family writes the numbers of the older SysEx protocol. The older family sends its 14-
// and 28-bit numbers high 7 bits first and names a memory item by its 14-bit number; the newer
// family sends numbers low 7 bits first and names a memory item by a 28-bit handle.

namespace VELMO_NS {

struct OlderDialect {
  bool numberHighFirst;  // 14- and 28-bit fields: most significant 7-bit group first
  bool indexHighFirst;   // the two index bytes of the header
  bool itemHandle28;     // a saved item is named by a 28-bit handle (else a 14-bit number)
};
inline constexpr OlderDialect kK34Dialect{true, true, false};
inline constexpr OlderDialect kW26Dialect{false, false, true};

}  // namespace VELMO_NS
