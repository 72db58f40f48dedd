// Node drags out of the browser as files: names only while hovering, files written once the
// user dropped, unsafe names kept inside the cache, failed uploads never offered.
#include <gtest/gtest.h>

#include <filesystem>

#include "AppTestSupport.h"
#include "framework/CHub.h"
#include "framework/CNode.h"
#include "app/CNodeDataSource.h"
#include "app/CSampleFileWatcher.h"
#include "app/CVelmoTreeViewMimeData.h"
#include "app/MainFrm.h"
#include "TestEnv.h"

using namespace apptest;
namespace fs = std::filesystem;

namespace {

// One line per node, giving its path and then its settings. The type ends up in the file name, so
// Kick with .WAV becomes Kick.WAV. Broken is scripted to fail its upload, and the line with ".."
// makes a node of that very name with evil as its child.
const char* kTree =
    "Memory/\n"
    "Memory/Samples/;caps=0x88\n"
    "Memory/Samples/Kick;type=.WAV;caps=0x8\n"
    "Memory/Samples/../evil;type=.WAV;caps=0x8\n"
    "Memory/Samples/Broken;type=.WAV;caps=0x8;upload=fail\n"
    "Memory/Samples/Drums;caps=0x8\n"
    "Memory/Samples/Drums/Snare;type=.WAV\n";

// Stands in for the question whether the user has dropped, which a test cannot answer with a real
// mouse. The hook is shared by the whole program, so the destructor puts back the one that asks
// the data itself; otherwise a test's answer would leak into the next. The bool has to outlive the
// scope, so each test declares it first.
struct DroppedScope {
  explicit DroppedScope(bool* dropped) {
    // The pointer is captured, not the value, so a test can flip its bool in the middle of a drag
    // and the next request sees the change.
    CNodeDataSource::DroppedHook() = [dropped](const NodeMimeData&) { return *dropped; };
  }
  ~DroppedScope() {
    CNodeDataSource::DroppedHook() = [](const NodeMimeData& d) { return d.Dropped(); };
  }
};

std::vector<std::string> Paths(const QList<QUrl>& urls) {
  std::vector<std::string> out;
  for (const QUrl& u : urls) out.push_back(u.toLocalFile().toStdString());
  return out;
}

// Plays the program that receives the drag. Asking for the list is what makes the data name or
// write its files, and an empty answer comes back as no addresses at all. A filled answer is
// requested twice here, by data() and again by urls().
QList<QUrl> Ask(NodeMimeData& data) { return data.data("text/uri-list").isEmpty() ? QList<QUrl>{} : data.urls(); }

}  // namespace

TEST(DragOut, NamesWhileHoveringFilesOnceDropped) {
  auto frame = MakeFrame(kTree);
  IFakeDevice* fake = Fake();
  const std::string cache = frame->UploadCacheDir();
  CNode* kick = fake->Find(0, "Memory/Samples/Kick");
  CNode* broken = fake->Find(0, "Memory/Samples/Broken");
  bool dropped = false;
  DroppedScope scope(&dropped);
  NodeMimeData data({kick, broken}, true, frame->TreeView());

  // Broken is still named here, since no upload has been tried yet and its failure cannot be
  // known.
  EXPECT_EQ(Paths(Ask(data)), (std::vector<std::string>{cache + "/Kick.WAV", cache + "/Broken.WAV"}));
  EXPECT_FALSE(fs::exists(cache + "/Kick.WAV")) << "nothing is written while the drag hovers";
  EXPECT_EQ(Count(fake->Log(), "Upload"), 0);

  // The same data object carries on, as in one drag that goes from hovering to dropped.
  dropped = true;
  EXPECT_EQ(Paths(Ask(data)), std::vector<std::string>{cache + "/Kick.WAV"}) << "a failed upload is not offered";
  EXPECT_EQ(velmo::test::ReadFile(cache + "/Kick.WAV"), "data of Fake 0/Memory/Samples/Kick");
  EXPECT_FALSE(fs::exists(cache + "/Broken.WAV")) << "and leaves no partial file";
  // A further request after the files were written has to be answered without asking the unit
  // again, so the log still holds one upload of Kick.
  Ask(data);
  EXPECT_EQ(Count(fake->Log(), "Upload Fake 0/Memory/Samples/Kick"), 1) << "written once per drag";
}

