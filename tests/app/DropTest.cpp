// Drops onto the browser, carried out by the idle pass: files and folders from a file manager
// (LoadFile into the node that takes the type, folders made on the device with message kind
// 16), Esc, failures, links, nodes deleted meanwhile, and node drops inside the browser.
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QMimeData>
#include <filesystem>

#include "AppTestSupport.h"
#include "framework/CHub.h"
#include "app/CKeyState.h"
#include "app/CVelmoTreeView.h"
#include "app/MainFrm.h"
#include "TestEnv.h"

using namespace apptest;
namespace fs = std::filesystem;

namespace {

const char* kTree =
    ".;accept=.MID\n"
    "Memory/\n"
    "Memory/Samples/;accept=.WAV,.AIF;caps=0x100\n"
    "Memory/Samples/Kick;type=.WAV\n"
    "Memory/Samples/Kick/Layer;type=.WAV\n"
    "Memory/Samples/Snare;type=.WAV\n"
    "Disk/;caps=0x200;accept=.WAV\n";

// A folder with files, a sub-folder, a file no node takes and a link back to itself.
std::string MakeDropFolder(const std::string& base) {
  const std::string dir = base + "/Drums";
  fs::create_directories(dir + "/Kit");
  velmo::test::WriteFile(dir + "/x.wav", "x");
  velmo::test::WriteFile(dir + "/z.doc", "z");
  velmo::test::WriteFile(dir + "/Kit/y.aif", "y");
  fs::create_directory_symlink(dir, dir + "/Kit/loop");
  return dir;
}

PendingFileDrop FileDrop(CNode* target, const std::vector<std::string>& files, uint32_t effect = 1) {
  PendingFileDrop d;
  for (const auto& f : files) d.files << QString::fromStdString(f);
  d.target = target;
  d.dropEffect = effect;
  return d;
}

}  // namespace

TEST(FileDrop, TypeCodeIsTheLastFourCharactersUpperCased) {
  struct Case {
    const char* name;
    uint32_t code;
  } cases[] = {
      {"/a/kick.wav", FileTypeCode(".WAV")},
      {"/a/KIT.akp", FileTypeCode(".AKP")},
      {"/a.b/abc", 0x00414243u},
      {"/a/x", 0x00000058u},
      {"", 0u},
      {"/a/song.mid", FileTypeCode(".MID")},
  };
  for (const auto& c : cases) EXPECT_EQ(CMainFrame::TypeCodeOfName(c.name), c.code) << c.name;
}

TEST(FileDrop, FilesAndFoldersLoadIntoTheNodeThatTakesTheirType) {
  auto frame = MakeFrame(kTree);
  IFakeDevice* fake = Fake();
  const std::string base = velmo::test::MakeTempDir("drop");
  velmo::test::WriteFile(base + "/a.wav", "a");
  velmo::test::WriteFile(base + "/b.txt", "b");
  velmo::test::WriteFile(base + "/song.mid", "m");
  const std::string folder = MakeDropFolder(base);
  CNode* samples = fake->Find(0, "Memory/Samples");
  frame->QueueFileDrop(FileDrop(samples, {base + "/a.wav", base + "/b.txt", folder, base + "/song.mid"}, 2));
  EXPECT_EQ(Count(fake->Log(), "LoadFile"), 0) << "nothing happens inside the drop itself";
  frame->DoIdle();
  const std::vector<std::string> loads = [&] {
    std::vector<std::string> out;
    for (const auto& l : fake->Log())
      if (l.rfind("LoadFile", 0) == 0 || l.rfind("Update", 0) == 0 || l.rfind("Folder", 0) == 0) out.push_back(l);
    return out;
  }();
  const std::vector<std::string> expected = {
      "LoadFile Fake 0/Memory/Samples " + base + "/a.wav dev=Fake 0/Memory/Samples count=4 index=0 deps=1 flag=1",
      // The folder is loaded flat into the same node; its link back to itself is not followed.
      "LoadFile Fake 0/Memory/Samples " + folder + "/Kit/y.aif dev=Fake 0/Memory/Samples count=3 index=0 deps=0 flag=1",
      "LoadFile Fake 0/Memory/Samples " + folder + "/x.wav dev=Fake 0/Memory/Samples count=3 index=1 deps=0 flag=1",
      // A type only the device takes goes up to the device.
      "LoadFile Fake 0 " + base + "/song.mid dev=Fake 0/Memory/Samples count=4 index=3 deps=1 flag=1",
      "Update Fake 0/Memory/Samples flag=0",
  };
  EXPECT_EQ(loads, expected);
  EXPECT_EQ(frame->PendingFileDrops(), 0u);
}

