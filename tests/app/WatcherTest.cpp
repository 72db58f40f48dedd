// The watch on files handed to the sample editor: saves through a rename and in place are
// reported once each, the setting gates it, and the frame sends a changed file back.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <filesystem>
#include <fstream>
#include <tuple>

#include "AppTestSupport.h"
#include "app/CSampleFileWatcher.h"
#include "framework/CBaseDevice.h"
#include "framework/CHub.h"
#include "app/MainFrm.h"
#include "platform/Paths.h"
#include "TestEnv.h"

using namespace apptest;
namespace fs = std::filesystem;

namespace {

// The moment each test's saves count from: the start of the second its test began in, taken
// anew by every test (an earlier test's moment would lie before this test's files were made).
fs::file_time_type& SaveBase() {
  static fs::file_time_type base;
  return base;
}
void StartSaveClock() { SaveBase() = std::chrono::floor<std::chrono::seconds>(fs::file_time_type::clock::now()); }

// Writes the file with a modification time a whole number of seconds after the test's moment
// (a later save without waiting a second), through a temporary file and a rename or in place.
void Save(const std::string& path, const std::string& bytes, int secondsAhead, bool viaRename) {
  const auto base = SaveBase();
  const std::string target = viaRename ? path + ".tmp" : path;
  velmo::test::WriteFile(target, bytes);
  fs::last_write_time(target, base + std::chrono::seconds(secondsAhead));
  if (viaRename) fs::rename(target, path);
}

// Lets the event loop run until `done` or the time is up.
template <class F>
bool WaitFor(F done, int ms = 3000) {
  QElapsedTimer t;
  t.start();
  while (!done() && t.elapsed() < ms) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  return done();
}

// A frame of `units` fake units whose questions are answered Yes, as a user sending changed
// samples back answers them.
struct SendBackRig {
  explicit SendBackRig(int units) {
    StartSaveClock();
    frame = MakeFrame("", units);
    fake = Fake();
    prompts.answer = CPrompt::kYes;
  }
  // A sample file handed out from the unit `unit`, as "Edit" hands one out: in the upload
  // cache, watched. Its path.
  std::string HandOut(const std::string& name, unsigned char unit) {
    const std::string path = frame->UploadCacheDir() + "/" + name;
    velmo::test::WriteFile(path, "x");
    frame->WatcherAddFile(path, unit);
    return path;
  }
  // Saves the file as a sample editor does and waits until the frame sent something back.
  bool SavedAndSent(const std::string& path, const std::string& bytes, bool viaRename) {
    Save(path, bytes, 5, viaRename);
    return WaitFor([this] { return Count(fake->Log(), "Send") > 0; });
  }
  std::unique_ptr<CMainFrame> frame;
  IFakeDevice* fake = nullptr;
  PromptRecorder prompts;
};

struct Reported {
  std::vector<std::pair<std::string, int>> changes;
  // The watcher's report of a changed file, recorded here.
  CSampleFileWatcher::Changed Record() {
    return [this](const std::string& p, unsigned char id, const std::string&, const void*, uint32_t) {
      changes.emplace_back(p, id);
    };
  }
};

// The inotify watches this process holds in the kernel, from every inotify descriptor's
// fdinfo: what a watch costs is the kernel's, so that is where it is counted.
int KernelWatches() {
  int count = 0;
  for (const auto& entry : fs::directory_iterator("/proc/self/fdinfo")) {
    std::ifstream info(entry.path());
    for (std::string line; std::getline(info, line);)
      if (line.rfind("inotify wd:", 0) == 0) ++count;
  }
  return count;
}

}  // namespace

