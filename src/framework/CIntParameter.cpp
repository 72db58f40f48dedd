/*
 * Keeps one tagged value with its limits, links parameters into chains and turns values into text.
 * A number set through SetIntValue may pass AdjustValue, is limited by StoreByTag in the width of
 * the current tag, and is then announced through Notify if the caller asks. SetValueDirect and the
 * assignment operators skip Notify. A text value lives in the parameter's own buffer, which mValue
 * points to, so whatever copies a parameter has to point mValue at the new buffer.
 */
#include "framework/CIntParameter.h"

#include <cstring>

#include "framework/ParamNumbers.h"

using namespace velmo::paramtext;

namespace {

// The range check of one width: the number and both limits converted to T and compared in T.
template <class T>
T Clamp(uint32_t value, short minimum, short maximum) {
  // The conversion comes before the comparison, so only the low bits of a wider number count:
  // 0xFFFFFFFF is -1 as int8_t but 255 as uint8_t.
  const T v = T(value);
  const T lo = T(minimum);
  const T hi = T(maximum);
  if (v < lo) return lo;
  if (v > hi) return hi;
  return v;
}

}  // namespace

// The start value is stored as given, without a range check or a Notify.
CIntParameter::CIntParameter(CParamVal value, std::string* name, short minimum, short maximum, unsigned char section,
                             unsigned char item, IntParamCallback callback, void* context, CIntParameter* chainHead,
                             CValueNames valueNames)
    : mpName(name),
      mValue(value),
      mMin(minimum),
      mMax(maximum),
      mValueNames(valueNames),
      mCallback(callback),
      mpContext(context),
      mSection(section),
      mItem(item) {
  if (mValue.GetType() == CParamVal::eText) {
    // The creator's text is copied: the parameter keeps its own buffer.
    CopyTextIn(static_cast<char*>(value));
    mValue = CParamVal(mText.data());
  }
  // Without a chain head the parameter stays on its own until someone appends it.
  if (chainHead) chainHead->AppendParameterToList(this);
}

// The copy belongs to no chain. If it took over mpNext, two chains would share their tail and
// DestroyParameterList would delete it twice.
CIntParameter::CIntParameter(const CIntParameter& other)
    : mpName(other.mpName),
      mValue(other.mValue),
      mMin(other.mMin),
      mMax(other.mMax),
      mValueNames(other.mValueNames),
      mOverflow(other.mOverflow),
      mLastChange(other.mLastChange),
      mCallback(other.mCallback),
      mpContext(other.mpContext),
      mpNext(nullptr),
      mSection(other.mSection),
      mItem(other.mItem),
      mDefault(other.mDefault),
      mText(other.mText) {
  // The copied value still points into the other parameter's buffer, which may be gone before this
  // one.
  if (mValue.GetType() == CParamVal::eText) mValue = CParamVal(mText.data());
}

// mpNext is left out on purpose: the target keeps its place in its own chain.
CIntParameter& CIntParameter::operator=(const CIntParameter& other) {
  if (this == &other) return *this;
  mpName = other.mpName;
  mValue = other.mValue;
  mMin = other.mMin;
  mMax = other.mMax;
  mValueNames = other.mValueNames;
  mOverflow = other.mOverflow;
  mLastChange = other.mLastChange;
  mCallback = other.mCallback;
  mpContext = other.mpContext;
  mSection = other.mSection;
  mItem = other.mItem;
  mDefault = other.mDefault;
  mText = other.mText;
  if (mValue.GetType() == CParamVal::eText) mValue = CParamVal(mText.data());
  return *this;
}

void CIntParameter::CopyTextIn(const char* text) {
  // The text may already be this buffer, for instance when the parameter's own value is handed
  // back. Nothing is to be copied then.
  if (text == mText.data()) return;
  CopyText(mText.data(), mText.size(), text);
}

// ---- chains ----

void CIntParameter::AppendParameterToList(CIntParameter* p) {
  if (!p || p == this) return;
  CIntParameter* last = this;
  while (last->mpNext) {
    if (last->mpNext == p) return;  // already in this chain: linking it again would make a loop
    last = last->mpNext;
  }
  last->mpNext = p;
  // Only p itself joins; whatever followed it can no longer be reached through it.
  p->mpNext = nullptr;
}

