/*
 * Owns a parameter chain and shows it page by page: the current page number selects which
 * parameters are listed, while synchronising covers them all.
 */
#include "framework/CEffectModule.h"

#include "framework/CParameter.h"

CEffectModule::CEffectModule() = default;

CEffectModule::~CEffectModule() {
  CParameter::DestroyParameterList(mpParameters);
  mpParameters = nullptr;
}

void CEffectModule::SyncWithHardware() {
  for (CParameter* p = mpParameters; p; p = p->GetNextParameter()) p->SyncWithHardware();
}

CParameter* CEffectModule::GetCurrentPageList() { return CParameter::GetPageList(mpParameters, mCurrentPage); }

unsigned char CEffectModule::HasNextPage() {
  // Compared in 64 bits so that the last possible page has no next one.
  const uint64_t next = uint64_t(mCurrentPage) + 1;
  for (CParameter* p = mpParameters; p; p = p->GetNextParameter())
    if (p->GetPageID() >= next) return 1;
  return 0;
}