TEST(SampleFileWatcher, EachSaveIsReportedOnceWhateverWayTheEditorSaves) {
  StartSaveClock();
  const std::string dir = velmo::test::MakeTempDir("cache");
  bool on = true;
  Reported r;
  CSampleFileWatcher watcher(
      dir, [&] { return on; }, r.Record());
  const std::string a = dir + "/Kick.wav";
  const std::string b = dir + "/Snare.wav";
  velmo::test::WriteFile(a, "a0");
  velmo::test::WriteFile(b, "b0");
  watcher.Start();
  watcher.AddFile(a, 3);
  watcher.AddFile(b, 5);  // a second file while the watch runs
  EXPECT_TRUE(watcher.Running());

  Save(a, "a1", 5, true);
  ASSERT_TRUE(WaitFor([&] { return r.changes.size() >= 1; }));
  WaitFor([] { return false; }, 2 * CSampleFileWatcher::kGatherMs);
  ASSERT_EQ(r.changes.size(), 1u);
  EXPECT_EQ(r.changes[0], std::make_pair(a, 3));

  Save(b, "b1", 5, false);  // in place
  ASSERT_TRUE(WaitFor([&] { return r.changes.size() >= 2; }));
  EXPECT_EQ(r.changes[1], std::make_pair(b, 5));

  Save(a, "a2", 9, true);  // the file replaced by the rename is still watched
  ASSERT_TRUE(WaitFor([&] { return r.changes.size() >= 3; }));
  EXPECT_EQ(r.changes[2], std::make_pair(a, 3));
  WaitFor([] { return false; }, 2 * CSampleFileWatcher::kGatherMs);
  EXPECT_EQ(r.changes.size(), 3u);

  // Two saves within the same second: one report.
  Save(a, "a3", 9, false);
  WaitFor([] { return false; }, 3 * CSampleFileWatcher::kGatherMs);
  EXPECT_EQ(r.changes.size(), 3u);
}

TEST(SampleFileWatcher, AFileHandedOutAgainGoesBackToTheSamplerItWasLastHandedOutFor) {
  // Samples of one name on two units share one cache file: editing the second unit's with
  // "Use that version" hands the same file out for that unit, and its saves go back there.
  StartSaveClock();
  const std::string dir = velmo::test::MakeTempDir("cache");
  std::vector<std::tuple<std::string, int, std::string>> changes;
  CSampleFileWatcher watcher(
      dir, [] { return true; },
      [&](const std::string& p, unsigned char id, const std::string& name, const void*, uint32_t) {
        changes.emplace_back(p, id, name);
      });
  const std::string kick = dir + "/Kick.wav";
  velmo::test::WriteFile(kick, "k0");
  watcher.Start();
  watcher.AddFile(kick, 2, "W26 Simulator");
  watcher.AddFile(kick, 1, "K34 Simulator");
  EXPECT_EQ(watcher.Count(), 1u);
  Save(kick, "k1", 5, false);
  ASSERT_TRUE(WaitFor([&] { return !changes.empty(); }));
  EXPECT_EQ(changes[0], std::make_tuple(kick, 1, std::string("K34 Simulator")));
}

TEST(SampleFileWatcher, ACacheFolderRemovedWhileWatchedIsWatchedAgainWhenItsFileIsHandedOutAnew) {
  // The cache folder removed while the program runs (a cleaner, the user) takes the watch
  // with it; "Edit" makes the folder and the file again and hands the same path out, and the
  // editor's saves of it must still come back.
  StartSaveClock();
  const std::string dir = velmo::test::MakeTempDir("cache");
  const std::string cache = dir + "/UploadCache";
  fs::create_directories(cache);
  Reported r;
  CSampleFileWatcher watcher(
      cache, [] { return true; }, r.Record());
  const std::string kick = cache + "/Kick.wav";
  velmo::test::WriteFile(kick, "k0");
  watcher.Start();
  watcher.AddFile(kick, 2);
  fs::remove_all(cache);
  WaitFor([] { return false; }, 2 * CSampleFileWatcher::kGatherMs);
  EXPECT_TRUE(r.changes.empty());

  fs::create_directories(cache);
  velmo::test::WriteFile(kick, "k1");
  fs::last_write_time(kick, SaveBase() + std::chrono::seconds(3));
  watcher.AddFile(kick, 2);
  WaitFor([] { return false; }, 2 * CSampleFileWatcher::kGatherMs);
  r.changes.clear();  // whether the new copy itself counts as a change is not asked here
  Save(kick, "k2", 7, true);
  ASSERT_TRUE(WaitFor([&] { return !r.changes.empty(); })) << "the save after the folder came back was not seen";
  EXPECT_EQ(r.changes[0], std::make_pair(kick, 2));
}