uint32_t CIntParameter::CountParameters(const CIntParameter* head) {
  uint32_t n = 0;
  for (; head; head = head->mpNext) ++n;
  return n;
}

// With duplicate IDs the one nearest the head is found.
CIntParameter* CIntParameter::FindParameterByID(CIntParameter* head, unsigned char section, unsigned char item) {
  for (; head; head = head->mpNext)
    if (head->mSection == section && head->mItem == item) return head;
  return nullptr;
}

// Each parameter in the chain must have been made with new. The link is read before the delete, as
// it goes with the object.
void CIntParameter::DestroyParameterList(CIntParameter* head) {
  while (head) {
    CIntParameter* next = head->mpNext;
    delete head;
    head = next;
  }
}

// Pairs parameters by position, not by section and item, and stops at the end of the shorter
// chain. Both chains must therefore be built in the same order.
void CIntParameter::CopyList(CIntParameter* destination, const CIntParameter* source) {
  for (; destination && source; destination = destination->mpNext, source = source->mpNext)
    destination->SetValueDirect(source->mValue);  // the stored value, not a display index
}

// ---- values ----

void CIntParameter::StoreByTag(uint32_t v) {
  switch (mValue.GetType()) {
    case CParamVal::eUChar: mValue = Clamp<uint8_t>(v, mMin, mMax); break;
    // int8_t and char are distinct types; the cast hands over a plain char, as the tag asks for.
    case CParamVal::eChar: mValue = char(Clamp<int8_t>(v, mMin, mMax)); break;
    case CParamVal::eUShort: mValue = Clamp<uint16_t>(v, mMin, mMax); break;
    case CParamVal::eShort: mValue = Clamp<int16_t>(v, mMin, mMax); break;
    case CParamVal::eULong: mValue = Clamp<uint32_t>(v, mMin, mMax); break;
    case CParamVal::eLong: mValue = Clamp<int32_t>(v, mMin, mMax); break;
    // Raw values take all 32 bits and ignore the limits.
    case CParamVal::eRaw32: mValue = CParamVal::Raw32(v); break;
    default: break;  // unknown tags store nothing
  }
}

void CIntParameter::SetIntValue(uint32_t value, unsigned char notify, unsigned char adjust) {
  const uint32_t v = adjust ? AdjustValue(value) : value;
  // The change is kept as 16 bits; subtract without signed overflow when the unit sends
  // values at the ends of the 32-bit range.
  mLastChange = short(int16_t(uint16_t(v - uint32_t(mValue.Get32bits()))));
  // The change above is measured before this store and from the number asked for, not the limited
  // one: going from 100 to 140 with a maximum of 127 stores 127 but records 40.
  StoreByTag(v);
  if (notify) Notify(0, adjust);
}

void CIntParameter::IncrementValue(uint32_t delta, unsigned char notify, unsigned char adjust) {
  // A step down is passed as a wrapped number: 5 plus 0xFFFFFFFF gives 4. mLastChange is not
  // updated here.
  StoreByTag(uint32_t(mValue.Get32bits()) + delta);
  if (notify) Notify(0, adjust);
}

void CIntParameter::SetStringValue(const char* text, unsigned char notify, unsigned char adjust) {
  if (mValue.GetType() == CParamVal::eText) {
    CopyTextIn(text);
    if (notify) Notify(0, 0);
    return;
  }
  SetIntValue(StrToValue(text), notify, 0);
  if (notify) Notify(0, adjust);
}

void CIntParameter::SetValueDirect(CParamVal value) {
  if (value.GetType() == CParamVal::eText) {
    // Text goes into the parameter's own buffer; the tag stays as it was.
    CopyTextIn(static_cast<char*>(value));
    return;
  }
  // The tag is replaced along with the number, and neither limits nor Notify apply. Later calls of
  // StoreByTag follow the new tag.
  mValue = value;
}

