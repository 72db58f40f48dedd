#pragma once
// A notification broadcast down the node tree (CNode::BroadcastMessage).
#include "framework/CMsg.h"
#include "framework/VelmoTypes.h"

class CInternalMsg : public CMsg {
 public:
  CInternalMsg() = default;  // type and data are left for the caller to set
  CInternalMsg(e_NVIntMsgTypes type, void* data) : mType(type), mpData(data) {}
  CInternalMsg(const CInternalMsg&) = default;
  CInternalMsg& operator=(const CInternalMsg&) = default;
  ~CInternalMsg() override = default;

  e_NVIntMsgTypes GetType() const { return mType; }
  void SetType(e_NVIntMsgTypes type) { mType = type; }
  void* GetData() const { return mpData; }
  void SetData(void* data) { mpData = data; }

  e_NVIntMsgTypes mType = eIntMsgNone;
  void* mpData = nullptr;
};
