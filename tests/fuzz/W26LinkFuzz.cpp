// Fuzzes the newer family's link with whatever a unit might send. Input: one scenario byte,
// then transfers, each [length][bytes] (a length byte of 255 is followed by a 16-bit length).
// When the transfers run out, the unit is silent: the read times out and the link dies.
// Besides requests, polls, the screen and items from the unit, the scenario picks a file sent
// to the unit (the unit asks for its pieces by offset and length), a notification read, or
// the block reads both families' managers share (this plug-in's own copy of them).
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

#include "protocol/CUSBConnect.h"
#include "protocol/USBManager.h"
#include "devices/common/protocol/UsbBlockIO.h"
#include "framework/CBaseDevice.h"
#include "framework/CFile.h"
#include "fuzz/FuzzProcess.h"
#include "framework/CNode.h"
#include "framework/CVelmoException.h"
#include "framework/CVelmoMsg.h"
#include "platform/UsbTransport.h"

namespace {

class FuzzDevice : public CBaseDevice {
 public:
  FuzzDevice() : link(this) { link.Open(); }
  w26::CUSBConnect link;
};

bool gEsc = false;

// A short sound file for the transfers to the unit: a 16-bit mono header and 40000 bytes.
const std::string& SourceFile() {
  static std::string path;
  if (path.empty()) {
    path = fuzz::Folder() + "/source.wav";
    std::vector<uint8_t> bytes(44 + 40000, 0x5A);
    auto put = [&](size_t at, uint32_t v, int n) {
      for (int i = 0; i < n; ++i) bytes[at + i] = static_cast<uint8_t>(v >> (8 * i));
    };
    std::memcpy(&bytes[0], "RIFF", 4);
    put(4, static_cast<uint32_t>(bytes.size() - 8), 4);
    std::memcpy(&bytes[8], "WAVEfmt ", 8);
    put(16, 16, 4);
    put(20, 1, 2);
    put(22, 1, 2);
    put(24, 44100, 4);
    put(28, 88200, 4);
    put(32, 2, 2);
    put(34, 16, 2);
    std::memcpy(&bytes[36], "data", 4);
    put(40, 40000, 4);
    CFile f;
    if (f.Open(path, CFile::modeCreate | CFile::modeWrite)) f.Write(bytes.data(), static_cast<uint32_t>(bytes.size()));
  }
  return path;
}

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

  if ((scenario & 0x30) == 0x30) {
    // Blocks of 4096 and a rest, keep-alive markers dropped; a short block ends the read.
    w26::CUsbBlockIO io;
    std::vector<uint8_t> buffer((scenario & 0x08) ? 4096 * 2 + 100 : 100);
    uint32_t got = 0;
    try {
      io.Read(usb.get(), buffer.data(), static_cast<uint32_t>(buffer.size()), &got);
    } catch (const CVelmoException&) {
      // A read that times out or fails is reported this way.
    }
    if (got > buffer.size()) __builtin_trap();
    return 0;
  }
  if (scenario & 0x20) {
    uint8_t note[128];
    device.link.ReadNotification(note);
    device.link.ReadNotification(nullptr);
    return 0;
  }
  if (scenario & 0x10) {
    // A file to the unit, through the link's own entry: to memory or (a folder) to a disk.
    std::string path = SourceFile();
    CNode folder;
    folder.SetNodeType(eNodeExtFolder);
    VelmoDownloadData record{&path, 0, (scenario & 1) ? &folder : nullptr, 1, 0};
    CVelmoMsg msg;
    msg.SetKind((scenario & 2) ? 14 : 13);
    msg.SetItemHandle(3);
    msg.SetReply(reinterpret_cast<unsigned char*>(&record));
    try {
      device.link.SendMessage(&msg);
    } catch (const CVelmoException&) {
      // A link that fails mid-transfer is reported to the caller this way.
    }
    return 0;
  }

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
