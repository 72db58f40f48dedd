// How a newer-family unit's listings grow with their size, against the fake W26 unit on the
// in-process USB back-end: a disk folder listed afresh, the MIDI folder listed afresh (no
// request per item), the samples folder listed afresh (one request per item, for its
// settings), and the MIDI folder read again with its items in the same and in reversed order.
// Sizes 1,000, 10,000 and the protocol's cap; each is measured in several runs, and the growth
// from 10,000 to the cap is printed run by run, as its median and spread (1 = linear).
//
//   build/bench/w26_listing_bench
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QWidget>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "ScratchHome.h"
#include "disks/CExtDrive.h"
#include "model/CMemMidiFolder.h"
#include "model/CMemSmpFolder.h"
#include "model/CW26Device.h"
#include "FakeHost.h"
#include "FakeW26Unit.h"
#include "BenchFailures.h"
#include "GrowthReporter.h"
#include "protocol/USBManager.h"
#include "framework/CHub.h"
#include "framework/COSConnect.h"
#include "platform/Profile.h"
#include "platform/UsbTransport.h"

extern "C" int Init();
extern "C" CBaseDevice* NewDevice();
extern "C" void EnumerateDevices(CNode* parent);

namespace {

constexpr long kDiskCap = 16383;     // the disk protocol counts in 14 bits
constexpr long kMemoryCap = 0xFFFF;  // item lists are capped here

// One fake unit attached to a hub, as the program starts it.
struct Rig {
  ScopedFakeHost ui;
  QWidget mainWindow;
  velmo::FakeUsbTransport transport;
  fakew26::FakeW26Unit unit;
  std::unique_ptr<CHub> hub;
  w26::CW26Device* device = nullptr;

