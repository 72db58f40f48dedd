// Fuzzes the newer family's link with whatever a unit might send. Input: one scenario byte,
// then transfers, each [length][bytes] (a length byte of 255 is followed by a 16-bit length).
// When the transfers run out, the unit is silent: the read times out and the link dies.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <vector>

#include "CUSBConnect.h"
#include "USBManager.h"
#include "framework/CBaseDevice.h"
#include "framework/CFile.h"
#include "framework/CVelmoMsg.h"
#include "platform/UsbTransport.h"

namespace {

class FuzzDevice : public CBaseDevice {
 public:
  FuzzDevice() : link(this) { link.Open(); }
  w26::CUSBConnect link;
};

bool gEsc = false;

void Setup() {
  static bool done = false;
  if (done) return;
  done = true;
  w26::USBServices s;
  s.escapePressed = [] { return gEsc; };
  s.messageBox = [](const std::string&, const std::string&) {};
  s.statusText = [](const std::string&) {};
  s.busyCursor = [](bool) {};
  s.setAbortFlag = [] {};
  w26::USBManager::Instance().SetServices(s);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Setup();
  if (size < 1) return 0;
  const uint8_t scenario = data[0];
  auto usb = std::make_shared<velmo::FakeUsbUnit>("fuzz");
  for (size_t i = 1; i < size;) {
    size_t len = data[i++];
    if (len == 255 && i + 2 <= size) {
      len = size_t(data[i]) << 8 | data[i + 1];
      i += 2;
    }
    if (len > size - i) len = size - i;
    usb->PushRead(std::vector<uint8_t>(data + i, data + i + len));
    i += len;
  }
  gEsc = scenario & 0x80;
  FuzzDevice device;
  device.link.SetPipes(usb, usb);
  device.link.SetDoingStillAlive(scenario & 0x40);

  switch (scenario & 0x07) {
    case 0:
    case 1: {
      CVelmoMsg msg(nullptr, (scenario & 1) ? 80 : 4200, 0);
      msg.SetProtocol((scenario & 0x08) ? 1 : 2);
      const uint8_t frame[] = {0xF0, 0x47, 0x5F, 0x00, 0x04, 0x01, 0xF7};
      std::copy(frame, frame + sizeof frame, msg.GetData());
      msg.SetDataLen(sizeof frame);
      device.link.SendMessage(&msg);
      if (msg.GetReply() && msg.GetDataLen() > msg.GetBufferSize()) __builtin_trap();
      break;
    }
    case 2: {
      uint8_t note[128];
      device.link.Poll(note);
      device.link.Poll(note);
      break;
    }
    case 3: {
      struct {
        uint8_t* rows;
        uint32_t head[10] = {40, 248, 60};
        uint32_t palette[2] = {};
        uint8_t pixels[60 * 32] = {};
      } block;
      block.rows = block.pixels;
      CVelmoMsg msg(nullptr, 80, 0);
      msg.SetKind(3);
      msg.SetDataLen(1);
      msg.SetReply(reinterpret_cast<unsigned char*>(&block));
      device.link.SendMessage(&msg);
      break;
    }
    default: {
      CFile file;
      if (!file.Open("/dev/null", CFile::modeWrite)) return 0;
      CVelmoMsg msg;
      msg.SetKind(4 + (scenario & 0x03));
      msg.SetItemHandle(1);
      msg.SetDataLen((scenario & 0x08) ? 0 : 40000);
      msg.SetReply(reinterpret_cast<unsigned char*>(&file));
      device.link.SendMessage(&msg);
      break;
    }
  }
  return 0;
}