TEST(SampleFileWatcher, HoldsAKernelWatchOnlyWhileAFileIsHandedOut) {
  // A watch costs its process a wait of a few milliseconds when it is dropped, at the latest
  // as the process ends: with nothing handed out there is nothing to watch.
  StartSaveClock();
  const std::string dir = velmo::test::MakeTempDir("cache");
  const int before = KernelWatches();
  int reports = 0;
  CSampleFileWatcher watcher(
      dir, [] { return true; },
      [&](const std::string&, unsigned char, const std::string&, const void*, uint32_t) { ++reports; });
  watcher.Start();
  ASSERT_TRUE(watcher.Running());
  EXPECT_EQ(KernelWatches(), before) << "a running watch with no file handed out";

  const std::string a = dir + "/a.wav", b = dir + "/b.wav";
  velmo::test::WriteFile(a, "x");
  velmo::test::WriteFile(b, "x");
  watcher.AddFile(a, 0);
  watcher.AddFile(b, 0);
  EXPECT_EQ(KernelWatches(), before + 3) << "the folder and both files";
  watcher.RemoveFile(a);
  EXPECT_EQ(KernelWatches(), before + 2);
  Save(b, "y", 5, true);
  ASSERT_TRUE(WaitFor([&] { return reports == 1; })) << "the file still handed out is still watched";
  watcher.RemoveFile(b);
  EXPECT_EQ(KernelWatches(), before) << "the last file taken back";

  watcher.AddFile(a, 0);
  Save(a, "z", 6, false);
  EXPECT_TRUE(WaitFor([&] { return reports == 2; })) << "a file handed out again is watched again";
}

// With every inotify watch the user may have held by other programs, an editor's saves are
// still seen, within a look or two at the files; once watches can be had again the files are
// watched again. The refusing kernel is a library preloaded into a child that runs this test
// again.
TEST(SampleFileWatcher, SavesAreSeenWhileTheKernelRefusesEveryWatch) {
  const bool inChild = std::getenv("VELMO_TEST_WATCHES_USED_UP_CHILD") != nullptr;
  if (!inChild) {
    EXPECT_TRUE(velmo::test::RunTestInChild("SampleFileWatcher.SavesAreSeenWhileTheKernelRefusesEveryWatch",
                                            "VELMO_TEST_WATCHES_USED_UP_CHILD", VELMO_INOTIFY_WATCHES_USED_UP)
                    .Passed())
        << "the watch with every inotify watch used up failed";
    return;
  }
  StartSaveClock();
  const std::string dir = velmo::test::MakeTempDir("cache");
  Reported r;
  CSampleFileWatcher watcher(
      dir, [] { return true; }, r.Record());
  const std::string a = dir + "/Kick.wav";
  velmo::test::WriteFile(a, "a0");
  setenv("VELMO_INOTIFY_WATCHES_USED_UP", "1", 1);
  watcher.Start();
  watcher.AddFile(a, 3);
  ASSERT_EQ(KernelWatches(), 0) << "the watches were not refused";

  constexpr int wait = 3000;  // a few looks at the files
  Save(a, "a1", 5, false);    // in place
  ASSERT_TRUE(WaitFor([&] { return r.changes.size() >= 1; }, wait)) << "a save in place was not seen";
  Save(a, "a2", 9, true);  // through a rename
  ASSERT_TRUE(WaitFor([&] { return r.changes.size() >= 2; }, wait)) << "a save through a rename was not seen";
  EXPECT_EQ(r.changes, (std::vector<std::pair<std::string, int>>{{a, 3}, {a, 3}}));

  unsetenv("VELMO_INOTIFY_WATCHES_USED_UP");
  EXPECT_TRUE(WaitFor([] { return KernelWatches() == 2; }, wait)) << "the folder and the file are watched again";
  Save(a, "a3", 12, true);
  ASSERT_TRUE(WaitFor([&] { return r.changes.size() >= 3; }));
  WaitFor([] { return false; }, wait);
  EXPECT_EQ(r.changes.size(), 3u) << "each save once";
}

