// Untrusted reply bytes at the MIDI files folder (older-protocol layout: section, operation,
// index), at the samples folder and the other memory folders, at the device's reply handlers
// and its error report (the 14-bit code after the header), and in this plug-in's own copy of
// the older protocol's reply reader. Either takes the reply or refuses it with the framework
// exception; nothing is read past the reply.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "model/CMemMidiFolder.h"
#include "model/CMemPrgFolder.h"
#include "model/CMemSmpFolder.h"
#include "devices/common/protocol/OlderProtocolSysEx.h"
#include "model/CW26Device.h"
#include "protocol/CW26Msg.h"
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
  // The same reply routed to the other folders and to the device, as a reply ('R') and with
  // the status the reply names.
  {
    w26::CMemSmpFolder samples(nullptr);
    w26::CMemPrgFolder programs(nullptr);
    for (CNode* target : {static_cast<CNode*>(&samples), static_cast<CNode*>(&programs), static_cast<CNode*>(&device)})
      for (const uint8_t status : {uint8_t('R'), size > 6 ? bytes[6] : uint8_t('D')}) {
        w26::CW26Msg msg(&device, target, static_cast<uint32_t>(size) + 1);
        if (size) std::memcpy(msg.GetData(), data, size);
        msg.SetReply(msg.GetData());
        msg.SetDataLen(static_cast<uint32_t>(size));
        msg.SetStatus(status);
        try {
          target->OnMessage(&msg);
        } catch (const CVelmoException&) {
        }
      }
  }
  for (const w26::OlderDialect* d : {&w26::kK34Dialect, &w26::kW26Dialect}) {
    const w26::COlderReply r(bytes.empty() ? nullptr : bytes.data(), bytes.size(), *d);
    (void)r.SignMagnitude(2);
    (void)r.ErrorCode();
    size_t next = 0;
    (void)r.Name(0, &next);
    (void)r.Name(next);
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
