#pragma once
// A typed parameter of an effects unit, channel or module. A plug-in creates them with a
// change callback that sends the value to its board; the chunk files store and restore
// chains of them by parameter ID.
#include <cstdint>
#include <string>

#include "framework/ValueNames.h"

// How a parameter's value, minimum and maximum are read.
enum PARAM_TYPE : uint32_t {
  ePARAM_SIGNED = 0,    // compared and clamped as signed 32-bit
  ePARAM_UNSIGNED = 1,  // as unsigned 32-bit
  ePARAM_FLOAT = 2,     // a 32-bit float
};

// A parameter value; numbers use the low 32 bits (which are what chunk files store).
union PARAM_DATA {
  int32_t l;
  uint32_t ul;
  float f;
  void* p;
};
static_assert(sizeof(float) == 4);

inline PARAM_DATA ParamData(int32_t v) {
  PARAM_DATA d{};
  d.l = v;
  return d;
}
inline PARAM_DATA ParamDataU(uint32_t v) {
  PARAM_DATA d{};
  d.ul = v;
  return d;
}
inline PARAM_DATA ParamDataF(float v) {
  PARAM_DATA d{};
  d.f = v;
  return d;
}

class CParameter;
// Called after every assignment (fromHardware 0) and by SyncWithHardware (fromHardware 1).
typedef void (*ParamCallback)(CParameter* param, void* context, unsigned char fromHardware);

class CParameter {
 public:
  CParameter(PARAM_TYPE type, std::string name, PARAM_DATA value, PARAM_DATA minimum, PARAM_DATA maximum, uint32_t id,
             uint32_t pageID, ParamCallback callback, void* context, CValueNames valueNames = nullptr);
  // Parameters live in chains that own them: copying one would share its chain.
  CParameter(const CParameter&) = delete;
  CParameter& operator=(const CParameter&) = delete;
  virtual ~CParameter() = default;

  // Clamp into [minimum, maximum] compared as the operand's type, store, then call the
  // callback with (this, context, 0), also when the value did not change.
  CParameter& operator=(int32_t v);
  CParameter& operator=(uint32_t v);
  CParameter& operator=(float v);
  CParameter& operator=(long v) { return *this = int32_t(v); }
  CParameter& operator=(unsigned long v) { return *this = uint32_t(v); }
  // Stores the value as given, without clamping and without callback.
  void SetValueDirect(PARAM_DATA v) { mValue = v; }

  operator int32_t() const { return mValue.l; }
  operator uint32_t() const { return mValue.ul; }
  operator long() const { return mValue.l; }
  operator unsigned long() const { return mValue.ul; }
  operator float() const { return mValue.f; }
  operator void*() const { return mValue.p; }
  // The display text: the value-name table's entry at the value (empty past its end), else
  // AssignValueToString().
  operator std::string() const;

  PARAM_DATA GetValue() const { return mValue; }
  PARAM_DATA GetMinValue() const { return mMin; }
  PARAM_DATA GetMaxValue() const { return mMax; }
  PARAM_TYPE GetType() const { return mType; }
  uint32_t GetID() const { return mID; }
  uint32_t GetPageID() const { return mPageID; }
  std::string GetName() const { return mName; }
  CValueNames GetValueNames() const { return mValueNames; }
  std::string GetDisplayExtension() const { return mDisplayExtension; }

  void SetName(std::string name) { mName = std::move(name); }
  void SetID(uint32_t id) { mID = id; }
  void SetPageID(uint32_t id) { mPageID = id; }
  // Text appended to the displayed number; "<" selects the pan display (L n, MID, R n).
  void SetDisplayExtension(std::string text) { mDisplayExtension = std::move(text); }
  void SetNextParameter(CParameter* p) { mpNext = p; }
  void SetNextParameterInPage(CParameter* p) { mpNextInPage = p; }
  CParameter* GetNextParameter() const { return mpNext; }
  CParameter* GetNextParameterInPage() const { return mpNextInPage; }

  // Calls the callback with (this, context, 1): bring the value up to date from the board.
  void SyncWithHardware();
  // Links p at the end of the chain that follows this parameter and clears p's next link.
  void AppendParameterToList(CParameter* p);

  static uint32_t CountParameters(const CParameter* head);
  // The first parameter whose ID ANDed with the mask equals `id`; null when none.
  static CParameter* FindParameterByID(CParameter* head, uint32_t id, uint32_t mask);
  static CParameter* FindParameterInPageListByID(CParameter* head, uint32_t id, uint32_t mask);
  // Links the parameters of the chain on page `page` through their next-in-page links, in
  // chain order; answers the first, null when none.
  static CParameter* GetPageList(CParameter* head, uint32_t page);
  static void DestroyParameterList(CParameter* head);

 protected:
  std::string AssignValueToString() const;

  PARAM_TYPE mType;
  std::string mName;
  PARAM_DATA mValue;
  PARAM_DATA mMin;
  PARAM_DATA mMax;
  uint32_t mID;
  uint32_t mPageID;
  CValueNames mValueNames;
  std::string mDisplayExtension;
  ParamCallback mCallback;
  void* mpContext;
  CParameter* mpNext = nullptr;
  CParameter* mpNextInPage = nullptr;
};
