/*
 * Keeps a channel's modules as an owned linked chain, next to a parameter chain of the channel's
 * own. Appending links a module last and points it back to this channel; lookups go by the stored
 * index, not by place in the chain. Synchronising passes over the channel's own parameters only.
 */
#include "framework/CEffectChannel.h"

#include "framework/CEffectModule.h"
#include "framework/CParameter.h"

CEffectChannel::CEffectChannel() = default;

CEffectChannel::~CEffectChannel() {
  CParameter::DestroyParameterList(mpParameters);
  mpParameters = nullptr;
  DeleteAllModules();
}

void CEffectChannel::AppendModule(CEffectModule* module) {
  if (!module) return;
  // The new module becomes the tail, and each walk over the chain relies on the tail's link being
  // null.
  module->SetNextModule(nullptr);
  module->SetChannel(this);
  if (!mpModules) {
    mpModules = module;
    return;
  }
  CEffectModule* last = mpModules;
  while (last->GetNextModule()) {
    if (last == module) return;
    last = last->GetNextModule();
  }
  if (last != module) last->SetNextModule(module);
}

CEffectModule* CEffectChannel::GetIndexedModule(uint32_t n) {
  for (CEffectModule* m = mpModules; m; m = m->GetNextModule())
    if (m->GetIndex() == n) return m;
  return nullptr;
}

uint32_t CEffectChannel::GetNumModules() {
  uint32_t n = 0;
  for (CEffectModule* m = mpModules; m; m = m->GetNextModule()) ++n;
  return n;
}

void CEffectChannel::SyncWithHardware() {
  for (CParameter* p = mpParameters; p; p = p->GetNextParameter()) p->SyncWithHardware();
}

void CEffectChannel::DeleteAllModules() {
  CEffectModule* m = mpModules;
  mpModules = nullptr;
  while (m) {
    // Fetched before the delete, since the link goes with the module.
    CEffectModule* next = m->GetNextModule();
    delete m;
    m = next;
  }
}
