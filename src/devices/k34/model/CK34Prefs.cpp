/*
 * Creates the four preference entries and owns them until destruction; the order of the names must
 * match the index enum in the header.
 */
#include "model/CK34Prefs.h"

namespace VELMO_NS {

CK34Prefs::CK34Prefs(CK34Device*) {
  static const char* const names[kCount] = {"Program editors activate items", "Multi editors activate items",
                                            "Show midi folder", "Show scene folder"};
  for (size_t i = 0; i < kCount; ++i) mpPrefs[i] = new SPrefDesc(names[i], static_cast<uint32_t>(i), 1, nullptr);
}

CK34Prefs::~CK34Prefs() {
  for (SPrefDesc* p : mpPrefs) delete p;
}

}  // namespace VELMO_NS
