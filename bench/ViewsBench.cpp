// Timing of the browser views on a large folder: rebuilding the tree and listing a folder of
// 10,000 items (four data columns each, tag pictures on).
#include <benchmark/benchmark.h>

#include <QAbstractItemView>
#include <QApplication>
#include <cstdlib>
#include <memory>
#include <string>

#include "ScratchHome.h"
#include "framework/CHub.h"
#include "app/CHubListView.h"
#include "framework/CNode.h"
#include "app/CVelmoTreeView.h"
#include "GrowthReporter.h"

namespace {

struct BenchNode : CNode {
  BenchNode(std::string name, uint32_t caps, int key) : key(key) {
    SetName(std::move(name));
    SetCapabilityBits(caps);
  }
  int key;
  CNode* device = nullptr;
  std::string GetDataHeaders(unsigned short c) override {
    static const char* h[] = {"Length", "Rate", "Pitch", "Bits"};
    return c < 4 ? h[c] : "";
  }
  std::string GetDataString(unsigned short c) override {
    switch (c) {
      case 0: return std::to_string(1000 + key * 7);
      case 1: return "44100";
      case 2: return "C3";
      case 3: return "16";
      default: return "";
    }
  }
  int32_t QSCompareNodes(CNode* other) override { return key - static_cast<BenchNode*>(other)->key; }
  CNode* GetDeviceNode() override { return device; }
};

struct Views {
  std::unique_ptr<CHub> hub;
  std::unique_ptr<CVelmoTreeView> tree;
  std::unique_ptr<CHubListView> list;
  BenchNode* device = nullptr;
  BenchNode* folder = nullptr;

  static uint32_t Callback(e_VelmoAppCallBackMsg code, void* arg, void* ctx) {
    auto* v = static_cast<Views*>(ctx);
    if (!v->tree) return 0;
    if (code == eCBNodeDeleted) v->tree->RemoveNode(static_cast<CNode*>(arg));
    return 0;
  }

  // hub -> device -> memory -> samples folder with `items` leaves (and `folders` sub-folders).
  Views(int items, int folders) {
    hub = std::make_unique<CHub>(&Views::Callback, this);
    hub->SetFolderOpen(1);
    device = new BenchNode("Sampler", CNode::kCapExpand, 0);
    device->device = device;
    hub->AddChild(device);
    device->SetFolderOpen(1);
    auto* mem = new BenchNode("Memory", CNode::kCapExpand, 0);
    mem->device = device;
    device->AddChild(mem);
    mem->SetFolderOpen(1);
    folder = new BenchNode("Samples", CNode::kCapExpand | CNode::kCapShowTagModifiedIcons, 0);
    folder->device = device;
    mem->AddChild(folder);
    folder->SetFolderOpen(1);
    folder->SetQuickSortMode(0);
    const uint32_t itemCaps = CNode::kCapRename | CNode::kCapDelete | CNode::kCapAudition;
    for (int i = 0; i < items; ++i) {
      auto* n = new BenchNode("Sample " + std::to_string((i * 7919) % items), itemCaps, (i * 7919) % items);
      n->device = device;
      folder->AddChild(n);
    }
    for (int i = 0; i < folders; ++i) {
      auto* n = new BenchNode("Folder " + std::to_string(i), CNode::kCapExpand, i);
      n->device = device;
      folder->AddChild(n);
    }
    tree = std::make_unique<CVelmoTreeView>();
    list = std::make_unique<CHubListView>();
    tree->SetListView(list.get());
    list->SetTreeView(tree.get());
    list->InitList();
    list->SetViewStyle(CHubListView::eStyleDetails);
    tree->resize(300, 600);
    list->resize(700, 600);
    tree->AttachHub(hub.get());
  }
  ~Views() {
    tree->DetachHub();
    hub.reset();
  }
};

// The idle rebuild with a folder of 10,000 items below a device (items are walked, not shown).
void BM_RebuildTree(benchmark::State& state) {
  Views v(static_cast<int>(state.range(0)), 0);
  v.device->SetActiveNode(1);
  for (auto _ : state) v.tree->RebuildTree();
}
BENCHMARK(BM_RebuildTree)->Arg(10000)->Unit(benchmark::kMillisecond);

// The same with 10,000 and 100,000 folders, each of which becomes a tree item.
void BM_RebuildTreeFolders(benchmark::State& state) {
  Views v(0, static_cast<int>(state.range(0)));
  v.device->SetActiveNode(1);
  for (auto _ : state) v.tree->RebuildTree();
}
BENCHMARK(BM_RebuildTreeFolders)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

// Listing the folder: rows, icons, four data columns with their widths, tag pictures, sorted.
void BM_FillList(benchmark::State& state) {
  Views v(static_cast<int>(state.range(0)), 0);
  for (auto _ : state) {
    v.list->ShowNode(v.device);  // another node first, so each pass lists the folder afresh
    v.list->ShowNode(v.folder);
  }
  state.counters["rows"] = v.list->RowCount();
}
BENCHMARK(BM_FillList)->Arg(10000)->Unit(benchmark::kMillisecond);

// Listing the folder in the large-icon style, including the view's layout of the icons.
void BM_FillListLargeIcons(benchmark::State& state) {
  Views v(static_cast<int>(state.range(0)), 0);
  v.list->SetViewStyle(CHubListView::eStyleLargeIcons);
  v.list->show();
  for (auto _ : state) {
    v.list->ShowNode(v.device);
    v.list->ShowNode(v.folder);
    v.list->CurrentPane()->doItemsLayout();
  }
}
BENCHMARK(BM_FillListLargeIcons)->Arg(10000)->Unit(benchmark::kMillisecond);

// What one idle pass costs when the folder is the active node: rebuild plus listing.
void BM_RebuildWithActiveFolder(benchmark::State& state) {
  Views v(static_cast<int>(state.range(0)), 0);
  v.tree->SelectNode(v.folder);
  for (auto _ : state) {
    v.list->ShowNode(v.device);
    v.tree->RebuildTree();
  }
}
BENCHMARK(BM_RebuildWithActiveFolder)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  // Settings and scratch files of a throw-away user, removed at the end: the user's own stay untouched.
  velmo::test::ScratchHome home("velmo-bench");
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  GrowthReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.PrintGrowth("BM_RebuildTreeFolders", 10000, 100000);
  benchmark::Shutdown();
  return 0;
}
