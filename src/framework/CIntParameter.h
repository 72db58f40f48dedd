#pragma once
// An editable setting of a sampler held in memory: a tagged value with a range, an optional
// table of value names, the section and item byte that name it on the device, and a change
// callback through which the owning model sends every change to the unit. Parameters of one
// item form a singly linked chain owned by a CParameterList or by the model.
//
// Text values (tag 8) live in a 64-byte buffer that the parameter owns; GetValue() of a text
// parameter points into it and stays valid as long as the parameter.
#include <array>
#include <cstdint>
#include <string>

#include "framework/CParamVal.h"
#include "framework/ValueNames.h"

class CIntParameter;

// Called after a change: (parameter, context, sync, adjust). sync 1 asks the owner to bring
// the parameter up to date from the device; adjust is the adjust flag of the setter.
typedef void (*IntParamCallback)(CIntParameter* param, void* context, unsigned char sync, unsigned char adjust);

class CIntParameter {
 public:
  static constexpr int kDisplaySize = 64;  // display buffers: 63 characters and the terminator

  CIntParameter(CParamVal value, std::string* name, short minimum, short maximum, unsigned char section,
                unsigned char item, IntParamCallback callback, void* context, CIntParameter* chainHead,
                CValueNames valueNames = nullptr);
  // A copy takes every field but joins no chain (its next link is null), so a chain is never
  // owned twice; a text copy gets its own buffer.
  CIntParameter(const CIntParameter& other);
  // Assignment takes the other's value, range, names, ids, callback and default; this
  // parameter stays where it is in its own chain.
  CIntParameter& operator=(const CIntParameter& other);
  virtual ~CIntParameter() = default;

  // Virtual operations, in interface order.
  virtual const std::string* GetDisplayString();
  // Writes the value as text into a buffer of kDisplaySize characters.
  virtual void GetDisplayCharBuf(char* buffer);
  virtual CParamVal GetValue();
  virtual uint32_t StrToValue(const char* text);
  virtual void SetDefaultValue();
  virtual uint32_t AdjustValue(uint32_t value);

  // The stored value as it is (the base class's GetValue, also for the decibel classes).
  CParamVal GetParamVal() const { return mValue; }
  CParamVal::Type GetType() const { return mValue.GetType(); }

  std::string* GetName() const { return mpName; }
  void SetName(std::string* name) { mpName = name; }
  short GetMinValue() const { return mMin; }
  short GetMaxValue() const { return mMax; }
  void SetMinValue(short v) { mMin = v; }
  void SetMaxValue(short v) { mMax = v; }
  CValueNames GetValueNames() const { return mValueNames; }
  void SetValueNames(CValueNames names) { mValueNames = names; }
  short GetOverflow() const { return mOverflow; }
  void SetOverflow(short v) { mOverflow = v; }
  short GetLastChange() const { return mLastChange; }
  IntParamCallback GetCallback() const { return mCallback; }
  void* GetCallbackContext() const { return mpContext; }
  void SetCallback(IntParamCallback cb, void* context) { mCallback = cb, mpContext = context; }
  CIntParameter* GetNextParameter() const { return mpNext; }
  void SetNextParameter(CIntParameter* p) { mpNext = p; }
  uint32_t GetSectionID() const { return mSection; }
  void SetSectionID(uint32_t id) { mSection = uint8_t(id); }
  uint32_t GetItemID() const { return mItem; }
  void SetItemID(uint32_t id) { mItem = uint8_t(id); }
  int32_t GetDefault() const { return mDefault; }
  void InitDefault(int32_t v) { mDefault = v; }
  // The parameter's own text buffer (always there; used by text values).
  const char* GetText() const { return mText.data(); }

  // Chain operations.
  void AppendParameterToList(CIntParameter* p);
  static uint32_t CountParameters(const CIntParameter* head);
  static CIntParameter* FindParameterByID(CIntParameter* head, unsigned char section, unsigned char item);
  static void DestroyParameterList(CIntParameter* head);
  static void CopyList(CIntParameter* destination, const CIntParameter* source);
  static void Dump(CIntParameter*) {}
  static void DumpSingleParam(CIntParameter*) {}

  // Value operations.
  void SetIntValue(uint32_t value, unsigned char notify, unsigned char adjust);
  void IncrementValue(uint32_t delta, unsigned char notify, unsigned char adjust);
  void SetStringValue(const char* text, unsigned char notify, unsigned char adjust);
  void SetValueDirect(CParamVal value);
  void SetValueFromParameter(CIntParameter* source, unsigned char absolute);
  void SyncWithHardware();

  // Store with the range check of the operand's type and take that type's tag; no callback.
  CIntParameter& operator=(int32_t v);
  CIntParameter& operator=(uint32_t v);
  CIntParameter& operator=(long v) { return *this = int32_t(v); }
  CIntParameter& operator=(unsigned long v) { return *this = uint32_t(v); }
  CIntParameter& operator=(short v);
  CIntParameter& operator=(unsigned short v);
  CIntParameter& operator=(char v);
  CIntParameter& operator=(unsigned char v);
  // The stored bytes in that width, whatever the tag.
  operator short() const { return short(mValue); }
  operator unsigned short() const { return (unsigned short)(mValue); }
  operator char() const { return char(mValue); }
  operator unsigned char() const { return (unsigned char)(mValue); }
  operator int32_t() const { return int32_t(mValue); }
  operator uint32_t() const { return uint32_t(mValue); }
  operator long() const { return int32_t(mValue); }
  operator unsigned long() const { return uint32_t(mValue); }
  operator void*() const { return (void*)(mValue); }
  // The display text of operator std::string: the name table's entry at the whole value
  // (empty past its end); without a table the number for tags 4 and 5, else empty.
  operator std::string() const { return AssignValueToString(); }

 protected:
  std::string AssignValueToString() const;
  // Stores v by the present tag with that tag's range check (tag 6 unchecked).
  void StoreByTag(uint32_t v);
  void Notify(unsigned char sync, unsigned char adjust) {
    if (mCallback) mCallback(this, mpContext, sync, adjust);
  }
  void CopyTextIn(const char* text);

  std::string* mpName;
  CParamVal mValue;
  short mMin;
  short mMax;
  CValueNames mValueNames;
  short mOverflow = 0;
  short mLastChange = 0;
  IntParamCallback mCallback;
  void* mpContext;
  CIntParameter* mpNext = nullptr;
  uint8_t mSection;
  uint8_t mItem;
  int32_t mDefault = 0;
  std::array<char, CParamVal::kTextSize> mText{};
};
