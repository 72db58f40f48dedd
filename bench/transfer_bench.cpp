// 64 MiB each way (a sample file the unit takes) through the W26 USB manager over the
// in-process fake back-end, and the same
// bytes moved by a plain loop through the same fake (same transfers, same file API) as the
// baseline. The manager's transfers run with a main window on screen and the busy popup up
// and painting over it, as in the program; plain and popup runs take turns. Prints median MB/s
// of each, their ratio run by run (min / median / max) and the popup's paints per transfer. A
// transfer that fails is named and the program exits non-zero.
// Offscreen unless QT_QPA_PLATFORM says otherwise: under an X server (Xvfb), the popup's window
// is a real one.
//
//   build/bench/transfer_bench
//   QT_QPA_PLATFORM=xcb DISPLAY=:99 build/bench/transfer_bench
#include <benchmark/benchmark.h>

#include "BenchFailures.h"
#include "BenchWav.h"
#include "PopupProbe.h"

#include <QApplication>
#include <QTemporaryDir>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <string>

#include "CUSBConnect.h"
#include "USBManager.h"
#include "framework/CBaseDevice.h"
#include "framework/CFile.h"
#include "framework/CVelmoMsg.h"
#include "platform/UsbTransport.h"

namespace {

constexpr uint32_t kTotal = 64u << 20;
constexpr uint32_t kBlock = 16384;
using Bytes = std::vector<uint8_t>;

void PutBE32(uint8_t* p, uint32_t v) { w26::USBManager::PutBE32(p, v); }
Bytes Header(uint32_t offset, uint32_t length) {
  Bytes h(8);
  PutBE32(h.data(), offset);
  PutBE32(h.data() + 4, length);
  return h;
}

// The unit's side of a transfer to the computer: header and block, the next pair after each
// acknowledge, (0, 0) at the end.
void ServeUpload(velmo::FakeUsbUnit& usb, const Bytes& item) {
  auto offset = std::make_shared<uint32_t>(0);
  usb.SetWriteHandler([&item, offset](velmo::FakeUsbUnit& u, const uint8_t* d, size_t n) {
    u.mWrites.clear();
    if (n == 5 && d[0] == 0x22) {
      *offset = 0;
    } else if (n == 1 && d[0] == 0x00) {
      *offset += kBlock;
    } else {
      return;
    }
    if (*offset >= item.size()) {
      u.PushRead(Header(0, 0));
      return;
    }
    u.PushRead(Header(*offset, kBlock));
    u.PushRead(Bytes(item.begin() + *offset, item.begin() + *offset + kBlock));
  });
}

// The unit's side of a transfer from the computer: data requests of one block, the next one
// after the block and its acknowledge, then the end byte and the 5-byte answer.
void ServeDownload(velmo::FakeUsbUnit& usb, uint64_t* received) {
  struct State {
    uint32_t offset = 0, want = 0;
    bool ack = false, active = false;
  };
  auto st = std::make_shared<State>();
  usb.SetWriteHandler([st, received](velmo::FakeUsbUnit& u, const uint8_t* d, size_t n) {
    u.mWrites.clear();
    auto ask = [&] {
      if (st->offset >= kTotal) {
        st->active = false;
        u.PushRead(Bytes{0x00});
        u.PushRead(Bytes{0x00, 0x00, 0x00, 0x10, 0x00});
        return;
      }
      st->want = kBlock;
      st->ack = false;
      u.PushRead(Header(st->offset, kBlock));
    };
    if (!st->active) {
      if (n <= 5 || d[0] != 0x20) return;
      st->active = true;
      st->offset = 0;
      ask();
      return;
    }
    if (st->ack) {
      st->offset += kBlock;
      ask();
      return;
    }
    *received += n;
    st->want -= static_cast<uint32_t>(std::min<size_t>(n, st->want));
    if (st->want == 0) st->ack = true;
  });
}

class BenchDevice : public CBaseDevice {
 public:
  BenchDevice() : link(this) { link.Open(); }
  w26::CUSBConnect link;
};

struct Env {
  QTemporaryDir dir;
  Bytes item;
  std::shared_ptr<velmo::FakeUsbUnit> usb = std::make_shared<velmo::FakeUsbUnit>("bench");
  BenchDevice device;
  std::string source;
  std::string reason;  // what the manager told the user last

