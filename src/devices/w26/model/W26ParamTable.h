#pragma once
// The parameter tables of the program and keygroup lists: one row per parameter (name, item
// id, range, display class, value names), and the chain maker that turns a table into the
// list's parameters.
//
// A parameter that can go below zero starts with a signed 32-bit value: an unsigned tag would
// range-check a negative limit as a huge positive one, so every in-range value would land on
// a limit.
#include <cstddef>
#include <string>

#include "framework/CIntParameter.h"
#include "framework/ValueNames.h"
#include "model/W26Params.h"

namespace VELMO_NS {

// How a parameter shows its value.
enum class EW26ParamClass : unsigned char { Int, Db, FXdb, Tuning, Note, ProgNum, Pan, TriggerVel, Text };

struct SW26ParamDesc {
  std::string name;  // kept for the plug-in's lifetime: parameters point at it
  EW26Param item;
  short min, max;
  EW26ParamClass cls = EW26ParamClass::Int;
  CValueNames names = nullptr;
};

// The highest level-table index of every dB parameter of these lists.
constexpr short kW26DbHighestIndex = 255;

// A chain of the table's parameters in order, each in `section` with `callback` and
// `context`; the text parameter (at most one) takes `textBuffer` as its value storage.
CIntParameter* MakeW26ParamChain(SW26ParamDesc* table, size_t count, unsigned char section, IntParamCallback callback,
                                 void* context, char* textBuffer = nullptr);

template <size_t N>
CIntParameter* MakeW26ParamChain(SW26ParamDesc (&table)[N], unsigned char section, IntParamCallback callback,
                                 void* context, char* textBuffer = nullptr) {
  return MakeW26ParamChain(table, N, section, callback, context, textBuffer);
}

}  // namespace VELMO_NS