TEST(FileDrop, FoldersAreMadeOnTheDeviceWhenTheTargetAsksForIt) {
  auto frame = MakeFrame(kTree);
  IFakeDevice* fake = Fake();
  const std::string base = velmo::test::MakeTempDir("drop");
  const std::string folder = MakeDropFolder(base);
  frame->QueueFileDrop(FileDrop(fake->Find(0, "Disk"), {folder}));
  frame->DoIdle();
  const auto log = fake->Log();
  EXPECT_TRUE(Contains(log, "Folder Fake 0/Disk " + folder));
  EXPECT_TRUE(Contains(log, "Folder Fake 0/Disk/Drums " + folder + "/Kit"));
  EXPECT_TRUE(Contains(
      log, "LoadFile Fake 0/Disk/Drums " + folder + "/x.wav dev=Fake 0/Disk/Drums count=3 index=0 deps=0 flag=1"));
  EXPECT_EQ(Count(log, "LoadFile Fake 0/Disk/Drums/Kit"), 0) << "y.aif is not a type the disk takes";
  EXPECT_EQ(Count(log, "Folder Fake 0/Disk/Drums/Kit"), 0) << "the link is not followed";
}

TEST(FileDrop, AFolderTheDeviceRefusesIsSkippedAndTheBatchGoesOn) {
  auto frame = MakeFrame(kTree);
  IFakeDevice* fake = Fake();
  fake->SetRefuseFolders(true);
  PromptRecorder prompts;
  const std::string base = velmo::test::MakeTempDir("drop");
  const std::string folder = MakeDropFolder(base);
  velmo::test::WriteFile(base + "/after.wav", "a");
  frame->QueueFileDrop(FileDrop(fake->Find(0, "Disk"), {folder, base + "/after.wav"}));
  frame->DoIdle();
  const auto log = fake->Log();
  EXPECT_EQ(Count(log, "LoadFile Fake 0/Disk " + folder), 0);
  EXPECT_TRUE(
      Contains(log, "LoadFile Fake 0/Disk " + base + "/after.wav dev=Fake 0/Disk count=2 index=1 deps=0 flag=1"));
  // The folder that did not go over is named, not passed over without a word.
  ASSERT_EQ(prompts.boxes.size(), 1u);
  EXPECT_EQ(prompts.boxes[0].text,
            "1 file transfer failed \n" + folder + "\nThe sampler did not make a folder for it.");
}

TEST(FileDrop, AFailedLoadGivesOneBoxAndTheBatchGoesOn) {
  auto frame = MakeFrame(kTree);
  IFakeDevice* fake = Fake();
  fake->SetLoadThrows("bad");
  PromptRecorder prompts;
  const std::string base = velmo::test::MakeTempDir("drop");
  for (const char* n : {"bad1.wav", "bad2.wav", "good.wav"}) velmo::test::WriteFile(base + "/" + n, "x");
  fs::create_directory(base + "/dir");
  for (const char* n : {"a_bad.wav", "b_good.wav"}) velmo::test::WriteFile(base + "/dir/" + n, "x");
  frame->QueueFileDrop(FileDrop(fake->Find(0, "Memory/Samples"),
                                {base + "/bad1.wav", base + "/dir", base + "/bad2.wav", base + "/good.wav"}));
  frame->DoIdle();
  EXPECT_EQ(Count(fake->Log(), "LoadFile"), 5) << "a failure inside a folder does not end the folder either";
  ASSERT_EQ(prompts.boxes.size(), 1u);
  // One summary names every file that failed and why, once for them all when it is the same.
  EXPECT_EQ(prompts.boxes[0].text, "3 file transfers failed \nA File transfer failed.\n\n" + base + "/bad1.wav\n" +
                                       base + "/dir/a_bad.wav\n" + base + "/bad2.wav");
  EXPECT_TRUE(prompts.boxes[0].topmost);
}

// A unit that refuses a file stops the rest of the batch: the summary says the rest was not
// sent, for dropped files and files inside dropped folders alike.
TEST(FileDrop, AFailureThatStopsTheBatchSaysTheRestWasNotSent) {
  auto frame = MakeFrame(kTree);
  IFakeDevice* fake = Fake();
  fake->SetLoadThrows("bad");
  fake->SetLoadFailureStops(true);
  const std::string base = velmo::test::MakeTempDir("drop");
  fs::create_directory(base + "/dir");
  for (const char* n : {"a.wav", "b_bad.wav", "c.wav", "dir/a.wav", "dir/b_bad.wav", "dir/c.wav", "last_bad.wav"})
    velmo::test::WriteFile(base + "/" + n, "x");
  CNode* samples = fake->Find(0, "Memory/Samples");
  const std::string failed = "1 file transfer failed \n";
  const std::string why = "\nA File transfer failed.";
  struct Case {
    std::vector<std::string> files;
    std::string box;
  } cases[] = {
      {{base + "/a.wav", base + "/b_bad.wav", base + "/c.wav"},
       failed + base + "/b_bad.wav" + why + "\nThe rest was not sent."},
      {{base + "/dir", base + "/c.wav"}, failed + base + "/dir/b_bad.wav" + why + "\nThe rest was not sent."},
      // The last file failing leaves nothing unsent.
      {{base + "/a.wav", base + "/last_bad.wav"}, failed + base + "/last_bad.wav" + why},
  };
  for (const Case& c : cases) {
    fake->ClearLog();
    PromptRecorder prompts;
    frame->QueueFileDrop(FileDrop(samples, c.files));
    frame->DoIdle();
    EXPECT_EQ(Count(fake->Log(), "Skipped"), 0) << "nothing is offered once the batch stopped";
    ASSERT_EQ(prompts.boxes.size(), 1u) << c.box;
    EXPECT_EQ(prompts.boxes[0].text, c.box);
  }
}