  static uint32_t Callback(e_VelmoAppCallBackMsg code, void* arg, void*) {
    if (code == eCBLoadPlugins)
      static_cast<SPluginEntry*>(arg)[eDevW26] = SPluginEntry{&Init, &NewDevice, &EnumerateDevices};
    return 0;
  }
  Rig() {
    velmo::Profile::App().Clear();
    velmo::SetUsbTransport(&transport);
    w26::USBServices s;
    s.openSimulators = [] { return std::vector<std::shared_ptr<velmo::UsbUnit>>(); };
    s.closeSimulators = [] {};
    s.unitIds = [] { return std::vector<velmo::UsbId>{{0x1234, 0x5678}}; };
    w26::USBManager::Instance().SetServices(s);
    unit.Populate();
    CHub::newDevID = 0;
    hub = std::make_unique<CHub>(&Callback, this);
    CHub::mpOSConnect->ConnectMainFrame(&mainWindow);
    auto usb = std::make_unique<velmo::FakeUsbUnit>("u1");
    unit.Attach(*usb);
    transport.AddUnit(std::move(usb));
    hub->EnumerateDevices();
    device = dynamic_cast<w26::CW26Device*>(hub->GetChild());
    if (!device) {
      std::fprintf(stderr, "the fake unit did not start\n");
      std::exit(1);
    }
  }
  ~Rig() {
    hub.reset();
    w26::USBManager::Instance().SetServices({});
    velmo::SetUsbTransport(nullptr);
  }
  template <class T>
  T* Find(CNode* parent) {
    for (CNode* n = parent ? parent->GetChild() : nullptr; n; n = n->GetSibling())
      if (auto* t = dynamic_cast<T*>(n)) return t;
    return nullptr;
  }
  // What the fake unit and the host keep of every exchange would grow without end.
  void Forget() {
    unit.mFrames.clear();
    ui.host.statusTexts.clear();
    ui.host.progress.clear();
  }
};

// Removes a node's children one by one from the front (each removal is constant time).
void DropChildren(CNode* node) {
  while (CNode* c = node->GetChild()) c->CNode::Delete(0);
}

// A listing that does not show every item failed: its time measured nothing.
void CheckListed(benchmark::State& state, const char* what, CNode* node, size_t want) {
  size_t n = 0;
  for (CNode* c = node->GetChild(); c; c = c->GetSibling()) ++n;
  if (n != want)
    gBenchFailures.Fail(state,
                        std::string(what) + ": " + std::to_string(n) + " of " + std::to_string(want) + " listed");
}

void BM_W26DiskListing(benchmark::State& state) {
  const long n = state.range(0);
  Rig rig;
  rig.device->Expand(1);
  auto* drive = rig.Find<w26::CExtDrive>(rig.device);
  if (!drive) return gBenchFailures.Fail(state, "disk listing: no drive");
  auto& root = rig.unit.mDrives.front().root;
  root.folders.clear();
  root.files.clear();
  for (long i = 0; i < n; ++i) root.files.emplace_back("F" + std::to_string(100000 + i) + ".WAV", 1024);
  for (auto _ : state) {
    state.PauseTiming();
    DropChildren(drive);
    rig.Forget();
    state.ResumeTiming();
    drive->Expand(1);
  }
  CheckListed(state, "disk listing", drive, static_cast<size_t>(n));
  state.counters["items"] = static_cast<double>(n);
}

void BM_W26SampleListing(benchmark::State& state) {
  const long n = state.range(0);
  Rig rig;
  auto& items = rig.unit.mFolders[0x1C];
  items.clear();
  for (long i = 0; i < n; ++i)
    rig.unit.AddItem(0x1C, "Sample " + std::to_string(i), static_cast<uint32_t>(0x10000 + i));
  rig.device->Expand(1);
  CNode* memory = rig.device->GetChild();
  if (!memory) return gBenchFailures.Fail(state, "sample listing: no memory");
  memory->Expand(1);
  auto* folder = rig.Find<w26::CMemSmpFolder>(memory);
  if (!folder) return gBenchFailures.Fail(state, "sample listing: no samples folder");
  for (auto _ : state) {
    state.PauseTiming();
    DropChildren(folder);
    rig.Forget();
    state.ResumeTiming();
    folder->UpdateChildren(0);
  }
  CheckListed(state, "sample listing", folder, static_cast<size_t>(n));
}

w26::CMemMidiFolder* MidiFolder(Rig& rig, long n) {
  auto& items = rig.unit.mFolders[0x28];
  items.clear();
  for (long i = 0; i < n; ++i) rig.unit.AddItem(0x28, "Song " + std::to_string(i), static_cast<uint32_t>(0x10000 + i));
  rig.device->Expand(1);
  CNode* memory = rig.device->GetChild();
  if (!memory) return nullptr;
  memory->Expand(1);
  return rig.Find<w26::CMemMidiFolder>(memory);
}

void BM_W26MemoryListing(benchmark::State& state) {
  const long n = state.range(0);
  Rig rig;
  auto* folder = MidiFolder(rig, n);
  if (!folder) return gBenchFailures.Fail(state, "MIDI listing: no MIDI folder");
  for (auto _ : state) {
    state.PauseTiming();
    DropChildren(folder);
    rig.Forget();
    state.ResumeTiming();
    folder->UpdateChildren(0);
  }
  CheckListed(state, "MIDI listing", folder, static_cast<size_t>(n));
}

// Reads the folder again, the unit listing its items in the same order (reversed: false) or
// in the reversed order each time.
void ReRead(benchmark::State& state, bool reversed) {
  const long n = state.range(0);
  Rig rig;
  auto* folder = MidiFolder(rig, n);
  if (!folder) return gBenchFailures.Fail(state, "MIDI listing: no MIDI folder");
  folder->UpdateChildren(0);
  for (auto _ : state) {
    state.PauseTiming();
    if (reversed) std::reverse(rig.unit.mFolders[0x28].begin(), rig.unit.mFolders[0x28].end());
    rig.Forget();
    state.ResumeTiming();
    folder->UpdateChildren(0);
  }
  CheckListed(state, "MIDI re-read", folder, static_cast<size_t>(n));
}
void BM_W26MemoryReRead(benchmark::State& state) { ReRead(state, false); }
void BM_W26MemoryReReadReversed(benchmark::State& state) { ReRead(state, true); }

// Two iterations a run, seven runs a size: the growth is paired run by run.
#define VELMO_LISTING(fn, cap) \
  BENCHMARK(fn)->Arg(1000)->Arg(10000)->Arg(cap)->Unit(benchmark::kMillisecond)->Iterations(2)->Repetitions(7)
VELMO_LISTING(BM_W26DiskListing, kDiskCap);
VELMO_LISTING(BM_W26MemoryListing, kMemoryCap);
VELMO_LISTING(BM_W26SampleListing, kMemoryCap);
VELMO_LISTING(BM_W26MemoryReRead, kMemoryCap);
VELMO_LISTING(BM_W26MemoryReReadReversed, kMemoryCap);

}  // namespace

int main(int argc, char** argv) {
  // Settings and scratch files of a throw-away user, removed at the end: the user's own stay untouched.
  velmo::test::ScratchHome home("velmo-bench");
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  GrowthReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.PrintGrowth("BM_W26DiskListing", 10000, kDiskCap);
  reporter.PrintGrowth("BM_W26MemoryListing", 10000, kMemoryCap);
  reporter.PrintGrowth("BM_W26SampleListing", 10000, kMemoryCap);
  reporter.PrintGrowth("BM_W26MemoryReRead", 10000, kMemoryCap);
  reporter.PrintGrowth("BM_W26MemoryReReadReversed", 10000, kMemoryCap);
  reporter.PrintRatio("re-read reversed / same order", "BM_W26MemoryReReadReversed/" + std::to_string(kMemoryCap),
                      "BM_W26MemoryReRead/" + std::to_string(kMemoryCap));
  benchmark::Shutdown();
  return gBenchFailures.ExitStatus();
}
