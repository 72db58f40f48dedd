// 64 MiB each way (a sample file the unit takes) through the K34 USB manager (by way of the
// device's link, as the program sends transfers) over the in-process fake back-end, and the same bytes moved by a plain
// loop through the same fake (same transfers, same file API) as the baseline. Prints MB/s of each and the manager's
// ratio to the baseline, run by run (min / median / max). The manager's transfers run with a main window on screen and
// the busy popup up and painting over it, as in the program; plain and popup runs take turns; the popup's paints per
// transfer are printed too. A transfer that fails is named and the program exits non-zero. Offscreen unless
// QT_QPA_PLATFORM says otherwise (under Xvfb: QT_QPA_PLATFORM=xcb).
//
// Then "Save to PC ..." of 1,000 files of 16 KiB against a plain write of the same bytes (see
// SaveBench.h), from the fake K34 unit on a hub: a disk folder's files, and the samples of the
// unit's memory.
//
//   build/bench/k34transfer_bench
//   build/bench/k34transfer_bench --benchmark_filter=Save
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
#include <map>
#include <memory>
#include <string>

#include "disks/CExtDrive.h"
#include "disks/CExtFolder.h"
#include "framework/CFile.h"
#include "framework/CHub.h"
#include "model/CK34Device.h"
#include "model/CMemRootNode.h"
#include "model/CMemSmpFolder.h"
#include "framework/COSConnect.h"
#include "protocol/CUSBConnect.h"
#include "framework/CVelmoException.h"
#include "framework/CVelmoMsg.h"
#include "framework/CHub.h"
#include "framework/COSConnect.h"
#include "FakeHost.h"
#include "FakeK34Unit.h"
#include "protocol/USBManager.h"
#include "platform/UsbTransport.h"

namespace {

constexpr uint32_t kTotal = 64u << 20;
constexpr uint32_t kChunk = 16384;
using Bytes = std::vector<uint8_t>;

Bytes BE32(uint32_t v) {
  Bytes b(4);
  k34::USBManager::PutBE32(b.data(), v);
  return b;
}

// The unit's side of an item sent to the computer: a length word and a chunk, the next pair
// after each acknowledgement, a length of 0 at the end.
void ServeUpload(velmo::FakeUsbUnit& usb, const Bytes& item) {
  auto offset = std::make_shared<uint32_t>(0);
  usb.SetWriteHandler([&item, offset](velmo::FakeUsbUnit& u, const uint8_t* d, size_t n) {
    u.mWrites.clear();
    if (n == 3 && d[0] == 0x21) {
      *offset = 0;
    } else if (n == 1 && d[0] == 0x00) {
      *offset += kChunk;
    } else {
      return;
    }
    if (*offset >= item.size()) {
      u.PushRead(BE32(0));
      return;
    }
    u.PushRead(BE32(kChunk));
    u.PushRead(Bytes(item.begin() + *offset, item.begin() + *offset + kChunk));
  });
}

// The unit's side of a file sent to it: requests of one chunk, the next one after the chunk's
// bytes and its acknowledgement, then the end byte.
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
        return;
      }
      st->want = kChunk;
      st->ack = false;
      Bytes req = BE32(st->offset);
      const Bytes len = BE32(kChunk);
      req.insert(req.end(), len.begin(), len.end());
      u.PushRead(req);
    };
    if (!st->active) {
      if (n < 6 || d[0] != 0x20) return;
      st->active = true;
      st->offset = 0;
      ask();
      return;
    }
    if (st->ack) {
      st->offset += kChunk;
      ask();
      return;
    }
    *received += n;
    st->want -= static_cast<uint32_t>(std::min<size_t>(n, st->want));
    if (st->want == 0) st->ack = true;
  });
}

struct Env {
  QTemporaryDir dir;
  Bytes item;
  velmo::FakeUsbUnit usb{"bench"};
  std::unique_ptr<k34::CK34Device> device = std::make_unique<k34::CK34Device>(1);
  std::string source;

  Env() : item(kTotal) {
    for (uint32_t i = 0; i < kTotal; ++i) item[i] = static_cast<uint8_t>(i * 2654435761u >> 24);
    PutWavHeader(item);
    device->GetUSBConnect()->SetUnit(&usb);
    source = dir.path().toStdString() + "/source.wav";
    CFile f;
    f.Open(source, CFile::modeCreate | CFile::modeWrite);
    f.Write(item.data(), kTotal);
  }
};

Env* gEnv = nullptr;
PopupProbe* gProbe = nullptr;
TransferRuns gRuns;

// Sends the message through the device as the program does; the failure the transfer threw, or
// an empty text.
std::string Send(Env& e, CVelmoMsg& msg) {
  if (CHub::mpOSConnect) CHub::mpOSConnect->ClearTransferState();
  try {
    e.device->SendIOMessage(&msg, 0);
  } catch (const CVelmoException& x) {
    return x.GetErrorText();
  }
  return {};
}