// The other program gets the files that were written; the one the unit did not give is named
// in the summary of failed transfers, as a save to the computer names it.
TEST(DragOut, AFileThatWasNotWrittenIsTold) {
  auto frame = MakeFrame(kTree);
  IFakeDevice* fake = Fake();
  PromptRecorder prompts;
  const std::string cache = frame->UploadCacheDir();
  // Dropped from the start, so the very first request writes the files with no hovering before it.
  bool dropped = true;
  DroppedScope scope(&dropped);
  NodeMimeData data({fake->Find(0, "Memory/Samples/Kick"), fake->Find(0, "Memory/Samples/Broken")}, true,
                    frame->TreeView());
  EXPECT_EQ(Paths(Ask(data)), std::vector<std::string>{cache + "/Kick.WAV"});
  // The box is looked for after an idle pass, not straight after the request.
  frame->DoIdle();
  ASSERT_EQ(prompts.boxes.size(), 1u) << "the failed file was passed over without a word";
  EXPECT_NE(prompts.boxes[0].text.find("1 file transfer failed"), std::string::npos) << prompts.boxes[0].text;
  EXPECT_NE(prompts.boxes[0].text.find(cache + "/Broken.WAV"), std::string::npos) << prompts.boxes[0].text;
}

TEST(DragOut, NamesFromTheUnitStayInsideTheCache) {
  auto frame = MakeFrame(kTree);
  IFakeDevice* fake = Fake();
  const std::string cache = frame->UploadCacheDir();
  CNode* samples = fake->Find(0, "Memory/Samples");
  CNode* evil = samples->GetChild();
  while (evil && evil->GetName() != "..") evil = evil->GetSibling();
  ASSERT_NE(evil, nullptr) << "the script made a node named \"..\" with a child";
  CNode* inner = evil->GetChild();
  ASSERT_NE(inner, nullptr);
  // Renamed only after it was found, because a slash in the script separates nodes and cannot be
  // part of a name.
  evil->SetName("../../outside");
  bool dropped = true;
  DroppedScope scope(&dropped);
  NodeMimeData data({evil}, true, frame->TreeView());
  const auto paths = Paths(Ask(data));
  // rfind from position 0 is a test for a prefix. The slash at its end keeps a neighbour folder
  // whose name merely begins like the cache's from passing.
  for (const auto& p : paths) EXPECT_EQ(p.rfind(cache + "/", 0), 0u) << p;
  EXPECT_FALSE(fs::exists(fs::path(cache).parent_path() / "outside"));
}

// Items whose names make one file name (one name in two folders, as a search finds them, or
// names a separator was taken out of) each bring a file of their own, under the same names at
// every request of the drag; so do the children of a dragged folder.
TEST(DragOut, ItemsOfOneFileNameEachBringTheirOwnFile) {
  auto frame = MakeFrame(
      "Memory/\nMemory/Samples/;caps=0x88\nMemory/Samples/Kick;type=.WAV;caps=0x8\n"
      "Memory/Samples/Pad_C3;type=.WAV;caps=0x8\nMemory/Samples/PadC3;type=.WAV;caps=0x8\n"
      "Memory/Other/;caps=0x88\nMemory/Other/Kick;type=.WAV;caps=0x8\n");
  IFakeDevice* fake = Fake();
  const std::string cache = frame->UploadCacheDir();
  CNode* slashed = fake->Find(0, "Memory/Samples/PadC3");
  // With its separator replaced, this name gives Pad_C3.WAV, the same as the real Pad_C3 dragged
  // just before it.
  slashed->SetName("Pad/C3");
  bool dropped = false;
  DroppedScope scope(&dropped);
  NodeMimeData data({fake->Find(0, "Memory/Samples/Kick"), fake->Find(0, "Memory/Other/Kick"),
                     fake->Find(0, "Memory/Samples/Pad_C3"), slashed},
                    true, frame->TreeView());
  // The first item in drag order keeps the plain name and the next gets a number before the
  // extension: Samples/Kick becomes Kick.WAV, Other/Kick becomes Kick (2).WAV.
  const std::vector<std::string> files{cache + "/Kick.WAV", cache + "/Kick (2).WAV", cache + "/Pad_C3.WAV",
                                       cache + "/Pad_C3 (2).WAV"};
  EXPECT_EQ(Paths(Ask(data)), files);
  dropped = true;
  EXPECT_EQ(Paths(Ask(data)), files);
  // In the same order as the files, so the contents prove that each name belongs to its own node
  // and that no file overwrote another.
  const char* sources[] = {"Samples/Kick", "Other/Kick", "Samples/Pad_C3", "Samples/Pad/C3"};
  for (size_t i = 0; i < files.size(); ++i)
    EXPECT_EQ(velmo::test::ReadFile(files[i]), std::string("data of Fake 0/Memory/") + sources[i]) << files[i];

  // A second drag, still counted as dropped. It offers one address, the folder's, and the clashing
  // names are numbered inside that folder.
  NodeMimeData folder({fake->Find(0, "Memory/Samples")}, true, frame->TreeView());
  EXPECT_EQ(Paths(Ask(folder)), std::vector<std::string>{cache + "/Samples"});
  EXPECT_EQ(velmo::test::ReadFile(cache + "/Samples/Pad_C3.WAV"), "data of Fake 0/Memory/Samples/Pad_C3");
  EXPECT_EQ(velmo::test::ReadFile(cache + "/Samples/Pad_C3 (2).WAV"), "data of Fake 0/Memory/Samples/Pad/C3");
}

