// How an older-family unit's listings grow with their size, against the fake K34 unit: a disk
// folder listed afresh, the samples folder listed afresh and refreshed, at 1,000, 10,000 and the
// protocol's cap, several runs each. Prints, in the same run, each cost's growth from 10,000 to
// the cap, run by run, as its median and spread (1 = linear).
//
//   build/bench/k34_listing_bench
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QWidget>
#include <memory>
#include <string>

#include "ScratchHome.h"
#include "disks/CExtDrive.h"
#include "framework/CHub.h"
#include "model/CK34Device.h"
#include "model/CMemRootNode.h"
#include "model/CFolderNode.h"
#include "model/CMemSmpFolder.h"
#include "framework/COSConnect.h"
#include "protocol/CUSBConnect.h"
#include "FakeK34Unit.h"
#include "BenchFailures.h"
#include "GrowthReporter.h"
#include "platform/UsbTransport.h"
#include "FakeHost.h"

namespace {

constexpr long kDiskCap = 16383;                       // the disk protocol counts in 14 bits
constexpr long kMemoryCap = k34::kMaxFolderItems - 1;  // the largest count a reply can carry

uint32_t Callback(e_VelmoAppCallBackMsg, void*, void*) { return 0; }

struct Rig {
  FakeHost host{FakeHost::kNoWatcher};
  QWidget window;
  velmo::FakeUsbUnit usb{"k34-bench"};
  velmo::test::FakeK34Unit unit;
  std::unique_ptr<CHub> hub;
  k34::CK34Device* dev = nullptr;

  Rig() {
    COSConnect::SetHost(&host);
    CHub::newDevID = 0;
    hub = std::make_unique<CHub>(&Callback, nullptr);
    CHub::mpOSConnect->ConnectMainFrame(&window);
    unit.Attach(usb);
    dev = new k34::CK34Device(1);
    hub->AddChild(dev);
    dev->GetUSBConnect()->SetUnit(&usb);
  }
  ~Rig() {
    hub.reset();
    COSConnect::SetHost(nullptr);
  }
  void Forget() {
    unit.ClearRecord();
    host.statusTexts.clear();
  }
};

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

void BM_K34DiskListing(benchmark::State& state) {
  const long n = state.range(0);
  Rig rig;
  for (long i = 0; i < n; ++i) rig.unit.mFiles.push_back({"F" + std::to_string(100000 + i) + ".WAV", 1024});
  k34::OlderDriveEntry e;
  e.handle = 300;
  e.type = 5;
  e.format = 1;
  e.number = 1;
  e.writable = 1;
  e.name = "HD";
  auto* drive = new k34::CExtDrive(rig.dev, e);
  rig.dev->AddChild(drive);
  for (auto _ : state) {
    state.PauseTiming();
    DropChildren(drive);
    rig.Forget();
    state.ResumeTiming();
    drive->Expand(1);
  }
  CheckListed(state, "disk listing", drive, rig.unit.mFiles.size());
}

// The memory's Samples folder of a unit holding n samples, not yet listed; null when the
// unit's memory did not come up.
k34::CMemSmpFolder* SamplesFolder(Rig& rig, long n) {
  for (long i = 0; i < n; ++i) rig.unit.mSamples.push_back("Sample " + std::to_string(i));
  rig.dev->Expand(1);
  auto* root = dynamic_cast<k34::CMemRootNode*>(rig.dev->GetChild());
  if (!root) return nullptr;
  root->Expand(1);
  return dynamic_cast<k34::CMemSmpFolder*>(CNode::FindFirstNode(eNodeSamplesFolder, root->GetChild()));
}

void BM_K34MemoryListing(benchmark::State& state) {
  Rig rig;
  k34::CMemSmpFolder* samples = SamplesFolder(rig, state.range(0));
  if (!samples) return gBenchFailures.Fail(state, "memory listing: no samples folder");
  for (auto _ : state) {
    state.PauseTiming();
    DropChildren(samples);
    rig.Forget();
    state.ResumeTiming();
    samples->UpdateChildren(0);
  }
  CheckListed(state, "memory listing", samples, rig.unit.mSamples.size());
}

// The folder's "Refresh" of a listed folder: every name read again and matched to its node.
void BM_K34MemoryRefresh(benchmark::State& state) {
  Rig rig;
  k34::CMemSmpFolder* samples = SamplesFolder(rig, state.range(0));
  if (!samples) return gBenchFailures.Fail(state, "memory refresh: no samples folder");
  if (!samples->GetChild()) samples->UpdateChildren(0);
  for (auto _ : state) {
    state.PauseTiming();
    rig.Forget();
    state.ResumeTiming();
    samples->UpdateChildren(0);
  }
  CheckListed(state, "memory refresh", samples, rig.unit.mSamples.size());
}

// Two iterations a run, seven runs a size: the growth is paired run by run.
BENCHMARK(BM_K34DiskListing)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(kDiskCap)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(2)
    ->Repetitions(7);
BENCHMARK(BM_K34MemoryListing)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(kMemoryCap)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(2)
    ->Repetitions(7);
BENCHMARK(BM_K34MemoryRefresh)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(kMemoryCap)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(2)
    ->Repetitions(7);

}  // namespace

int main(int argc, char** argv) {
  // Settings and scratch files of a throw-away user, removed at the end: the user's own stay untouched.
  velmo::test::ScratchHome home("velmo-bench");
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  GrowthReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.PrintGrowth("BM_K34DiskListing", 10000, kDiskCap);
  reporter.PrintGrowth("BM_K34MemoryListing", 10000, kMemoryCap);
  reporter.PrintGrowth("BM_K34MemoryRefresh", 10000, kMemoryCap);
  benchmark::Shutdown();
  return gBenchFailures.ExitStatus();
}