TEST(SampleFileWatcher, SwitchedOffForgetsEverythingAndWatchesNothingNew) {
  StartSaveClock();
  const std::string dir = velmo::test::MakeTempDir("cache");
  bool on = true;
  int reports = 0;
  CSampleFileWatcher watcher(
      dir, [&] { return on; },
      [&](const std::string&, unsigned char, const std::string&, const void*, uint32_t) { ++reports; });
  const std::string a = dir + "/a.wav";
  velmo::test::WriteFile(a, "x");
  watcher.Start();
  watcher.AddFile(a, 0);
  on = false;
  watcher.RemoveAll();
  EXPECT_EQ(watcher.Count(), 0u);
  watcher.AddFile(a, 0);
  EXPECT_EQ(watcher.Count(), 0u) << "files handed out while off are never watched";
  watcher.Start();
  EXPECT_FALSE(watcher.Running());
  on = true;
  watcher.Start();
  Save(a, "y", 5, true);
  WaitFor([] { return false; }, 3 * CSampleFileWatcher::kGatherMs);
  EXPECT_EQ(reports, 0);
}

TEST(SampleFileWatcher, TheFrameAsksAndSendsTheChangedFileBack) {
  SendBackRig rig(1);
  ASSERT_TRUE(rig.frame->HasWatcher());
  const std::string path = rig.HandOut("Pad.wav", 0);
  ASSERT_TRUE(rig.SavedAndSent(path, "edited", true));
  EXPECT_TRUE(Contains(rig.fake->Log(), "Send 0 " + path));
  EXPECT_EQ(rig.prompts.boxes.at(0).text, "Pad.wav has been modified - transfer to Sampler ?");

  // Deleting the sample cache empties it and forgets its files.
  rig.frame->OnCommand(CMainFrame::kCmdDeleteCache);
  EXPECT_FALSE(fs::exists(path));
  EXPECT_EQ(rig.frame->Watcher()->Count(), 0u);
}

TEST(SampleFileWatcher, ASendBackTheUnitRefusesIsReportedWithItsReason) {
  // The user said Yes: a file the unit did not take must not pass for one sent.
  SendBackRig rig(1);
  rig.fake->SetLoadThrows("Broken");
  const std::string path = rig.HandOut("Broken.wav", 0);
  ASSERT_TRUE(rig.SavedAndSent(path, "not a sample", false));
  rig.frame->DoIdle();
  const auto& boxes = rig.prompts.boxes;
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[0].text, "Broken.wav has been modified - transfer to Sampler ?");
  EXPECT_NE(boxes[1].text.find(path), std::string::npos) << boxes[1].text;
  EXPECT_NE(boxes[1].text.find("The sampler cannot play this file."), std::string::npos) << boxes[1].text;
}

TEST(SampleFileWatcher, AUnitRenamedMeanwhileStillTakesItsSampleBack) {
  // The sampler the file was handed out for is still there under another name: it was told
  // to be no longer connected.
  SendBackRig rig(2);
  const std::string path = rig.HandOut("Pad.wav", 1);
  ASSERT_NE(rig.fake->Device(1), nullptr);
  rig.fake->Device(1)->SetName("Studio");
  ASSERT_TRUE(rig.SavedAndSent(path, "edited", false));
  EXPECT_TRUE(Contains(rig.fake->Log(), "Send 1 " + path));
  EXPECT_EQ(rig.prompts.boxes.size(), 1u) << rig.prompts.boxes.back().text;
}

