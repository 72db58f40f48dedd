#include "framework/CVelmoMsg.h"

#include <cstring>

namespace {

#if defined(__SANITIZE_ADDRESS__)
#define VELMO_MSG_BUFFER_CACHE 0
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VELMO_MSG_BUFFER_CACHE 0
#endif
#endif
#ifndef VELMO_MSG_BUFFER_CACHE
#define VELMO_MSG_BUFFER_CACHE 1
#endif

// Requests are made and dropped one after another, thousands of times in a listing: the last
// few buffers of the usual sizes are kept for the next message of the same size instead of
// going back to the heap. Under AddressSanitizer every buffer is a heap block of its own, so
// that a use after the message's end is still caught.
class BufferCache {
 public:
  static constexpr uint32_t kLargest = 1024;

  unsigned char* Take(uint32_t size) {
    for (Slot& s : mSlots)
      if (s.data && s.size == size) {
        unsigned char* data = s.data;
        s.data = nullptr;
        return data;
      }
    return nullptr;
  }
  bool Keep(unsigned char* data, uint32_t size) {
    if (size > kLargest) return false;
    for (Slot& s : mSlots)
      if (!s.data) {
        s = {data, size};
        return true;
      }
    return false;
  }
  ~BufferCache() {
    for (Slot& s : mSlots) delete[] s.data;
  }

 private:
  struct Slot {
    unsigned char* data = nullptr;
    uint32_t size = 0;
  };
  Slot mSlots[8];
};

#if VELMO_MSG_BUFFER_CACHE
BufferCache& Cache() {
  thread_local BufferCache cache;
  return cache;
}
#endif

}  // namespace

CVelmoMsg::CVelmoMsg() : CVelmoMsg(nullptr, kMinBufferSize, 0) {}

CVelmoMsg::CVelmoMsg(CNode* target, uint32_t bufferSize, uchar flag)
    : mpTarget(target), mBufferSize(bufferSize < kMinBufferSize ? kMinBufferSize : bufferSize), mFlag(flag) {
#if VELMO_MSG_BUFFER_CACHE
  mpData = Cache().Take(mBufferSize);
#endif
  if (!mpData) mpData = new unsigned char[mBufferSize];
  std::memset(mpData, 0, mBufferSize);
}

CVelmoMsg::~CVelmoMsg() {
#if VELMO_MSG_BUFFER_CACHE
  if (mpData && Cache().Keep(mpData, mBufferSize)) return;
#endif
  delete[] mpData;
}
