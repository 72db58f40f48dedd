/*
 * Records editor state for a multi; a null multi or null activity leaves the value stored earlier
 * in place.
 */
#include "CMultiEditorCreator.h"

#include <algorithm>

namespace VELMO_NS {

void CMultiEditorCreator::Show(CMulti* multi, bool show) {
  if (multi) mpMulti = multi;
  mShown = show;
}

void CMultiEditorCreator::SetPartLEDs(const unsigned char* activity) {
  if (activity) std::copy(activity, activity + kMaxParts, mLEDs.begin());
}

}  // namespace VELMO_NS