void CIntParameter::SetValueFromParameter(CIntParameter* source, unsigned char absolute) {
  if (!source) return;
  if (absolute) {
    SetIntValue(uint32_t(source->mValue.Get32bits()), 1, 0);
    return;
  }
  // Relative: move by the source's last change and give back what did not fit before, so
  // that parameters moved together keep their distances at the range ends.
  const int64_t s = int64_t(mValue.Get32bits()) + source->mLastChange + mOverflow;
  // With a maximum of 127, a value of 120 and a source change of 10, the sum is 130: 127 is stored
  // and 3 kept in mOverflow. A source change of -5 then gives 127 - 5 + 3 = 125, just as if there
  // had been no limit. Call this once per change of the source, since each call applies
  // mLastChange again.
  if (s > mMax) {
    SetIntValue(uint32_t(int32_t(mMax)), 1, 0);
    mOverflow = short(s - mMax);
  } else if (s < mMin) {
    SetIntValue(uint32_t(int32_t(mMin)), 1, 0);
    mOverflow = short(s - mMin);
  } else {
    SetIntValue(uint32_t(s), 1, 0);
    mOverflow = 0;
  }
}

void CIntParameter::SetDefaultValue() { SetIntValue(uint32_t(mDefault), 1, 1); }

uint32_t CIntParameter::AdjustValue(uint32_t value) { return value; }

// Sends the present value without changing it; the first argument is 1 here and 0 in the setters.
void CIntParameter::SyncWithHardware() { Notify(1, 0); }

// This and the operators below limit the number in the width of the argument's type, not of the
// current tag, and leave mLastChange as it was.
CIntParameter& CIntParameter::operator=(int32_t v) {
  mValue = Clamp<int32_t>(uint32_t(v), mMin, mMax);
  return *this;
}
CIntParameter& CIntParameter::operator=(uint32_t v) {
  mValue = Clamp<uint32_t>(v, mMin, mMax);
  return *this;
}
CIntParameter& CIntParameter::operator=(short v) {
  mValue = Clamp<int16_t>(uint32_t(int32_t(v)), mMin, mMax);
  return *this;
}
CIntParameter& CIntParameter::operator=(unsigned short v) {
  mValue = Clamp<uint16_t>(v, mMin, mMax);
  return *this;
}
CIntParameter& CIntParameter::operator=(char v) {
  mValue = char(Clamp<int8_t>(uint32_t(int32_t(v)), mMin, mMax));
  return *this;
}
CIntParameter& CIntParameter::operator=(unsigned char v) {
  mValue = Clamp<uint8_t>(v, mMin, mMax);
  return *this;
}

// ---- texts ----

uint32_t CIntParameter::StrToValue(const char* text) { return uint32_t(ParseInt(text)); }

const std::string* CIntParameter::GetDisplayString() {
  if (!mValueNames) return nullptr;
  // Only the low byte selects the name, so -1 looks up entry 255.
  return mValueNames.Get(uint32_t(GetValue().Get32bits()) & 0xFF);
}

void CIntParameter::GetDisplayCharBuf(char* buffer) {
  if (!buffer) return;
  // The buffer must hold kDisplaySize bytes; the last one is kept for the closing 0.
  char* const end = buffer + kDisplaySize - 1;
  char* out = buffer;
  const CParamVal v = GetValue();
  // Names take precedence over the number; an index without a name gives an empty text.
  if (mValueNames) {
    const std::string* s = mValueNames.Get(uint32_t(v.Get32bits()) & 0xFF);
    CopyText(buffer, kDisplaySize, s ? s->c_str() : "");
    return;
  }
  switch (v.GetType()) {
    case CParamVal::eUChar:
    case CParamVal::eChar:
    case CParamVal::eUShort:
    case CParamVal::eShort:
    case CParamVal::eULong:
    case CParamVal::eLong:
    case CParamVal::eRaw32: out = AppendInt(out, end, v.Get32bits()); break;
    case CParamVal::eText: {
      const char* t = static_cast<char*>(v);
      out = AppendText(out, end, t ? t : "");
      break;
    }
    default: out = AppendText(out, end, "unknown type\n"); break;
  }
  *out = 0;
}

CParamVal CIntParameter::GetValue() { return mValue; }

std::string CIntParameter::AssignValueToString() const {
  if (mValueNames) return mValueNames.Text(uint32_t(mValue));
  // Without names only the two long tags give a text; the others give an empty string.
  if (mValue.GetType() == CParamVal::eULong || mValue.GetType() == CParamVal::eLong) {
    // The longest number, -2147483648, takes 11 characters.
    char buf[16];
    char* out = AppendInt(buf, buf + sizeof(buf) - 1, mValue.Get32bits());
    return std::string(buf, out);
  }
  return std::string();
}