// A unit lost in the middle of a drop: its one box names the file in flight and every file the
// drop had not come to, those of dropped folders one by one (inside the folder in flight too).
TEST(FileDrop, ALostUnitsBoxNamesTheFilesNotTried) {
  auto frame = MakeFrame(kTree);
  IFakeDevice* fake = Fake();
  fake->SetLoadThrows("lost");
  fake->SetLoadFailureStops(true);
  fake->SetLoadLosesUnit(true);
  const std::string base = velmo::test::MakeTempDir("drop");
  fs::create_directories(base + "/dir/sub");
  fs::create_directory(base + "/later");
  for (const char* n : {"a.wav", "dir/b_lost.wav", "dir/c.wav", "dir/sub/d.wav", "e.wav", "later/f.wav"})
    velmo::test::WriteFile(base + "/" + n, "x");
  const std::string usb = "USB error 16 on Fake 0 - it may have been unplugged ?\n\n";
  const std::string failed = "1 file transfer failed \n";
  const std::string why = "\nA File transfer failed.\n\n";
  struct Case {
    std::vector<std::string> files;
    std::string box;
  } cases[] = {
      {{base + "/a.wav", base + "/dir", base + "/e.wav", base + "/later"},
       usb + failed + base + "/dir/b_lost.wav" + why + "4 files were not tried once the sampler had gone:\n" + base +
           "/dir/c.wav\n" + base + "/dir/sub/d.wav\n" + base + "/e.wav\n" + base + "/later/f.wav"},
      {{base + "/dir/b_lost.wav", base + "/a.wav"},
       usb + failed + base + "/dir/b_lost.wav" + why + "1 file was not tried once the sampler had gone:\n" + base +
           "/a.wav"},
  };
  for (const Case& c : cases) {
    fake->ClearLog();
    PromptRecorder prompts;
    frame->QueueFileDrop(FileDrop(fake->Find(0, "Memory/Samples"), c.files));
    frame->DoIdle();
    EXPECT_EQ(Count(fake->Log(), "Skipped"), 0) << "nothing is offered once the unit had gone";
    ASSERT_EQ(prompts.boxes.size(), 1u) << c.box;
    EXPECT_EQ(prompts.boxes[0].text, c.box);
  }
}

// A file manager's list, read as the browser reads a drop: a name that is not UTF-8 on disk loads
// that very file (the files of a dropped folder of such a name too), and an address that is no
// file of this computer is named in the summary with the reason instead of vanishing.
TEST(FileDrop, AListFromAnotherProgramLoadsItsFilesAndNamesWhatIsNotLocal) {
  auto frame = MakeFrame(kTree);
  IFakeDevice* fake = Fake();
  PromptRecorder prompts;
  const std::string base = velmo::test::MakeTempDir("drop");
  velmo::test::WriteFile(base + "/caf\xE9.wav", "x");
  fs::create_directory(base + "/f\xE9");
  velmo::test::WriteFile(base + "/f\xE9/in.wav", "x");
  QMimeData mime;
  mime.setData("text/uri-list", "# list\r\nfile://" + QByteArray::fromStdString(base) +
                                    "/caf%E9.wav\r\nhttp://example.invalid/x.wav\r\nfile://localhost" +
                                    QByteArray::fromStdString(base) + "/f%E9\r\n");
  PendingFileDrop drop{CVelmoTreeView::DroppedFiles(&mime), fake->Find(0, "Memory/Samples"), 1,
                       CVelmoTreeView::NotLocalEntries(&mime)};
  frame->QueueFileDrop(drop);
  frame->DoIdle();
  const auto log = fake->Log();
  EXPECT_EQ(Count(log, "LoadFile"), 2);
  EXPECT_TRUE(Contains(log, "LoadFile Fake 0/Memory/Samples " + base +
                                "/caf\xE9.wav dev=Fake 0/Memory/Samples count=2 index=0 deps=0 flag=1"));
  EXPECT_TRUE(Contains(log, "LoadFile Fake 0/Memory/Samples " + base +
                                "/f\xE9/in.wav dev=Fake 0/Memory/Samples count=1 index=0 deps=0 flag=1"));
  ASSERT_EQ(prompts.boxes.size(), 1u);
  EXPECT_EQ(prompts.boxes[0].text,
            "1 file transfer failed \nhttp://example.invalid/x.wav\nIt is not a file on this computer.");
}