  Env() : item(kTotal) {
    for (uint32_t i = 0; i < kTotal; ++i) item[i] = static_cast<uint8_t>(i * 2654435761u >> 24);
    PutWavHeader(item);
    w26::USBServices s;
    s.escapePressed = [] { return false; };
    // Why a transfer failed, for the failure report: the first reason told is the closest.
    s.messageBox = [this](const std::string&, const std::string& t) {
      if (reason.empty()) reason = t;
    };
    s.statusText = [](const std::string&) {};
    s.busyCursor = [](bool) {};
    s.setAbortFlag = [] {};
    w26::USBManager::Instance().SetServices(s);
    device.link.SetPipes(usb, usb);
    source = dir.path().toStdString() + "/source.wav";
    CFile f;
    f.Open(source, CFile::modeCreate | CFile::modeWrite);
    f.Write(item.data(), kTotal);
  }
};

Env* gEnv = nullptr;
PopupProbe* gProbe = nullptr;
TransferRuns gRuns;

void Record(benchmark::State& state, const char* name, double seconds) {
  state.SetIterationTime(seconds);
  gRuns.Add(name, seconds);
}

// A transfer through the manager: its busy popup is up and painting over the main window for
// the whole transfer, as in the program.
void RecordPopup(benchmark::State& state, const char* name, double seconds) {
  gProbe->End();
  state.SetIterationTime(seconds);
  gRuns.Add(name, seconds, gProbe->Paints());
  gRuns.AddShown(name, gProbe->ShownAtEnd() && gProbe->Paints() > 0);
  // The popup closes on its timer once the event loop runs again, as between two transfers.
  PopupProbe::Settle();
}

// What a failed transfer ended with: its result, the reason the manager told, the bytes that went.
std::string Outcome(const Env& e, bool ok, uint64_t bytes) {
  return std::string(ok ? "done" : "failed") + (e.reason.empty() ? "" : " (" + e.reason + ")") + ", " +
         std::to_string(bytes) + " of " + std::to_string(kTotal) + " bytes";
}

double Since(std::chrono::steady_clock::time_point t0) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

void BM_UploadPopup(benchmark::State& state) {
  Env& e = *gEnv;
  const std::string dest = e.dir.path().toStdString() + "/up.wav";
  for (auto _ : state) {
    ServeUpload(*e.usb, e.item);
    CFile file;
    file.Open(dest, CFile::modeCreate | CFile::modeReadWrite);
    CVelmoMsg msg;
    msg.SetKind(6);
    msg.SetItemHandle(1);
    msg.SetDataLen(kTotal);
    msg.SetReply(reinterpret_cast<unsigned char*>(&file));
    gProbe->Begin();
    const auto t0 = std::chrono::steady_clock::now();
    e.reason.clear();
    const bool ok = e.device.link.ReceiveItem(&msg);
    RecordPopup(state, "upload popup", Since(t0));
    if (!ok || file.GetLength() != kTotal)
      gBenchFailures.Fail(state, "upload through the manager: " + Outcome(e, ok, file.GetLength()));
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * kTotal);
}

void BM_UploadPlain(benchmark::State& state) {
  Env& e = *gEnv;
  velmo::FakeUsbUnit& u = *e.usb;
  const std::string dest = e.dir.path().toStdString() + "/plain.wav";
  Bytes block(kBlock);
  for (auto _ : state) {
    ServeUpload(u, e.item);
    CFile file;
    file.Open(dest, CFile::modeCreate | CFile::modeReadWrite);
    const auto t0 = std::chrono::steady_clock::now();
    const uint8_t request[5] = {0x22, 0, 0, 0, 1};
    u.Write(request, 5, 1000);
    for (;;) {
      uint8_t h[8];
      u.Read(h, 8, 5000);
      const uint32_t off = w26::USBManager::GetBE32(h), len = w26::USBManager::GetBE32(h + 4);
      if (len == 0) break;
      u.Read(block.data(), len, 5000);
      file.Seek(off, CFile::begin);
      file.Write(block.data(), len);
      const uint8_t ack = 0;
      u.Write(&ack, 1, 1000);
    }
    Record(state, "upload plain", Since(t0));
    if (file.GetLength() != kTotal)
      gBenchFailures.Fail(state, "plain upload: " + std::to_string(file.GetLength()) + " bytes arrived");
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * kTotal);
}

void BM_DownloadPopup(benchmark::State& state) {
  Env& e = *gEnv;
  uint64_t received = 0;
  for (auto _ : state) {
    received = 0;
    ServeDownload(*e.usb, &received);
    std::string path = e.source;
    VelmoDownloadData rec{&path, 0, nullptr, 1, 0};
    CVelmoMsg msg;
    msg.SetKind(13);
    msg.SetReply(reinterpret_cast<unsigned char*>(&rec));
    gProbe->Begin();
    const auto t0 = std::chrono::steady_clock::now();
    e.reason.clear();
    const bool ok = e.device.link.SendItem(&msg);
    RecordPopup(state, "download popup", Since(t0));
    if (!ok || msg.GetStatus() != 'D' || received != kTotal)
      gBenchFailures.Fail(state, "download through the manager: " + Outcome(e, ok, received));
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * kTotal);
}

void BM_DownloadPlain(benchmark::State& state) {
  Env& e = *gEnv;
  velmo::FakeUsbUnit& u = *e.usb;
  uint64_t received = 0;
  Bytes chunk(65536);
  for (auto _ : state) {
    received = 0;
    ServeDownload(u, &received);
    CFile file;
    file.Open(e.source, CFile::modeRead);
    const auto t0 = std::chrono::steady_clock::now();
    Bytes request = {0x20, 0x04, 0x00, 0x00, 0x00, 's', '.', 'w', 'a', 'v', 0};
    u.Write(request.data(), request.size(), 1000);
    for (;;) {
      uint8_t r[8];
      const velmo::UsbResult got = u.Read(r, 8, 5000);
      if (got.bytes < 8) break;
      const uint32_t off = w26::USBManager::GetBE32(r), len = w26::USBManager::GetBE32(r + 4);
      file.Seek(off, CFile::begin);
      for (uint32_t sent = 0; sent < len;) {
        const uint32_t n = std::min<uint32_t>(65536, len - sent);
        file.Read(chunk.data(), n);
        u.Write(chunk.data(), n, 1000);
        sent += n;
      }
      const uint8_t ack = 0;
      u.Write(&ack, 1, 1000);
    }
    uint8_t answer[5];
    u.Read(answer, 5, 5000);
    Record(state, "download plain", Since(t0));
    if (received != kTotal)
      gBenchFailures.Fail(state, "plain download: the unit received " + std::to_string(received) + " bytes");
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * kTotal);
}

}  // namespace

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  RegisterInterleaved(9, {{"BM_UploadPlain", &BM_UploadPlain},
                          {"BM_UploadPopup", &BM_UploadPopup},
                          {"BM_DownloadPlain", &BM_DownloadPlain},
                          {"BM_DownloadPopup", &BM_DownloadPopup}});
  {
    PopupProbe probe;
    Env env;
    gEnv = &env;
    gProbe = &probe;
    benchmark::RunSpecifiedBenchmarks();
    gEnv = nullptr;
    gProbe = nullptr;
  }
  gRuns.Print(kTotal);
  benchmark::Shutdown();
  return gBenchFailures.ExitStatus();
}
