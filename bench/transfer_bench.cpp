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
// Then "Save to PC ..." of 1,000 files of 16 KiB against a plain write of the same bytes (see
// SaveBench.h), from a fake unit attached to a hub as the program runs it: a disk folder's
// files, and the MIDI files of the unit's memory.
//
//   build/bench/transfer_bench
//   build/bench/transfer_bench --benchmark_filter=Save
//   QT_QPA_PLATFORM=xcb DISPLAY=:99 build/bench/transfer_bench
#include <benchmark/benchmark.h>

#include "ScratchHome.h"
#include "BenchFailures.h"
#include "BenchWav.h"
#include "PopupProbe.h"
#include "SaveBench.h"

#include <QApplication>
#include <QTemporaryDir>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <string>

#include "disks/CExtDrive.h"
#include "disks/CExtFolder.h"
#include "model/CMemMidiFolder.h"
#include "protocol/CUSBConnect.h"
#include "model/CW26Device.h"
#include "FakeHost.h"
#include "FakeW26Unit.h"
#include "protocol/USBManager.h"
#include "framework/CBaseDevice.h"
#include "framework/CFile.h"
#include "framework/CHub.h"
#include "framework/COSConnect.h"
#include "framework/CVelmoMsg.h"
#include "platform/Profile.h"
#include "platform/UsbTransport.h"

extern "C" int Init();
extern "C" CBaseDevice* NewDevice();
extern "C" void EnumerateDevices(CNode* parent);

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
    const double seconds = Since(t0);
    RecordPopup(state, gRuns, *gProbe, "upload popup", seconds,
                !ok || file.GetLength() != kTotal ? "upload through the manager: " + Outcome(e, ok, file.GetLength())
                                                  : std::string());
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
    const double seconds = Since(t0);
    RecordPlain(state, gRuns, "upload plain", seconds,
                file.GetLength() != kTotal ? "plain upload: " + std::to_string(file.GetLength()) + " bytes arrived"
                                           : std::string());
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
    const double seconds = Since(t0);
    RecordPopup(state, gRuns, *gProbe, "download popup", seconds,
                !ok || msg.GetStatus() != 'D' || received != kTotal
                    ? "download through the manager: " + Outcome(e, ok, received)
                    : std::string());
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
    const double seconds = Since(t0);
    RecordPlain(state, gRuns, "download plain", seconds,
                received != kTotal ? "plain download: the unit received " + std::to_string(received) + " bytes"
                                   : std::string());
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * kTotal);
}

// ---- "Save to PC" of many small files ----

savebench::Runs gSaves;

// A fake unit attached to a hub as the program starts it, holding a disk folder "Kit" and a
// MIDI folder of the files to save; the hub hands out the save's destination.
struct SaveRig {
  static inline std::string sDestination;
  static inline int sFailures = 0;
  ScopedFakeHost ui;
  QWidget mainWindow;
  velmo::FakeUsbTransport transport;
  fakew26::FakeW26Unit unit;
  std::unique_ptr<CHub> hub;
  w26::CW26Device* device = nullptr;
  w26::CExtFolder* kit = nullptr;
  CNode* midi = nullptr;