TEST(DragOut, AnUploadFolderReplacesItsCachedFolder) {
  auto frame = MakeFrame(kTree);
  IFakeDevice* fake = Fake();
  const std::string cache = frame->UploadCacheDir();
  fs::create_directories(cache + "/Samples/old");
  velmo::test::WriteFile(cache + "/Samples/stale.WAV", "old");
  bool dropped = true;
  DroppedScope scope(&dropped);
  NodeMimeData data({fake->Find(0, "Memory/Samples")}, true, frame->TreeView());
  // Samples also holds Broken, whose upload fails, yet the folder itself is still offered.
  EXPECT_EQ(Paths(Ask(data)), std::vector<std::string>{cache + "/Samples"});
  EXPECT_FALSE(fs::exists(cache + "/Samples/stale.WAV"));
  EXPECT_FALSE(fs::exists(cache + "/Samples/old"));
  EXPECT_EQ(velmo::test::ReadFile(cache + "/Samples/Kick.WAV"), "data of Fake 0/Memory/Samples/Kick");
  EXPECT_EQ(velmo::test::ReadFile(cache + "/Samples/Drums/Snare.WAV"), "data of Fake 0/Memory/Samples/Drums/Snare");
}

// A disk folder dragged out again brings what the disk holds now, not files an earlier drag
// left in its cached folder.
TEST(DragOut, ADiskFolderReplacesItsCachedFolder) {
  // Names on the disk already carry their extension, so the script gives no type and Kick.wav is
  // cached under its own name.
  auto frame = MakeFrame("Disk/;caps=0x888\nDisk/Kick.wav;caps=0x8\n");
  IFakeDevice* fake = Fake();
  const std::string cache = frame->UploadCacheDir();
  fs::create_directories(cache + "/Disk");
  velmo::test::WriteFile(cache + "/Disk/Gone.wav", "a file the disk held before");
  bool dropped = true;
  DroppedScope scope(&dropped);
  NodeMimeData data({fake->Find(0, "Disk")}, true, frame->TreeView());
  EXPECT_EQ(Paths(Ask(data)), std::vector<std::string>{cache + "/Disk"});
  // The disk folder is fetched by a single copy of the whole folder.
  EXPECT_EQ(Count(fake->Log(), "Copy Fake 0/Disk"), 1);
  EXPECT_EQ(velmo::test::ReadFile(cache + "/Disk/Kick.wav"), "data of Fake 0/Disk/Kick.wav");
  EXPECT_FALSE(fs::exists(cache + "/Disk/Gone.wav"));
}

