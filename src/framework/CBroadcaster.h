#pragma once
// Something that hands messages on to its listeners; each subclass defines how.
#include "framework/CMsg.h"

class CBroadcaster {
 public:
  CBroadcaster() = default;
  CBroadcaster(const CBroadcaster&) = default;
  CBroadcaster& operator=(const CBroadcaster&) = default;
  virtual ~CBroadcaster() = default;
  virtual void OnBroadcast(CMsg* msg) = 0;
};