// What a failed transfer ended with: the exception or the reply status, the reason the program
// noted for the user, and the bytes that went.
std::string Outcome(const CVelmoMsg& msg, const std::string& error, uint64_t bytes) {
  std::string text =
      error.empty() ? std::string("status '") + char(msg.GetStatus() ? msg.GetStatus() : '0') + "'" : error;
  const std::string reason = CHub::mpOSConnect ? CHub::mpOSConnect->TakeTransferError() : std::string();
  if (!reason.empty()) text += " (" + reason + ")";
  return text + ", " + std::to_string(bytes) + " of " + std::to_string(kTotal) + " bytes";
}

double Since(std::chrono::steady_clock::time_point t0) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

void BM_UploadPopup(benchmark::State& state) {
  Env& e = *gEnv;
  const std::string dest = e.dir.path().toStdString() + "/up.wav";
  for (auto _ : state) {
    ServeUpload(e.usb, e.item);
    CFile file;
    file.Open(dest, CFile::modeCreate | CFile::modeReadWrite);
    CVelmoMsg msg(e.device.get(), 80, 0);
    msg.SetKind(5);
    msg.SetItemHandle(1);
    msg.SetDataLen(kTotal);
    msg.SetReply(reinterpret_cast<unsigned char*>(&file));
    gProbe->Begin();
    const auto t0 = std::chrono::steady_clock::now();
    const std::string error = Send(e, msg);
    const double seconds = Since(t0);
    RecordPopup(state, gRuns, *gProbe, "upload popup", seconds,
                !error.empty() || msg.GetStatus() != 'D' || file.GetLength() != kTotal
                    ? "upload through the manager: " + Outcome(msg, error, file.GetLength())
                    : std::string());
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * kTotal);
}

