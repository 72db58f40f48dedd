#pragma once
// A unit's preference switches: five, six on the pad-based model. Each is stored in the
// profile section named after the unit, under its own name, and defaults to on.
#include <cstddef>

#include "framework/VelmoTypes.h"

namespace VELMO_NS {

class CW26Device;

class CK34Prefs {
 public:
  static constexpr size_t kMaxCount = 6;
  enum : size_t {
    kProgramEditorsActivate = 0,
    kMultiEditorsActivate = 1,
    kShowMidiFolder = 2,
    kSampleLengthInTime = 3,
    kCreateDefaultItems = 4,
    kMidiFileFormat1 = 5,
  };
  static const char* const kNames[kMaxCount];

  explicit CK34Prefs(CW26Device* device);
  virtual ~CK34Prefs();
  CK34Prefs(const CK34Prefs&) = delete;
  CK34Prefs& operator=(const CK34Prefs&) = delete;

  size_t GetCount() const { return static_cast<size_t>(mCount); }
  SPrefDesc* GetPref(size_t index) const { return index < GetCount() ? mpPrefs[index] : nullptr; }
  // The value of a preference; 0 for an index the table does not have.
  uchar GetValue(size_t index) const { return index < GetCount() ? mpPrefs[index]->mValue : 0; }

 private:
  SPrefDesc* mpPrefs[kMaxCount] = {};
  int32_t mCount = 0;
};

}  // namespace VELMO_NS
