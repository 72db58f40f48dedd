#pragma once
// Something that reacts to messages of a broadcaster (the base of parameter lists).
#include "framework/CMsg.h"

class CListener {
 public:
  CListener() = default;
  CListener(const CListener&) = default;
  CListener& operator=(const CListener&) = default;
  virtual ~CListener() = default;
  virtual void OnBroadcast(CMsg* msg) = 0;

  void SetGroupID(short id) { mGroupID = id; }
  short GetGroupID() const { return mGroupID; }

 protected:
  short mGroupID = -1;
};