void BM_UploadPlain(benchmark::State& state) {
  Env& e = *gEnv;
  velmo::FakeUsbUnit& u = e.usb;
  const std::string dest = e.dir.path().toStdString() + "/plain.wav";
  Bytes chunk(kChunk);
  for (auto _ : state) {
    ServeUpload(u, e.item);
    CFile file;
    file.Open(dest, CFile::modeCreate | CFile::modeReadWrite);
    const auto t0 = std::chrono::steady_clock::now();
    const uint8_t request[3] = {0x21, 0, 1};
    u.Write(request, 3, 1000);
    for (;;) {
      uint8_t w[4];
      u.Read(w, 4, 5000);
      const uint32_t len = k34::USBManager::GetBE32(w);
      if (len == 0) break;
      u.Read(chunk.data(), len, 5000);
      file.Write(chunk.data(), len);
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
    ServeDownload(e.usb, &received);
    std::string path = e.source;
    VelmoDownloadData rec{&path, 0, nullptr, 0, 0};
    CVelmoMsg msg(e.device.get(), 80, 0);
    msg.SetKind(13);
    msg.SetReply(reinterpret_cast<unsigned char*>(&rec));
    gProbe->Begin();
    const auto t0 = std::chrono::steady_clock::now();
    const std::string error = Send(e, msg);
    const double seconds = Since(t0);
    RecordPopup(state, gRuns, *gProbe, "download popup", seconds,
                !error.empty() || msg.GetStatus() != 'D' || received != kTotal
                    ? "download through the manager: " + Outcome(msg, error, received)
                    : std::string());
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * kTotal);
}

void BM_DownloadPlain(benchmark::State& state) {
  Env& e = *gEnv;
  velmo::FakeUsbUnit& u = e.usb;
  uint64_t received = 0;
  Bytes piece(4096);
  for (auto _ : state) {
    received = 0;
    ServeDownload(u, &received);
    CFile file;
    file.Open(e.source, CFile::modeRead);
    const auto t0 = std::chrono::steady_clock::now();
    Bytes header = BE32(kTotal);
    header.insert(header.begin(), 0x20);
    for (char c : std::string("source.wav")) header.push_back(static_cast<uint8_t>(c));
    header.push_back(0);
    u.Write(header.data(), header.size(), 1000);
    for (;;) {
      uint8_t r[8];
      const velmo::UsbResult got = u.Read(r, 8, 5000);
      if (got.bytes < 8) break;
      const uint32_t off = k34::USBManager::GetBE32(r), len = k34::USBManager::GetBE32(r + 4);
      file.Seek(off, CFile::begin);
      for (uint32_t sent = 0; sent < len;) {
        const uint32_t n = std::min<uint32_t>(4096, len - sent);
        file.Read(piece.data(), n);
        u.Write(piece.data(), n, 1000);
        sent += n;
      }
      const uint8_t ack = 0;
      u.Write(&ack, 1, 1000);
    }
    const double seconds = Since(t0);
    RecordPlain(state, gRuns, "download plain", seconds,
                received != kTotal ? "plain download: the unit received " + std::to_string(received) + " bytes"
                                   : std::string());
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * kTotal);
}

// ---- "Save to PC" of many small files ----

savebench::Runs gSaves;

// The fake unit on a hub, holding a disk folder "Kit" and the samples to save; the hub hands
// out the save's destination.
struct SaveRig {
  static inline std::string sDestination;
  static inline int sFailures = 0;
  FakeHost host{FakeHost::kNoWatcher};
  QWidget window;
  velmo::FakeUsbUnit usb{"k34-save"};
  velmo::test::FakeK34Unit unit;
  std::unique_ptr<CHub> hub;
  k34::CK34Device* dev = nullptr;
  k34::CExtFolder* kit = nullptr;
  CNode* samples = nullptr;

  static uint32_t Callback(e_VelmoAppCallBackMsg code, void* arg, void*) {
    switch (code) {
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
    COSConnect::SetHost(&host);
    CHub::newDevID = 0;
    hub = std::make_unique<CHub>(&Callback, nullptr);
    CHub::mpOSConnect->ConnectMainFrame(&window);
    velmo::test::FakeK34Unit::Drive drive;
    drive.handle = 300;
    drive.type = 5;
    drive.number = 1;
    drive.name = "HD";
    drive.tree = true;
    velmo::test::FakeK34Unit::DiskFolder folder{"Kit"};
    for (size_t i = 0; i < savebench::kFiles; ++i) {
      const auto bytes = savebench::FileBytes(i);
      folder.files.push_back({savebench::FileName(i), static_cast<uint32_t>(bytes.size()), Bytes(bytes)});
      unit.mSamples.push_back("Sample " + std::to_string(i));
      unit.mItems[{0x21, static_cast<uint16_t>(i)}] = Bytes(bytes);
    }
    drive.top.folders.push_back(folder);
    unit.mDrives.push_back(drive);
    unit.Attach(usb);
    dev = new k34::CK34Device(1);
    hub->AddChild(dev);
    dev->GetUSBConnect()->SetUnit(&usb);
    dev->Expand(1);
    k34::OlderDriveEntry e;
    e.handle = 300;
    e.type = 5;
    e.format = 1;
    e.number = 1;
    e.writable = 1;
    e.name = "HD";
    auto* hd = new k34::CExtDrive(dev, e);
    dev->AddChild(hd);
    hd->Expand(1);
    for (CNode* n = hd->GetChild(); n; n = n->GetSibling())
      if (n->GetName() == "Kit") kit = dynamic_cast<k34::CExtFolder*>(n);
    if (kit) kit->Expand(1);
    if (auto* root = dynamic_cast<k34::CMemRootNode*>(dev->GetChild())) {
      root->Expand(1);
      samples = CNode::FindFirstNode(eNodeSamplesFolder, root->GetChild());
      if (samples) samples->Expand(1);
    }
  }
  ~SaveRig() {
    hub.reset();
    COSConnect::SetHost(nullptr);
  }
  bool Run(const std::string& dest, const std::function<void()>& save) {
    unit.ClearRecord();
    host.statusTexts.clear();
    host.boxes.clear();
    sDestination = dest;
    sFailures = 0;
    CHub::mpOSConnect->SetOverwriteFlag();
    CHub::mpOSConnect->ClearTransferState();
    save();
    return sFailures == 0;
  }
};

std::unique_ptr<SaveRig> gSaveRig;

SaveRig* Rig(benchmark::State& state) {
  if (!gSaveRig) gSaveRig = std::make_unique<SaveRig>();
  if (!gSaveRig->kit || !gSaveRig->samples) {
    state.SkipWithError("the fake unit did not come up");
    gSaves.Fail("k34", "the fake unit did not come up");
    return nullptr;
  }
  return gSaveRig.get();
}

void BM_SaveDiskFiles(benchmark::State& state) {
  SaveRig* rig = Rig(state);
  if (!rig) return;
  savebench::Round(state, gSaves, *gProbe, "k34 disk files", gEnv->dir.path().toStdString(),
                   [rig](const std::string& dest) {
                     return rig->Run(dest, [rig] {
                       rig->kit->SetSelected(1);
                       rig->kit->OnMenuCommand(k34::CExtNode::kMenuSaveToPC);
                       rig->kit->SetSelected(0);
                     });
                   });
}

void BM_SaveMemoryItems(benchmark::State& state) {
  SaveRig* rig = Rig(state);
  if (!rig) return;
  savebench::Round(state, gSaves, *gProbe, "k34 memory items", gEnv->dir.path().toStdString(),
                   [rig](const std::string& dest) {
                     return rig->Run(dest, [rig, dest] {
                       // As the folder's "Save to PC ..." does with the destination chosen.
                       std::string path = dest;
                       SaveToData data;
                       data.mpPath = &path;
                       rig->samples->SaveNodeAndChildrenTo(&data, 0);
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
