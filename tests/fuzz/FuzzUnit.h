#pragma once
// The unit of the fuzz targets: a family's master device whose link answers each request with
// the next reply of the fuzz input. The replies are [length][bytes] each, taken in order; once
// they run out the unit answers nothing. A reply longer than its request's message is dropped
// (that request goes unanswered), as the link drops it.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <utility>

#include "CVelmoException.h"
#include "CVelmoMsg.h"
#include "devices/common/protocol/OlderProtocolSysEx.h"

namespace velmo::fuzz {

// The status of a reply as the link reads it; -1: the bytes are no reply frame.
using StatusReader = int (*)(const uint8_t* reply, size_t length);
// An older-protocol reply (F0 47 5E): its status byte, read in the plug-in's own dialect.
inline int OlderStatus(const uint8_t* reply, size_t length) {
  const VELMO_NS::COlderReply r(reply, length);
  return r.Valid() ? r.Status() : -1;
}
// A newer-protocol reply (F0 47 5F): its byte 4, 0 when the reply is shorter.
inline int NewerStatus(const uint8_t* reply, size_t length) { return length > 4 ? reply[4] : 0; }

struct FuzzOptions {
  StatusReader status = &OlderStatus;
  // Replies of requests with the route flag go on to their node, as the link hands them.
  bool route = true;
  // Requests answered at most (0: no limit); later ones go unanswered.
  unsigned maxRequests = 0;
};

template <class Device>
class FuzzUnit : public Device {
 public:
  // `deviceArgs` make the device a master device of its family.
  template <class... DeviceArgs>
  FuzzUnit(const uint8_t* data, size_t size, FuzzOptions options, DeviceArgs&&... deviceArgs)
      : Device(std::forward<DeviceArgs>(deviceArgs)...), mData(data), mSize(size), mOptions(options) {}

  void SendIOMessage(CVelmoMsg* msg, uint32_t) override {
    if (!msg || msg->GetKind() != 0) return;
    msg->SetStatus(0);
    msg->SetReply(nullptr);
    if (mAt >= mSize || (mOptions.maxRequests && ++mRequests > mOptions.maxRequests)) return;  // silent
    size_t len = mData[mAt++];
    if (len > mSize - mAt) len = mSize - mAt;
    const uint8_t* reply = mData + mAt;
    mAt += len;
    if (len == 0 || len > msg->GetBufferSize()) return;  // too long for its message: dropped
    std::memcpy(msg->GetData(), reply, len);
    const int status = mOptions.status(msg->GetData(), len);
    msg->SetReply(msg->GetData());
    msg->SetDataLen(static_cast<uint32_t>(len));
    msg->SetStatus(static_cast<uint8_t>(status < 0 ? 0 : status));
    if (mOptions.route && status >= 0 && msg->GetFlag()) {
      try {
        this->RouteMessage(msg);
      } catch (CVelmoException&) {
        // A handler that refuses a reply ends only this request.
      }
    }
  }

 private:
  const uint8_t* mData;
  size_t mSize;
  size_t mAt = 0;
  unsigned mRequests = 0;
  FuzzOptions mOptions;
};

}  // namespace velmo::fuzz