TEST(FileDrop, EscapeStopsTheBatchAfterTheCurrentName) {
  auto frame = MakeFrame(kTree);
  IFakeDevice* fake = Fake();
  const std::string base = velmo::test::MakeTempDir("drop");
  for (const char* n : {"1.wav", "2.wav", "3.wav"}) velmo::test::WriteFile(base + "/" + n, "x");
  CNode* samples = fake->Find(0, "Memory/Samples");
  const auto drop = FileDrop(samples, {base + "/1.wav", base + "/2.wav", base + "/3.wav"});
  QKeyEvent press(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
  QKeyEvent release(QEvent::KeyRelease, Qt::Key_Escape, Qt::NoModifier);

  // A press that came and went before the batch started does not stop it.
  QApplication::sendEvent(frame.get(), &press);
  QApplication::sendEvent(frame.get(), &release);
  frame->QueueFileDrop(drop);
  frame->DoIdle();
  EXPECT_EQ(Count(fake->Log(), "LoadFile"), 3);

  // Esc held while the batch runs stops it after the first name.
  fake->ClearLog();
  frame->QueueFileDrop(drop);
  QApplication::sendEvent(frame.get(), &press);
  frame->DoIdle();
  QApplication::sendEvent(frame.get(), &release);
  EXPECT_EQ(Count(fake->Log(), "LoadFile"), 1);
}

TEST(FileDrop, ADropWhoseTargetIsDeletedBeforeTheIdlePassIsForgotten) {
  auto frame = MakeFrame(kTree);
  IFakeDevice* fake = Fake();
  const std::string base = velmo::test::MakeTempDir("drop");
  velmo::test::WriteFile(base + "/a.wav", "a");
  frame->DoIdle();
  CNode* samples = fake->Find(0, "Memory/Samples");
  frame->QueueFileDrop(FileDrop(samples, {base + "/a.wav"}));
  samples->Delete(1);
  frame->DoIdle();
  EXPECT_EQ(Count(fake->Log(), "LoadFile"), 0);
  EXPECT_EQ(frame->PendingFileDrops(), 0u);
}

TEST(NodeDrop, EachNodeGetsOnDroppedThenTheTargetUpdates) {
  auto frame = MakeFrame(kTree);
  IFakeDevice* fake = Fake();
  frame->DoIdle();
  CNode* kick = fake->Find(0, "Memory/Samples/Kick");
  CNode* snare = fake->Find(0, "Memory/Samples/Snare");
  CNode* disk = fake->Find(0, "Disk");
  frame->QueueNodeDrop(PendingNodeDrop{{kick, snare}, disk, 1});
  frame->DoIdle();
  const std::vector<std::string> expected = {
      "Dropped Fake 0/Memory/Samples/Kick -> Fake 0/Disk move=0 flag=1",
      "Dropped Fake 0/Memory/Samples/Snare -> Fake 0/Disk move=0 flag=1",
      "Update Fake 0/Disk flag=0",
  };
  std::vector<std::string> seen;
  for (const auto& l : fake->Log())
    if (l.rfind("OnIdle", 0) != 0) seen.push_back(l);
  EXPECT_EQ(seen, expected);
}

TEST(NodeDrop, ANodeDeletedByAnEarlierDropIsSkipped) {
  auto frame = MakeFrame(kTree);
  IFakeDevice* fake = Fake();
  fake->SetDeleteOnMove(true);
  frame->DoIdle();
  CNode* kick = fake->Find(0, "Memory/Samples/Kick");
  CNode* layer = fake->Find(0, "Memory/Samples/Kick/Layer");  // goes with Kick
  CNode* snare = fake->Find(0, "Memory/Samples/Snare");
  frame->QueueNodeDrop(PendingNodeDrop{{kick, layer, snare}, fake->Find(0, "Disk"), 2});
  frame->DoIdle();
  const auto log = fake->Log();
  EXPECT_EQ(Count(log, "Dropped"), 2);
  EXPECT_TRUE(Contains(log, "Dropped Fake 0/Memory/Samples/Snare -> Fake 0/Disk move=1 flag=1"));
  EXPECT_TRUE(Contains(log, "Update Fake 0/Disk flag=0"));
}
