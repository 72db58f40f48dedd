// Fuzzes the older family's link with whatever a unit might send. Input: one scenario byte,
// then transfers, each [length][bytes] (a length byte of 255 is followed by a 16-bit length).
// When the transfers run out, the unit is silent: the read times out and the link dies. A file
// sent to the unit may also be an instrument or earlier-editor program file of the input's bytes.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <unistd.h>
#include <string>
#include <vector>

#include "framework/CFile.h"
#include "fuzz/FuzzProcess.h"
#include "model/CK34Device.h"
#include "framework/CNode.h"
#include "protocol/CUSBConnect.h"
#include "framework/CVelmoException.h"
#include "framework/CVelmoMsg.h"
#include "platform/UsbTransport.h"

namespace {

const std::string& SourceFile() {
  static std::string path;
  if (path.empty()) {
    path = fuzz::Folder() + "/source.wav";
    CFile f;
    if (f.Open(path, CFile::modeCreate | CFile::modeWrite)) {
      std::vector<uint8_t> bytes(40000, 0x5A);
      f.Write(bytes.data(), static_cast<uint32_t>(bytes.size()));
    }
  }
  return path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  const uint8_t scenario = data[0];
  velmo::FakeUsbUnit usb("fuzz");
  for (size_t i = 1; i < size;) {
    size_t len = data[i++];
    if (len == 255 && i + 2 <= size) {
      len = size_t(data[i]) << 8 | data[i + 1];
      i += 2;
    }
    if (len > size - i) len = size - i;
    usb.PushRead(std::vector<uint8_t>(data + i, data + i + len));
    i += len;
  }
  k34::CK34Device device(1);
  k34::CUSBConnect* link = device.GetUSBConnect();
  link->SetUnit(&usb);
  link->SetKeepAlive(scenario & 0x40);

  try {
    switch (scenario & 0x07) {
      case 0:
      case 1: {
        CVelmoMsg msg(nullptr, (scenario & 1) ? 80 : 4096, 0);
        const uint8_t frame[] = {0xF0, 0x47, 0x5E, 0x20, 0x00, 0x00, 0x02, 0x03, 0x05, 0xF7};
        std::copy(frame, frame + sizeof frame, msg.GetData());
        msg.SetDataLen(sizeof frame);
        link->SendMessage(&msg);
        if (msg.GetReply() && msg.GetDataLen() > msg.GetBufferSize()) __builtin_trap();
        break;
      }
      case 2: {
        uint8_t note[128];
        uint8_t meters[32];
        link->Poll(note);
        link->ReadMeters(meters);
        link->Poll(nullptr);
        link->ReadNotification(note);
        break;
      }
      case 3: {
        struct {
          uint8_t* rows;
          int32_t head[10] = {40, 320, 240};
          uint32_t palette[2] = {};
          uint8_t pixels[240 * 40] = {};
        } block;
        block.rows = block.pixels;
        CVelmoMsg msg(nullptr, 80, 0);
        msg.SetKind(3);
        msg.SetDataLen(1);
        msg.GetData()[0] = 1;
        msg.SetReply(reinterpret_cast<unsigned char*>(&block));
        link->SendMessage(&msg);
        break;
      }
      case 4:
      case 5: {
        CFile file;
        if (!file.Open("/dev/null", CFile::modeWrite)) return 0;
        CVelmoMsg msg;
        msg.SetKind((scenario & 0x08) ? 15 : 5);
        msg.SetItemHandle(1);
        msg.SetDataLen((scenario & 0x10) ? 0 : 40000);
        msg.SetReply(reinterpret_cast<unsigned char*>(&file));
        link->SendMessage(&msg);
        break;
      }
      default: {
        std::string path = SourceFile();
        if (scenario & 0x10) {
          // An instrument or earlier-editor program file (the input's bytes): the link hands it
          // to the reader for its type instead of sending it.
          path = fuzz::Folder() + ((scenario & 0x08) ? "/import.qxp" : "/import.ins");
          CFile f;
          if (f.Open(path, CFile::modeCreate | CFile::modeWrite)) f.Write(data + 1, static_cast<uint32_t>(size - 1));
        }
        CNode folder;
        folder.SetNodeType(eNodeExtFolder);
        VelmoDownloadData record{&path, 0, (scenario & 1) ? &folder : nullptr, 0, 0};
        CVelmoMsg msg;
        msg.SetKind(13);
        msg.SetReply(reinterpret_cast<unsigned char*>(&record));
        link->SendMessage(&msg);
        break;
      }
    }
  } catch (const CVelmoException&) {
    // A failed transfer to the unit is reported to the caller this way.
  }
  return 0;
}
