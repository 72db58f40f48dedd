/*
 * Builds and frees a unit's preference records, using each one's position in the table as its id
 * too.
 */
#include "model/CK34Prefs.h"

#include "model/CW26Device.h"

namespace VELMO_NS {

const char* const CK34Prefs::kNames[kMaxCount] = {
    "Program editors activate items", "Multi editors activate items",     "Show midi folder",
    "Display sample length in Time",  "Create default items at start-up", "Save MIDI file format 1",
};

CK34Prefs::CK34Prefs(CW26Device* device) {
  // Without a device there are five; the unused slot stays null, which delete accepts.
  mCount = (device && device->IsRVT7740()) ? 6 : 5;
  for (int32_t i = 0; i < mCount; ++i) mpPrefs[i] = new SPrefDesc(kNames[i], static_cast<uint32_t>(i), 1, nullptr);
}

CK34Prefs::~CK34Prefs() {
  for (SPrefDesc* p : mpPrefs) delete p;
}

}  // namespace VELMO_NS
