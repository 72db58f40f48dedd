/*
 * Keeps an effects unit's channels as a singly linked chain that the unit owns, and looks them up
 * by walking it from the head. Appending sets both the chain link and the back pointer to the
 * unit; destruction frees the parameters before the channels.
 */
#include "framework/CBaseFX.h"

#include "framework/CEffectChannel.h"
#include "framework/CParameter.h"

CBaseFX::CBaseFX() = default;

CBaseFX::~CBaseFX() {
  CParameter::DestroyParameterList(mpParameters);
  mpParameters = nullptr;
  DeleteAllChannels();
}

uint32_t CBaseFX::GetNumChannels() {
  uint32_t n = 0;
  for (CEffectChannel* c = mpChannels; c; c = c->GetNextChannel()) ++n;
  return n;
}

CEffectChannel* CBaseFX::GetIndexedChannel(uint32_t n) {
  for (CEffectChannel* c = mpChannels; c; c = c->GetNextChannel())
    if (c->GetIndex() == n) return c;
  return nullptr;
}

void CBaseFX::AppendChannel(CEffectChannel* channel) {
  if (!channel) return;
  // Cleared first because counting, searching and deleting all run until a null link.
  channel->SetNextChannel(nullptr);
  channel->SetBaseFX(this);
  if (!mpChannels) {
    mpChannels = channel;
    return;
  }
  CEffectChannel* last = mpChannels;
  while (last->GetNextChannel()) {
    if (last == channel) return;
    last = last->GetNextChannel();
  }
  if (last != channel) last->SetNextChannel(channel);
}

void CBaseFX::DeleteAllChannels() {
  CEffectChannel* c = mpChannels;
  mpChannels = nullptr;
  while (c) {
    // The link lives inside the channel, so it is read before the delete.
    CEffectChannel* next = c->GetNextChannel();
    delete c;
    c = next;
  }
}
