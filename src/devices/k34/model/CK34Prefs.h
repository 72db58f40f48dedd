#pragma once
// The device's four preference switches, stored in the profile section named after the device.
#include <cstddef>

#include "framework/VelmoTypes.h"

namespace VELMO_NS {

class CK34Device;

class CK34Prefs {
 public:
  static constexpr size_t kCount = 4;
  enum : size_t { kProgramEditorsActivate = 0, kMultiEditorsActivate = 1, kShowMidiFolder = 2, kShowSceneFolder = 3 };

  explicit CK34Prefs(CK34Device* device);
  virtual ~CK34Prefs();
  CK34Prefs(const CK34Prefs&) = delete;
  CK34Prefs& operator=(const CK34Prefs&) = delete;

  size_t GetCount() const { return kCount; }
  SPrefDesc* GetPref(size_t index) const { return index < kCount ? mpPrefs[index] : nullptr; }
  uchar GetValue(size_t index) const { return index < kCount ? mpPrefs[index]->mValue : 0; }

 private:
  SPrefDesc* mpPrefs[kCount];
};

}  // namespace VELMO_NS
