#pragma once
// A message to a node or device: a request with its reply buffer, a transfer order, or a
// message routed by the hub. Made on the sender's stack, never queued and never copied.
#include <cstdint>

#include "framework/VelmoTypes.h"

class CNode;

class CVelmoMsg {
 public:
  static constexpr uint32_t kMinBufferSize = 80;

  // Target none, buffer of 80 bytes, flag 0. Every field and the whole buffer start at 0.
  CVelmoMsg();
  // (target, buffer size, flag): the buffer holds at least 80 bytes, all 0.
  CVelmoMsg(CNode* target, uint32_t bufferSize, uchar flag);
  virtual ~CVelmoMsg();
  CVelmoMsg(const CVelmoMsg&) = delete;
  CVelmoMsg& operator=(const CVelmoMsg&) = delete;

  uint32_t GetKind() const { return mKind; }
  void SetKind(uint32_t kind) { mKind = kind; }
  uint16_t GetDeviceID() const { return mDeviceID; }
  void SetDeviceID(uint16_t id) { mDeviceID = id; }
  // Number of valid bytes in the data buffer (or the size of a transfer).
  uint32_t GetDataLen() const { return mDataLen; }
  void SetDataLen(uint32_t len) { mDataLen = len; }
  void* GetData2() const { return mpData2; }
  void SetData2(void* p) { mpData2 = p; }
  uint16_t GetData2Len() const { return mData2Len; }
  void SetData2Len(uint16_t len) { mData2Len = len; }
  unsigned char* GetReply() const { return mpReply; }
  void SetReply(unsigned char* reply) { mpReply = reply; }
  CNode* GetTarget() const { return mpTarget; }
  void SetTarget(CNode* node) { mpTarget = node; }
  uchar GetStatus() const { return mStatus; }
  void SetStatus(uchar status) { mStatus = status; }
  unsigned char* GetData() { return mpData; }
  const unsigned char* GetData() const { return mpData; }
  uint32_t GetBufferSize() const { return mBufferSize; }
  uchar GetFlag() const { return mFlag; }
  void SetFlag(uchar flag) { mFlag = flag; }
  uchar GetBusyWait() const { return mBusyWait; }
  void SetBusyWait(uchar b) { mBusyWait = b; }
  uchar GetProtocol() const { return mProtocol; }
  void SetProtocol(uchar p) { mProtocol = p; }
  uint32_t GetItemHandle() const { return mItemHandle; }
  void SetItemHandle(uint32_t h) { mItemHandle = h; }
  int32_t GetExtra() const { return mExtra; }
  void SetExtra(int32_t e) { mExtra = e; }

  // Fields, in this order. The links and plug-in message classes use them directly.
  uint32_t mKind = 0;                // 0 a request with a reply; other kinds belong to the links
  uint16_t mDeviceID = 0;            // routing key of CHub::RouteMessage
  uint32_t mDataLen = 0;             // valid bytes in the data buffer
  void* mpData2 = nullptr;           // for the links' use
  uint16_t mData2Len = 0;            // for the links' use
  unsigned char* mpReply = nullptr;  // start of a complete reply, raw SysEx, or a record
  CNode* mpTarget = nullptr;         // preferred over the device ID by CHub::RouteMessage
  uchar mStatus = 0;                 // 'R', 'D', 'E', 'O', or 0 when no reply was read
  unsigned char* mpData = nullptr;   // owned buffer of mBufferSize bytes
  uint32_t mBufferSize = 0;
  uchar mFlag = 0;  // route-reply flag
  uchar mBusyWait = 0;
  uchar mProtocol = 1;  // 1 plain; the newer family's messages use 2
  uint32_t mItemHandle = 0;
  int32_t mExtra = 0;
  uchar mByte1 = 0;
  uchar mByte2 = 0;
};
