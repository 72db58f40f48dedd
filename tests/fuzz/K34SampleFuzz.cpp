// A sample item of the older family fed with whatever a unit might answer about a sample:
// names, memory type, channels, length, rate, the two full records, tunings. Input: replies,
// each [length][bytes], handed to the sample's reply handler as the link hands them over;
// after each one every list column and the save size are worked out. The rest of the input
// that forms no reply is read as a note name.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "model/CK34Device.h"
#include "model/CSample.h"
#include "framework/CVelmoException.h"
#include "framework/CVelmoMsg.h"

using namespace k34;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  CK34Device unit(static_cast<unsigned char>(1));
  CSample sample(&unit);
  size_t at = 0;
  while (at < size) {
    size_t len = data[at++];
    if (len > size - at) {
      GetNoteFromName(std::string(reinterpret_cast<const char*>(data + at), size - at));
      break;
    }
    CVelmoMsg msg(&sample, 120, 1);
    if (len == 0 || len > msg.GetBufferSize()) {
      at += len;
      continue;
    }
    std::memcpy(msg.GetData(), data + at, len);
    at += len;
    msg.SetReply(msg.GetData());
    msg.SetDataLen(static_cast<uint32_t>(len));
    try {
      sample.OnReply(&msg);
    } catch (CVelmoException&) {
      // A reply that is not the sample's ends only itself.
    }
    for (unsigned short c = 0; c < 8; ++c) (void)sample.GetDataString(c);
    (void)sample.GetExpectedFileSize();
    (void)sample.GetDuration();
  }
  return 0;
}