TEST(DragOut, ReplacingACachedFileForgetsItInTheWatcher) {
  auto frame = MakeFrame(kTree);
  IFakeDevice* fake = Fake();
  const std::string cache = frame->UploadCacheDir();
  velmo::test::WriteFile(cache + "/Kick.WAV", "edited earlier");
  frame->WatcherAddFile(cache + "/Kick.WAV", 0);
  // Without this the check after the drag would also pass for a file that was never watched.
  ASSERT_TRUE(frame->Watcher()->Watches(cache + "/Kick.WAV"));
  bool dropped = true;
  DroppedScope scope(&dropped);
  NodeMimeData data({fake->Find(0, "Memory/Samples/Kick")}, true, frame->TreeView());
  Ask(data);
  EXPECT_FALSE(frame->Watcher()->Watches(cache + "/Kick.WAV"));
  // Only the one file is dropped from the watcher; the watcher itself goes on running.
  EXPECT_TRUE(frame->Watcher()->Running());
  EXPECT_EQ(velmo::test::ReadFile(cache + "/Kick.WAV"), "data of Fake 0/Memory/Samples/Kick");
}

// A unit lost while its dragged files are written: the files left are not asked of it, and
// the unit's one box names the file in flight and every one after it, by its cache path.
TEST(DragOut, AUnitLostInTheMiddleNamesEveryFileNotWritten) {
  auto frame = MakeFrame(
      "Memory/\nMemory/Samples/;caps=0x88\nMemory/Samples/Kick;type=.WAV;caps=0x8\n"
      "Memory/Samples/Lost;type=.WAV;caps=0x8;upload=lose\nMemory/Samples/Snare;type=.WAV;caps=0x8\n"
      "Memory/Samples/Hat;type=.WAV;caps=0x8\n");
  IFakeDevice* fake = Fake();
  PromptRecorder prompts;
  const std::string cache = frame->UploadCacheDir();
  std::vector<CNode*> nodes;
  for (const char* name : {"Kick", "Lost", "Snare", "Hat"})
    nodes.push_back(fake->Find(0, std::string("Memory/Samples/") + name));
  bool dropped = true;
  DroppedScope scope(&dropped);
  NodeMimeData data(nodes, true, frame->TreeView());
  EXPECT_EQ(Paths(Ask(data)), std::vector<std::string>{cache + "/Kick.WAV"});
  // Kick and Lost were asked for; Snare and Hat come after the loss and never reach the unit.
  EXPECT_EQ(Count(fake->Log(), "Upload"), 2);
  for (const char* file : {"/Lost.WAV", "/Snare.WAV", "/Hat.WAV"}) EXPECT_FALSE(fs::exists(cache + file)) << file;
  frame->DoIdle();
  ASSERT_EQ(prompts.boxes.size(), 1u);
  // Lost counts as the one failure, Snare and Hat as the two not tried, in drag order. Kick was
  // written, so it is not mentioned.
  EXPECT_EQ(prompts.boxes[0].text,
            "USB error 16 on Fake 0 - it may have been unplugged ?\n\n1 file transfer failed \n" + cache +
                "/Lost.WAV\n\n2 files were not tried once the sampler had gone:\n" + cache + "/Snare.WAV\n" + cache +
                "/Hat.WAV");
}

TEST(DragOut, EditorsFindTheFirstLiveNodeOfABrowserDrag) {
  auto frame = MakeFrame(kTree);
  IFakeDevice* fake = Fake();
  CNode* kick = fake->Find(0, "Memory/Samples/Kick");
  CNode* snare = fake->Find(0, "Memory/Samples/Drums/Snare");
  // Snare comes first in the drag though Kick stands earlier in the tree, so the answer below
  // follows the drag's order.
  NodeMimeData data({snare, kick}, true, frame->TreeView());
  EXPECT_EQ(CHub::GetDraggedNode(&data), snare);
  // Called on the class, not on the data, yet the existing drag must skip the node from now on.
  NodeMimeData::ForgetNode(snare);
  EXPECT_EQ(CHub::GetDraggedNode(&data), kick);
  // Data of any other drag names no node, even when it claims the format.
  QMimeData other;
  other.setData(NodeMimeData::kNodesFormat, "token");
  EXPECT_EQ(CHub::GetDraggedNode(&other), nullptr);
  // The question must still be answerable once the main window is gone.
  frame.reset();
  EXPECT_EQ(CHub::GetDraggedNode(&other), nullptr);
}