TEST(SampleFileWatcher, AfterARefreshTheSampleGoesBackToTheOneUnitOfItsNameAndFamily) {
  // A Refresh (as a unit plugged in again) makes every unit's node anew, and the IDs are given
  // again in the order the units are found: the sampler the file came from is the one attached
  // unit of its name and family. None, or two of them, and nothing is sent: the user is told.
  struct Case {
    const char* what;
    uint32_t typeAfter;                   // the node type the units come back with
    std::vector<std::string> namesAfter;  // the names of units 0 and 1 after the Refresh
    int sentTo;                           // the unit that gets the file, -1 none
  };
  const Case cases[] = {
      {"back under another ID", eNodeW26Device, {"Fake 1", "Other"}, 0},
      {"the other model of its family", eNodeRVT7740Device, {"Fake 1", "Other"}, 0},
      {"no unit of its name", eNodeW26Device, {"Fake 0", "Other"}, -1},
      {"two units of its name", eNodeW26Device, {"Fake 1", "Fake 1"}, -1},
      {"its name on a unit of the other family", eNodeK34Device, {"Fake 1", "Other"}, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SendBackRig rig(2);
    const std::string path = rig.HandOut("Kick.wav", 1);
    rig.fake->SetDeviceNodeType(c.typeAfter);
    rig.fake->SetUnits(2);
    rig.frame->Hub()->OnMenuCommand(0);  // Refresh
    for (int unit : {0, 1}) {
      ASSERT_NE(rig.fake->Device(unit), nullptr);
      rig.fake->Device(unit)->SetName(c.namesAfter[unit]);
    }
    rig.frame->DoIdle();
    rig.fake->ClearLog();
    Save(path, "edited", 5, false);
    ASSERT_TRUE(WaitFor([&] { return rig.prompts.boxes.size() >= 2 || Count(rig.fake->Log(), "Send") > 0; }));
    if (c.sentTo >= 0) {
      EXPECT_EQ(rig.fake->Log(), std::vector<std::string>{"Send " + std::to_string(c.sentTo) + " " + path});
      EXPECT_EQ(rig.prompts.boxes.size(), 1u) << rig.prompts.boxes.back().text;
    } else {
      EXPECT_EQ(Count(rig.fake->Log(), "Send"), 0);
      ASSERT_EQ(rig.prompts.boxes.size(), 2u);
      EXPECT_EQ(rig.prompts.boxes[1].text, "The sampler of Kick.wav is no longer connected");
    }
  }
}

TEST(SampleFileWatcher, ASaveMadeWhileTheQuestionIsOpenGoesWithTheYesAndIsNotAskedAgain) {
  SendBackRig rig(1);
  const std::string path = rig.HandOut("Pad.wav", 0);
  // The user saves once more before answering the question of the first save.
  CPrompt::SetHook([&](const CPrompt::Request& r) {
    rig.prompts.boxes.push_back(r);
    if (rig.prompts.boxes.size() == 1) {
      Save(path, "edited again", 7, true);
      WaitFor([] { return false; }, 3 * CSampleFileWatcher::kGatherMs);
    }
    return CPrompt::kYes;
  });
  ASSERT_TRUE(rig.SavedAndSent(path, "edited", false));
  WaitFor([] { return false; }, 3 * CSampleFileWatcher::kGatherMs);
  EXPECT_EQ(rig.prompts.Texts(), std::vector<std::string>{"Pad.wav has been modified - transfer to Sampler ?"});
  EXPECT_EQ(Count(rig.fake->Log(), "Send"), 1);

  // A save after the sending is a change of its own.
  Save(path, "edited a third time", 9, false);
  ASSERT_TRUE(WaitFor([&] { return Count(rig.fake->Log(), "Send") == 2; }));
  EXPECT_EQ(rig.prompts.boxes.size(), 2u);
}