  static uint32_t Callback(e_VelmoAppCallBackMsg code, void* arg, void*) {
    switch (code) {
      case eCBLoadPlugins:
        static_cast<SPluginEntry*>(arg)[eDevW26] = SPluginEntry{&Init, &NewDevice, &EnumerateDevices};
        return 0;
      case eCBGetSaveDestination: static_cast<SaveToData*>(arg)->mpPath = new std::string(sDestination); return 0;
      case eCBEnsureFolder: {
        std::error_code ec;
        const auto* path = static_cast<std::string*>(arg);
        return std::filesystem::is_directory(*path, ec) || std::filesystem::create_directory(*path, ec) ? 1 : 0;
      }
      case eCBTransferFailed: ++sFailures; return 0;
      case eCBIsEscapePressed: {
        // As the program polls Esc: the event loop runs at most every 30 ms.
        static auto last = std::chrono::steady_clock::time_point();
        const auto now = std::chrono::steady_clock::now();
        if (now - last >= std::chrono::milliseconds(30)) {
          QCoreApplication::processEvents(QEventLoop::ExcludeSocketNotifiers | QEventLoop::X11ExcludeTimers);
          last = now;
        }
        return 0;
      }
      default: return 0;
    }
  }
  SaveRig() {
    velmo::Profile::App().Clear();
    velmo::SetUsbTransport(&transport);
    w26::USBServices s;
    s.openSimulators = [] { return std::vector<std::shared_ptr<velmo::UsbUnit>>(); };
    s.closeSimulators = [] {};
    s.unitIds = [] { return std::vector<velmo::UsbId>{{0x1234, 0x5678}}; };
    w26::USBManager::Instance().SetServices(s);
    unit.Populate();
    fakew26::DiskFolder folder{"Kit", {}, {}};
    auto& items = unit.mFolders[0x28];
    items.clear();
    for (size_t i = 0; i < savebench::kFiles; ++i) {
      const std::string name = savebench::FileName(i);
      folder.files.emplace_back(name, static_cast<uint32_t>(savebench::kFileBytes));
      const auto bytes = savebench::FileBytes(i);
      unit.mDiskFiles["Kit/" + name] = fakew26::Bytes(bytes.begin(), bytes.end());
      unit.AddItem(0x28, "Song " + std::to_string(i), static_cast<uint32_t>(0x10000 + i)).data =
          fakew26::Bytes(bytes.begin(), bytes.end());
    }
    unit.mDrives.front().root.folders.push_back(folder);
    CHub::newDevID = 0;
    hub = std::make_unique<CHub>(&Callback, this);
    CHub::mpOSConnect->ConnectMainFrame(&mainWindow);
    auto usb = std::make_unique<velmo::FakeUsbUnit>("u1");
    unit.Attach(*usb);
    transport.AddUnit(std::move(usb));
    hub->EnumerateDevices();
    device = dynamic_cast<w26::CW26Device*>(hub->GetChild());
    if (!device) return;
    device->Expand(1);
    for (CNode* n = device->GetChild(); n; n = n->GetSibling())
      if (auto* drive = dynamic_cast<w26::CExtDrive*>(n)) {
        drive->Expand(1);
        for (CNode* f = drive->GetChild(); f; f = f->GetSibling())
          if (f->GetName() == "Kit") kit = dynamic_cast<w26::CExtFolder*>(f);
      }
    if (CNode* memory = device->GetChild()) {
      memory->Expand(1);
      for (CNode* f = memory->GetChild(); f; f = f->GetSibling())
        if (dynamic_cast<w26::CMemMidiFolder*>(f)) midi = f;
      if (midi) midi->Expand(1);
    }
  }
  ~SaveRig() {
    hub.reset();
    w26::USBManager::Instance().SetServices({});
    velmo::SetUsbTransport(nullptr);
  }
  // What the fake unit and the host keep of every exchange would grow without end.
  void Forget() {
    unit.mFrames.clear();
    unit.mAcks.clear();
    ui.host.statusTexts.clear();
    ui.host.progress.clear();
    ui.host.boxes.clear();
  }
  // Runs one save; false when a file was reported failed.
  bool Run(const std::string& dest, const std::function<void()>& save) {
    Forget();
    sDestination = dest;
    sFailures = 0;
    if (CHub::mpOSConnect) {
      CHub::mpOSConnect->SetOverwriteFlag();
      CHub::mpOSConnect->ClearTransferState();
    }
    save();
    return sFailures == 0;
  }
};

std::unique_ptr<SaveRig> gSaveRig;

SaveRig* Rig(benchmark::State& state) {
  if (!gSaveRig) gSaveRig = std::make_unique<SaveRig>();
  if (!gSaveRig->kit || !gSaveRig->midi) {
    state.SkipWithError("the fake unit did not come up");
    gSaves.Fail("w26", "the fake unit did not come up");
    return nullptr;
  }
  return gSaveRig.get();
}

void BM_SaveDiskFiles(benchmark::State& state) {
  SaveRig* rig = Rig(state);
  if (!rig) return;
  savebench::Round(state, gSaves, *gProbe, "w26 disk files", gEnv->dir.path().toStdString(),
                   [rig](const std::string& dest) {
                     return rig->Run(dest, [rig] {
                       rig->kit->SetSelected(1);
                       rig->kit->OnMenuCommand(2);  // "Save to PC ..."
                       rig->kit->SetSelected(0);
                     });
                   });
}

void BM_SaveMemoryItems(benchmark::State& state) {
  SaveRig* rig = Rig(state);
  if (!rig) return;
  savebench::Round(state, gSaves, *gProbe, "w26 memory items", gEnv->dir.path().toStdString(),
                   [rig](const std::string& dest) {
                     return rig->Run(dest, [rig, dest] {
                       // As the folder's "Save to PC ..." does with the destination chosen.
                       std::string path = dest;
                       SaveToData data;
                       data.mpPath = &path;
                       rig->midi->SaveNodeAndChildrenTo(&data, 0);
                     });
                   });
}

}  // namespace

int main(int argc, char** argv) {
  // Settings and scratch files of a throw-away user, removed at the end: the user's own stay untouched.
  velmo::test::ScratchHome home("velmo-bench");
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  RegisterInterleaved(9, {{"BM_UploadPlain", &BM_UploadPlain},
                          {"BM_UploadPopup", &BM_UploadPopup},
                          {"BM_DownloadPlain", &BM_DownloadPlain},
                          {"BM_DownloadPopup", &BM_DownloadPopup}});
  RegisterInterleaved(9, {{"BM_SaveDiskFiles", &BM_SaveDiskFiles}, {"BM_SaveMemoryItems", &BM_SaveMemoryItems}});
  {
    PopupProbe probe;
    Env env;
    gEnv = &env;
    gProbe = &probe;
    benchmark::RunSpecifiedBenchmarks();
    gSaveRig.reset();
    gEnv = nullptr;
    gProbe = nullptr;
  }
  std::fputs(gRuns.Summary(kTotal, QGuiApplication::platformName().toStdString()).c_str(), stdout);
  gSaves.Print();
  benchmark::Shutdown();
  if (gSaves.Failed()) return 1;
  return gBenchFailures.ExitStatus();
}
