/*
 * Turns a table of parameter descriptions into the linked objects that make up a program or
 * keygroup list. The display class of a row picks the object's class, and its lower limit picks
 * the tag of the starting value. The first object made is the head that the caller gets, and later
 * ones are appended to it, so the list keeps the table's order.
 */
#include "model/W26ParamTable.h"

#include "framework/CFXdbParameter.h"
#include "framework/CNoteParameter.h"
#include "framework/CPanParameter.h"
#include "framework/CProgNumParameter.h"
#include "framework/CTriggerVelocityParameter.h"
#include "framework/CTuningParameter.h"
#include "framework/CdbParameter.h"

namespace VELMO_NS {

namespace {

CIntParameter* MakeOne(SW26ParamDesc& d, unsigned char section, IntParamCallback cb, void* ctx, char* text) {
  // A row of -50 to 50 starts as a signed 0, a row of 0 to 127 as an unsigned 0.
  CParamVal v = d.min < 0 ? CParamVal(int32_t(0)) : CParamVal(uint32_t(0));
  // Text rows hold the buffer instead of a number, so a table with such a row needs a real
  // textBuffer.
  if (d.cls == EW26ParamClass::Text) v = CParamVal(text);
  std::string* n = &d.name;
  // Only the low byte goes to the unit: kTranspose is 0x0215, which gives item 21.
  const unsigned char item = ItemOf(d.item);
  switch (d.cls) {
    case EW26ParamClass::Db:
      return new CdbParameter(v, n, d.min, d.max, section, item, cb, ctx, nullptr, d.names, kW26DbHighestIndex);
    case EW26ParamClass::FXdb:
      return new CFXdbParameter(v, n, d.min, d.max, section, item, cb, ctx, nullptr, d.names, kW26DbHighestIndex);
    case EW26ParamClass::Tuning:
      return new CTuningParameter(v, n, d.min, d.max, section, item, cb, ctx, nullptr, d.names);
    case EW26ParamClass::Note: return new CNoteParameter(v, n, d.min, d.max, section, item, cb, ctx, nullptr, d.names);
    case EW26ParamClass::ProgNum:
      return new CProgNumParameter(v, n, d.min, d.max, section, item, cb, ctx, nullptr, d.names);
    case EW26ParamClass::Pan: return new CPanParameter(v, n, d.min, d.max, section, item, cb, ctx, nullptr, d.names);
    case EW26ParamClass::TriggerVel:
      return new CTriggerVelocityParameter(v, n, d.min, d.max, section, item, cb, ctx, nullptr, d.names);
    // Int and Text rows both end here; they differ only in the value made above.
    default: return new CIntParameter(v, n, d.min, d.max, section, item, cb, ctx, nullptr, d.names);
  }
}

}  // namespace

CIntParameter* MakeW26ParamChain(SW26ParamDesc* table, size_t count, unsigned char section, IntParamCallback callback,
                                 void* context, char* textBuffer) {
  // Stays null for an empty table, so callers can get no list at all.
  CIntParameter* head = nullptr;
  for (size_t i = 0; i < count; ++i) {
    CIntParameter* p = MakeOne(table[i], section, callback, context, textBuffer);
    if (head) head->AppendParameterToList(p);
    else head = p;
  }
  return head;
}

}  // namespace VELMO_NS
