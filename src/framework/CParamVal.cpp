/*
 * Widens a value by its tag: byte 0xFF gives 255 as eUChar but -1 as eChar.
 */
#include "framework/CParamVal.h"

int32_t CParamVal::Get32bits() const {
  switch (mType) {
    case eUChar: return int32_t(Read<uint8_t>());
    case eChar: return int32_t(Read<int8_t>());
    case eUShort: return int32_t(Read<uint16_t>());
    case eShort: return int32_t(Read<int16_t>());
    case eULong:
    case eLong:
    case eRaw32: return Read<int32_t>();
    default: return 0;
  }
}
