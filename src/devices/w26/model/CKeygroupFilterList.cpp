/*
 * Holds the main filter's mode, cutoff and resonance and switches its triple mode. The triple flag
 * is set both by a full read and by SetTripleFilter; the mode to go back to is saved by
 * SetTripleFilter alone.
 */
#include "model/CKeygroupFilterList.h"

#include "protocol/CW26SysEx.h"

namespace VELMO_NS {

namespace {

using enum EW26Param;

using C = EW26ParamClass;

SW26ParamDesc kFilter[] = {
    {"FiltMode", kFilterMode, 0, 36, C::Int, sFilterTypeNames},
    {"FiltCutoff", kFilterCutoff, 0, 100},
    {"FiltRes", kFilterResonance, 0, 64},
};

}  // namespace

CKeygroupFilterList::CKeygroupFilterList(CKeygroupData* keygroup, ParamListID id) : CKeygroupParamList(keygroup, id) {
  SetArgument(CW26SysEx::eTypeByte, 0);
  CreateParameters();
}
unsigned char CKeygroupFilterList::CreateParameters() {
  return CreateFromTable(kFilter, sizeof kFilter / sizeof kFilter[0]);
}

CIntParameter* CKeygroupFilterList::Mode() const {
  return CIntParameter::FindParameterByID(GetParameterList(), 0x61, ItemOf(EW26Param::kFilterMode));
}

unsigned char CKeygroupFilterList::ReadFromDevice() {
  CKeygroupParamList::ReadFromDevice();
  CIntParameter* mode = Mode();
  // The saved mode is untouched here. If the unit already reports 35, turning triple off sends
  // whatever was kept earlier, 0 at first.
  mTriple = mode && mode->GetParamVal().Get32bits() == int32_t(kTripleMode) ? 1 : 0;
  return 1;
}

void CKeygroupFilterList::SetTripleFilter(unsigned char on) {
  CIntParameter* mode = Mode();
  mTriple = on ? 1 : 0;
  if (!mode) return;
  if (on) {
    // Already triple: keep the mode saved before, so that turning it off leaves triple mode.
    const int32_t present = mode->GetParamVal().Get32bits();
    // Must be saved before the next call replaces it: from mode 4, on keeps 4 and sends 35, and
    // off sends 4 again.
    if (present != int32_t(kTripleMode)) mSavedMode = static_cast<unsigned char>(present);
    mode->SetIntValue(kTripleMode, 1, 1);
  } else {
    mode->SetIntValue(mSavedMode, 1, 1);
  }
}

}  // namespace VELMO_NS
