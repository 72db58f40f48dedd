// Untrusted reply bytes at the MIDI files folder (older-protocol layout: section, operation,
// index) and at the device's error report (the 14-bit code after the header). Either takes
// the reply or refuses it with the framework exception; nothing is read past the reply.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "CMemMidiFolder.h"
#include "CW26Device.h"
#include "CW26Msg.h"
#include "framework/CVelmoException.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 1 << 12) return 0;
  // The reply in a buffer of exactly its size, so that any read past it is caught.
  std::vector<uint8_t> bytes(data, data + size);

  static w26::CW26Device device;  // a plain device: no link, no hub
  {
    w26::CMemMidiFolder folder(nullptr);
    CVelmoMsg msg(&folder, 80, 0);
    msg.SetReply(bytes.empty() ? nullptr : bytes.data());
    msg.SetDataLen(static_cast<uint32_t>(bytes.size()));
    msg.SetStatus('R');
    try {
      folder.OnMessage(&msg);
    } catch (const CVelmoException&) {
    }
  }
  {
    w26::CW26Msg msg(&device, &device, static_cast<uint32_t>(size) + 1);
    if (size) std::memcpy(msg.GetData(), data, size);
    msg.SetReply(msg.GetData());
    msg.SetDataLen(static_cast<uint32_t>(size));
    msg.TakeReply();  // an 'E' reply reaches the device's error report
  }
  return 0;
}
