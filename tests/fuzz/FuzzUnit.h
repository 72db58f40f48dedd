// The fuzz targets' fake unit: a device of the family the target is built for whose requests
// are answered from the fuzz input instead of a link, delivered as the link delivers them (the
// reply in the message's own buffer; on the older family routed when the request asks for it).
// Input: replies, each [length][bytes]; every request takes the next one, a reply too long for
// its message is dropped, and once they run out the unit answers nothing.
#pragma once

#include <stdlib.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "CVelmoException.h"
#include "CVelmoMsg.h"

#if defined(VELMO_FAMILY_k34)
#include "CK34Device.h"
#elif defined(VELMO_FAMILY_w26)
#include "CW26Device.h"
#endif

namespace fuzz {

// The [length][bytes] replies of the input, one per request.
class ReplyFeed {
 public:
  ReplyFeed(const uint8_t* data, size_t size) : mData(data), mSize(size) {}

  // Copies the next reply into the message's buffer and returns its length; 0 when the unit
  // stays silent (input used up, an empty reply, or one too long for the message).
  size_t Next(CVelmoMsg* msg) {
    if (mAt >= mSize) return 0;
    size_t len = mData[mAt++];
    if (len > mSize - mAt) len = mSize - mAt;
    const uint8_t* reply = mData + mAt;
    mAt += len;
    if (len == 0 || len > msg->GetBufferSize()) return 0;
    std::memcpy(msg->GetData(), reply, len);
    return len;
  }

  // What the input holds past the replies taken so far.
  const uint8_t* Rest() const { return mData + mAt; }
  size_t RestSize() const { return mSize - mAt; }

 private:
  const uint8_t* mData;
  size_t mSize;
  size_t mAt = 0;
};

// Targets that reach code keeping the unit's name or choices in the profile call this from
// LLVMFuzzerInitialize: every run then works in a home folder of its own.
inline void UseOwnHome() {
  char dir[] = "/tmp/velmo-fuzz-XXXXXX";
  if (!mkdtemp(dir)) return;
  const std::string home(dir);
  setenv("HOME", dir, 1);
  setenv("XDG_CONFIG_HOME", (home + "/config").c_str(), 1);
  setenv("XDG_CACHE_HOME", (home + "/cache").c_str(), 1);
  setenv("XDG_DATA_HOME", (home + "/data").c_str(), 1);
}

#if defined(VELMO_FAMILY_k34)

class FuzzUnit : public k34::CK34Device {
 public:
  // route: replies to requests that ask for it go through the device's message routing, as
  // the link does; off, only the waiting request sees them.
  FuzzUnit(const uint8_t* data, size_t size, bool route = true)
      : k34::CK34Device(static_cast<unsigned char>(1)), mFeed(data, size), mRoute(route) {}

  void SendIOMessage(CVelmoMsg* msg, uint32_t) override {
    if (!msg || msg->GetKind() != 0) return;
    msg->SetStatus(0);
    const size_t len = mFeed.Next(msg);
    if (len == 0) return;
    const k34::COlderReply r(msg->GetData(), len, k34::kK34Dialect);
    msg->SetReply(msg->GetData());
    msg->SetDataLen(static_cast<uint32_t>(len));
    msg->SetStatus(r.Status());
    if (mRoute && msg->GetFlag() && r.Valid()) {
      try {
        RouteMessage(msg);
      } catch (CVelmoException&) {
        // A handler that refuses a reply ends only this request.
      }
    }
  }

  ReplyFeed& Feed() { return mFeed; }
  // Answers the next requests from `data`, for a unit that outlives one input.
  void Answer(const uint8_t* data, size_t size) { mFeed = ReplyFeed(data, size); }

 private:
  ReplyFeed mFeed;
  bool mRoute;
};

#elif defined(VELMO_FAMILY_w26)

class FuzzUnit : public w26::CW26Device {
 public:
  // master: the unit stands for the attached unit itself (its items talk through it), as
  // opposed to a device not yet tied to one.
  FuzzUnit(const uint8_t* data, size_t size, bool master = false)
      : w26::CW26Device(static_cast<w26::CW26Device*>(nullptr)), mFeed(data, size) {
    if (master) mpMaster = this;
  }

  void SendIOMessage(CVelmoMsg* msg, uint32_t) override {
    if (!msg || msg->GetKind() != 0) return;
    msg->SetStatus(0);
    msg->SetReply(nullptr);
    if (++mRequests > 400) return;  // silent
    const size_t len = mFeed.Next(msg);
    if (len == 0) return;
    msg->SetReply(msg->GetData());
    msg->SetStatus(len > 4 ? msg->GetData()[4] : 0);
    msg->SetDataLen(static_cast<uint32_t>(len));
  }

  ReplyFeed& Feed() { return mFeed; }
  // Answers the next requests from `data`, for a unit that outlives one input.
  void Answer(const uint8_t* data, size_t size) {
    mFeed = ReplyFeed(data, size);
    mRequests = 0;
  }

 private:
  ReplyFeed mFeed;
  unsigned mRequests = 0;
};

#endif

}  // namespace fuzz
