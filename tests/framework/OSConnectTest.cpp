// The operating-system services object against a scripted host.
#include <gtest/gtest.h>

#include <QWidget>
#include <filesystem>

#include "framework/CBaseDevice.h"
#include "framework/CFile.h"
#include "framework/COSConnect.h"
#include "framework/CVelmoException.h"
#include "FakeHost.h"
#include "platform/Paths.h"
#include "platform/Profile.h"
#include "platform/SaveNames.h"
#include "TestEnv.h"

namespace fs = std::filesystem;

namespace {

// Runs COSConnect against a scripted host: a test queues answers in the FakeHost, calls the
// service, then checks what the host recorded, such as message boxes, question texts, timers and
// opened files. The warn, overwrite and abort flags carry over from one call to the next, so the
// order of calls within a test matters. The fake host is declared before the service, so it is
// constructed first and destroyed last. EditNodeTest builds on this fixture for handing samples to
// an external editor through a cache folder.
struct OSTest : ::testing::Test {
  ScopedFakeHost ui;
  FakeHost& host = ui.host;
  COSConnect os;
};

// A sample whose upload can succeed, return failure or throw a cancellation, chosen through its
// flags. The upload counter shows whether the unit was asked for data at all.
struct SampleNode : CNode {
  std::string bytes = "RIFF....WAVE";
  bool fail = false;
  bool throwCancel = false;
  bool busy = false;
  uint32_t type = FileTypeCode(".wav");
  int uploads = 0;
  explicit SampleNode(std::string name) { SetName(std::move(name)); }
  uint32_t GetFileType() override { return type; }
  uchar IsBusy() override { return busy; }
  uchar Upload(CFile* file) override {
    ++uploads;
    // Seven bytes are written before the outcome is decided, so the failing and cancelled cases
    // leave a partial file that EditNode has to remove.
    file->Write("partial", 7);
    if (throwCancel) VELMO_THROW(eNVErrOpCancelled, eNVLevelError);
    if (fail) return 0;
    // The partial bytes are cut off and the position set back to the start, so a finished file
    // holds exactly the sample's bytes; the tests compare the whole content.
    file->SetLength(0);
    file->SeekToBegin();
    file->Write(bytes.data(), static_cast<uint32_t>(bytes.size()));
    return 1;
  }
};

}  // namespace

TEST(OSConnectNames, FileNameUtilities) {
  struct Row {
    std::string in, file, folder, noExt, ext;
  };
  // Only the last dot splits a name, so "Kick.01.wav" gives "Kick.01" and ".WAV". Without a
  // separator the whole input comes back as the folder, and without a dot the whole input, in
  // upper case, comes back as the extension.
  const Row rows[] = {
      {"C:\\x\\Kick.01.wav", "Kick.01.wav", "C:\\x", "Kick.01", ".WAV"},
      {"/home/u/Snare.wav", "Snare.wav", "/home/u", "Snare", ".WAV"},
      {"a.wav", "a.wav", "a.wav", "a", ".WAV"},
      {"plain", "plain", "plain", "plain", "PLAIN"},
      {"dir/", "", "dir", "", "DIR/"},
      {"", "", "", "", ""},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.in);
    std::string in = r.in;
    EXPECT_EQ(COSConnect::GetFilenameFromPath(&in), r.file);
    EXPECT_EQ(COSConnect::GetPathFromFullPath(&in), r.folder);
    EXPECT_EQ(COSConnect::RemoveExtensionFromFileName(&in), r.noExt);
    EXPECT_EQ(COSConnect::GetExtensionFromFilename(&in), r.ext);
  }
  EXPECT_EQ(COSConnect::GetFilenameFromPath(nullptr), "");
  // Blanks around a name are accepted, but at least one character must be something other than a
  // space or tab.
  EXPECT_EQ(COSConnect::IsValidName("  x  "), 1);
  EXPECT_EQ(COSConnect::IsValidName(" \t "), 0);
  EXPECT_EQ(COSConnect::IsValidName(""), 0);
}

TEST_F(OSTest, WarningsNeedTheWarnFlagAndAFocusedWindow) {
  EXPECT_EQ(os.WarnUser("one", 0), 1);
  ASSERT_EQ(host.boxes.size(), 1u);
  EXPECT_EQ(host.boxes[0].caption, "Velmo");
  EXPECT_EQ(host.boxes[0].text, "one");
  EXPECT_EQ(host.boxes[0].owner, COSHost::BoxOwner::FocusWindow);
  EXPECT_EQ(host.boxes[0].icon, COSHost::BoxIcon::Warning);
  // WarnUser returns 1 whether or not a box appears, so only the number of boxes tells the cases
  // apart. A message without focus is dropped.
  host.focus = false;
  EXPECT_EQ(os.WarnUser("two", 0), 1);
  // Focus is given back first, so that the silence of the third warning can come only from the
  // flag.
  host.focus = true;
  os.SetWarnUser(0);
  EXPECT_EQ(os.WarnUser("three", 0), 1);
  EXPECT_EQ(host.boxes.size(), 1u);
}

TEST_F(OSTest, ConfirmationsAreSilencedByTheWarnFlagAndRefusedWithoutFocus) {
  host.okCancelAnswers = {true, false};
  EXPECT_EQ(os.GetConfirmation("Delete ?"), 1);
  EXPECT_EQ(os.GetConfirmation("Delete ?"), 0);
  EXPECT_EQ(host.okCancelTexts.front(), "Velmo|Delete ?");
  host.focus = false;
  EXPECT_EQ(os.GetConfirmation("Delete ?"), 0);
  // The focus is still missing here, yet the answer turns from 0 to 1: switched-off warnings count
  // before the focus check. Neither of the last two calls reaches the host, hence two texts in
  // all.
  os.SetWarnUser(0);
  EXPECT_EQ(os.GetConfirmation("Delete ?"), 1);
  EXPECT_EQ(host.okCancelTexts.size(), 2u);
}

TEST_F(OSTest, OverwriteQuestionAnswersAndFlags) {
  struct Row {
    int choice;
    uchar answer, askAfter, abortAfter;
  };
  const Row rows[] = {
      {COSHost::kOverwriteYes, 1, 1, 0},
      {COSHost::kOverwriteNo, 0, 1, 0},
      {COSHost::kOverwriteYesToAll, 1, 0, 0},
      {COSHost::kOverwriteAbort, 0, 1, 1},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.choice);
    // Arms the question again and clears the abort flag, so each row starts alike. Without it the
    // row after "Yes to all" would be answered without a question.
    os.SetOverwriteFlag();
    host.overwriteAnswers = {r.choice};
    EXPECT_EQ(os.WarnOverwrite("q"), r.answer);
    EXPECT_EQ(os.GetOverwriteFlag(), r.askAfter);
    EXPECT_EQ(os.GetAbortOpFlag(), r.abortAfter);
  }
  // After "Yes to all" the batch is not asked again until the flag is re-armed.
  os.SetOverwriteFlag();
  host.overwriteTexts.clear();
  // The queued No is not used up by "b", which is answered without asking. It is still there for
  // "c" once the flag is armed again.
  host.overwriteAnswers = {COSHost::kOverwriteYesToAll, COSHost::kOverwriteNo};
  EXPECT_EQ(os.WarnOverwrite("a"), 1);
  EXPECT_EQ(os.WarnOverwrite("b"), 1);
  EXPECT_EQ(host.overwriteTexts.size(), 1u);
  os.SetAbortOpFlag(1);
  os.SetOverwriteFlag();
  EXPECT_EQ(os.GetAbortOpFlag(), 0);
  EXPECT_EQ(os.WarnOverwrite("c"), 0);
  // Warnings off: overwrite without asking.
  os.SetWarnUser(0);
  EXPECT_EQ(os.WarnOverwrite("d"), 1);
  EXPECT_EQ(host.overwriteTexts.size(), 2u);
}

TEST_F(OSTest, DoOverwriteFileAsksOnlyForAnExistingFileWhenWarned) {
  const std::string dir = velmo::test::MakeTempDir("ow");
  const std::string file = dir + "/Kick.wav";
  EXPECT_EQ(os.DoOverwriteFile(file, 1), 1);  // no such file
  velmo::test::WriteFile(file, "x");
  EXPECT_EQ(os.DoOverwriteFile(file, 0), 1);
  EXPECT_TRUE(host.overwriteTexts.empty());
  // The file exists now and the second argument asks for a warning, so this is the first call to
  // reach the host. The question shows the bare file name, not the folder.
  host.overwriteAnswers = {COSHost::kOverwriteNo};
  EXPECT_EQ(os.DoOverwriteFile(file, 1), 0);
  ASSERT_EQ(host.overwriteTexts.size(), 1u);
  EXPECT_EQ(host.overwriteTexts[0], "Do you want to overwrite this file : Kick.wav ?");
}

// One save writes an item again where two others use it (a sample of two saved programs): its
// file is asked about once, and the answer holds for the rest of that save only.
TEST_F(OSTest, OneSaveAsksAboutAFileOnce) {
  const std::string dir = velmo::test::MakeTempDir("ow1");
  const std::string fresh = dir + "/Piano C3.wav", old = dir + "/Kick.wav";
  velmo::test::WriteFile(old, "x");
  {
    // The answers and the files written are remembered for the lifetime of this object, which ends
    // with the inner block.
    velmo::SaveSession save;
    EXPECT_EQ(os.DoOverwriteFile(fresh, 1), 1);  // not there yet: written without a question
    velmo::test::WriteFile(fresh, "written by this save");
    EXPECT_EQ(os.DoOverwriteFile(fresh, 1), 1);  // the save's own file
    // The Yes behind the No is a trap: if the second call asked again it would return 1, so its 0
    // shows that the first answer was remembered.
    host.overwriteAnswers = {COSHost::kOverwriteNo, COSHost::kOverwriteYes};
    EXPECT_EQ(os.DoOverwriteFile(old, 1), 0);
    EXPECT_EQ(os.DoOverwriteFile(old, 1), 0);  // kept, as the user answered
    EXPECT_EQ(host.overwriteTexts.size(), 1u);
  }
  // The next save asks again.
  host.overwriteAnswers = {COSHost::kOverwriteYes, COSHost::kOverwriteYes};
  EXPECT_EQ(os.DoOverwriteFile(old, 1), 1);
  EXPECT_EQ(os.DoOverwriteFile(fresh, 1), 1);
  // One question came from the save and two from the calls after it. The file the save wrote
  // itself is asked about too, now that the session is over.
  EXPECT_EQ(host.overwriteTexts.size(), 3u);
}

TEST_F(OSTest, StatusProgressAndTimersNeedTheMainWindow) {
  std::string text = "Saving program : A";
  // Calls made before a window is connected are dropped, not held back: the later checks find only
  // what was sent afterwards, and timer 2 never appears.
  os.OnStatusText("x");
  os.ShowProgress(10, &text);
  os.SetTimer(2, 200);
  EXPECT_TRUE(host.statusTexts.empty() && host.progress.empty() && host.timers.empty());
  QWidget window;
  os.ConnectMainFrame(&window);
  os.OnStatusText("Ready");
  os.ShowProgress(50, &text);
  // A null text is allowed, and the progress value still reaches the host.
  os.ShowProgress(100, nullptr);
  os.SetTimer(3, 4000);
  os.SetTimer(3, 1000);  // the same id restarts
  EXPECT_EQ(host.statusTexts, std::vector<std::string>{"Ready"});
  EXPECT_EQ(host.progress.size(), 2u);
  EXPECT_EQ(host.progress[0], (std::pair<unsigned short, std::string>{50, text}));
  EXPECT_EQ(host.timers, (std::map<uint16_t, uint32_t>{{3, 1000}}));
  // Disconnecting stops further status texts. It also comes before the local window is destroyed,
  // so the service does not keep a pointer to a dead widget.
  os.ConnectMainFrame(nullptr);
  os.OnStatusText("gone");
  EXPECT_EQ(host.statusTexts.size(), 1u);
}

TEST_F(OSTest, SecondShowBusyEndsTheWaitCursor) {
  os.ShowBusy(true);
  // A repeated true acts as a toggle: the first starts the wait cursor, the second ends it, the
  // third starts it again and the false ends it.
  os.ShowBusy(true);
  os.ShowBusy(true);
  os.ShowBusy(false);
  EXPECT_EQ(host.cursor, (std::vector<bool>{true, false, true, false}));
}

TEST_F(OSTest, PreferencesLiveInTheDevicesSection) {
  CBaseDevice device;
  // The slash and brackets check that a device name with such characters still works as a section
  // name.
  device.SetName("MPC/Unit [1]");
  SPrefDesc pref("Program editors activate items", 3, 0, &device);
  EXPECT_EQ(os.ReadPref(&device, &pref), 1);
  EXPECT_EQ(pref.mValue, 1);  // never written
  pref.mValue = 0;
  os.WritePref(&device, &pref);
  EXPECT_EQ(velmo::Profile::App().GetInt("MPC/Unit [1]", "Program editors activate items", -1), 0);
  // Changes only the value in memory. The read that follows has to bring back the stored 0, which
  // proves that it goes to the profile.
  pref.mValue = 200;
  os.ReadPref(&device, &pref);
  EXPECT_EQ(pref.mValue, 0);
  velmo::Profile::App().WriteInt("MPC/Unit [1]", "Program editors activate items", 0x1FF);
  os.ReadPref(&device, &pref);
  EXPECT_EQ(pref.mValue, 0xFF);  // the low byte
  EXPECT_EQ(os.ReadPref(&device, nullptr), 1);
  os.WritePref(&device, nullptr);
  velmo::Profile::App().RemoveSection("MPC/Unit [1]");
}

TEST_F(OSTest, TempFolderNamesStayInsideTheFolder) {
  const std::string dir = velmo::Paths::K34TempDir();
  EXPECT_EQ(os.GetPathToTempFolder("kg1.wkg"), dir + "/kg1.wkg");
  // Each slash becomes an underscore, which leaves a single component inside the folder. A bare
  // ".." has no slash to replace and would still mean the parent, so it becomes "_".
  EXPECT_EQ(os.GetPathToTempFolder("../../etc/passwd"), dir + "/.._.._etc_passwd");
  EXPECT_EQ(os.GetPathToTempFolder(".."), dir + "/_");
  EXPECT_TRUE(fs::is_directory(dir));
}

TEST_F(OSTest, ExceptionReportsByCodeAndLevel) {
  struct Row {
    uint32_t code;
    e_NVErrorLevel level;
    std::vector<std::string> boxes;
    bool quits;
  };
  // Codes 22 and 23 mark the border between silent errors and those reported as unknown. The fatal
  // level adds its own box and a quit, so 99 at that level shows two boxes, the unknown message
  // first.
  const Row rows[] = {
      {eNVErrUSBTimeout, eNVLevelError, {}, false},
      {22, eNVLevelError, {}, false},
      {23, eNVLevelError, {"Unknown Velmo exception thrown"}, false},
      {eNVErrCantLoadResource, eNVLevelFatal, {"Fatal exception in Velmo"}, true},
      {99, eNVLevelFatal, {"Unknown Velmo exception thrown", "Fatal exception in Velmo"}, true},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.code);
    host.boxes.clear();
    host.quits.clear();
    // The exit code is static and outlives a single report, so it is cleared before each row; the
    // rows that do not quit expect to read 0.
    COSConnect::ResetFatalExitCode();
    CVelmoException e("file.cpp", 1, static_cast<e_NVErrorCodes>(r.code), r.level);
    os.OnException(&e);
    std::vector<std::string> texts;
    for (auto& b : host.boxes) {
      texts.push_back(b.text);
      EXPECT_EQ(b.caption, "Velmo");
      EXPECT_EQ(b.owner, COSHost::BoxOwner::Application);
    }
    EXPECT_EQ(texts, r.boxes);
    if (r.quits) {
      ASSERT_EQ(host.quits.size(), 1u);
      EXPECT_NE(host.quits[0], 0);
      EXPECT_EQ(COSConnect::GetFatalExitCode(), host.quits[0]);
    } else {
      EXPECT_TRUE(host.quits.empty());
      EXPECT_EQ(COSConnect::GetFatalExitCode(), 0);
    }
  }
}

TEST_F(OSTest, FatalErrorWithoutHostStillLeavesAFailureExitCode) {
  // With no host there is nobody to show a box or take the quit request, so the static exit code
  // is the only trace of the fatal error.
  COSConnect::SetHost(nullptr);
  CVelmoException e("f", 1, eNVErrFatal, eNVLevelFatal);
  os.OnException(&e);
  EXPECT_NE(COSConnect::GetFatalExitCode(), 0);
}

TEST_F(OSTest, NestedReportShowsNoSecondMessage) {
  struct Nesting : FakeHost {
    COSConnect* os = nullptr;
    void MessageBox(BoxOwner o, const std::string& c, const std::string& t, BoxIcon i) override {
      FakeHost::MessageBox(o, c, t, i);
      CVelmoException inner("f", 2, static_cast<e_NVErrorCodes>(50), eNVLevelError);
      // Reports a second error while the first box is still being shown. The limit of five boxes
      // ends the recursion if the nested report is not held back, so the test then fails on the
      // count and does not exhaust the stack.
      if (boxes.size() < 5) os->OnException(&inner);
    }
  } nesting;
  nesting.os = &os;
  COSConnect::SetHost(&nesting);
  CVelmoException outer("f", 1, static_cast<e_NVErrorCodes>(40), eNVLevelError);
  os.OnException(&outer);
  EXPECT_EQ(nesting.boxes.size(), 1u);
  os.OnException(&outer);  // the mark is cleared afterwards
  EXPECT_EQ(nesting.boxes.size(), 2u);
}

// ---- Handing a sample to the external editor ----

struct EditNodeTest : OSTest {
  std::string cache;
  void SetUp() override {
    cache = velmo::test::MakeTempDir("cache");
    host.cacheDir = cache;
    // The profile outlasts a single test, so the editor path is removed both before and after. A
    // leftover path would send the sample to that editor and not to the system association.
    velmo::Profile::App().Remove("velmo", "Sample editor path");
  }
  void TearDown() override { velmo::Profile::App().Remove("velmo", "Sample editor path"); }
};

TEST_F(EditNodeTest, UploadsWatchesAndOpensWithTheSystemAssociation) {
  // The two trailing blanks do not reach the file name, which becomes "Kick 1.wav". The device id
  // set next shows up at the end of the watcher entry.
  SampleNode node("Kick 1  ");
  node.SetDeviceID(4);
  os.EditNode(&node);
  const std::string file = cache + "/Kick 1.wav";
  EXPECT_EQ(velmo::test::ReadFile(file), node.bytes);
  EXPECT_EQ(host.watcherLog, std::vector<std::string>{"add " + file + " 4"});
  EXPECT_EQ(host.opened, std::vector<std::string>{file});
  EXPECT_TRUE(host.started.empty());
}

TEST_F(EditNodeTest, StartsTheChosenEditorWithAnArgumentList) {
  const std::string editor = cache + "/my editor";
  // The editor has to exist on disk, since a stored path with no file behind it is cleared and the
  // system association used.
  velmo::test::WriteFile(editor, "#!/bin/sh\n");
  velmo::Profile::App().WriteString("velmo", "Sample editor path", editor);
  // Quotes, blanks and "$(" would mean something to a shell. They have to arrive unchanged inside
  // one argument.
  SampleNode node("Snare \"x\" $(rm -rf)");
  os.EditNode(&node);
  ASSERT_EQ(host.started.size(), 1u);
  EXPECT_EQ(host.started[0].first, editor);
  EXPECT_EQ(host.started[0].second, std::vector<std::string>{cache + "/Snare \"x\" $(rm -rf).wav"});
  EXPECT_TRUE(host.opened.empty());
}

// Nothing on the desktop opens the sample and no editor was chosen: the user is told and
// offered the choice, and the sample goes to the editor chosen; declining starts nothing.
TEST_F(EditNodeTest, NoApplicationForTheFileOffersToChooseTheEditor) {
  host.systemOpens = false;
  host.chosenEditor = cache + "/editor";
  host.okCancelAnswers = {true};
  SampleNode node("Kick");
  os.EditNode(&node);
  ASSERT_EQ(host.okCancelTexts.size(), 1u);
  EXPECT_NE(host.okCancelTexts[0].find("Choose Sample Editor"), std::string::npos) << host.okCancelTexts[0];
  EXPECT_EQ(host.chooseAsked, 1);
  ASSERT_EQ(host.started.size(), 1u);
  EXPECT_EQ(host.started[0].first, cache + "/editor");
  EXPECT_EQ(host.started[0].second, std::vector<std::string>{cache + "/Kick.wav"});

  // The counts below run on from the first half: a second question is asked, while the chooser and
  // the started editors stay at one.
  host.okCancelAnswers = {false};
  SampleNode other("Snare");
  os.EditNode(&other);
  EXPECT_EQ(host.okCancelTexts.size(), 2u);
  EXPECT_EQ(host.chooseAsked, 1) << "declined: nothing is chosen";
  EXPECT_EQ(host.started.size(), 1u);
}

TEST_F(EditNodeTest, MissingEditorIsClearedWithAMessage) {
  velmo::Profile::App().WriteString("velmo", "Sample editor path", cache + "/gone");
  SampleNode node("Hat");
  os.EditNode(&node);
  ASSERT_EQ(host.boxes.size(), 1u);
  EXPECT_EQ(host.boxes[0].text, "Sample editor not available - defaulting to system association");
  EXPECT_EQ(host.boxes[0].caption, "Velmo");
  EXPECT_EQ(host.boxes[0].owner, COSHost::BoxOwner::None);
  // The fallback "?" tells a stored empty string from a missing key, so this shows that the path
  // was emptied and not removed.
  EXPECT_EQ(velmo::Profile::App().GetString("velmo", "Sample editor path", "?"), "");
  EXPECT_EQ(host.opened.size(), 1u);
}

TEST_F(EditNodeTest, FailedUploadDeletesTheFileWarnsAndStartsNothing) {
  SampleNode node("Broken");
  node.fail = true;
  os.EditNode(&node);
  EXPECT_FALSE(fs::exists(cache + "/Broken.wav"));
  ASSERT_EQ(host.boxes.size(), 1u);
  EXPECT_NE(host.boxes[0].text.find("Broken"), std::string::npos);
  // The file is put under watch only after a complete upload, so a failed one leaves no watcher
  // entry behind.
  EXPECT_TRUE(host.watcherLog.empty());
  EXPECT_TRUE(host.started.empty() && host.opened.empty());

  node.fail = false;
  node.throwCancel = true;
  // A cancellation passes through to the caller, unlike a failed upload, but the partial file is
  // removed all the same.
  EXPECT_THROW(os.EditNode(&node), CVelmoException);
  EXPECT_FALSE(fs::exists(cache + "/Broken.wav"));
  EXPECT_TRUE(host.started.empty() && host.opened.empty());
}

// A cache folder the user may not write: the box names the file and the system's reason, and
// nothing is fetched from the unit or handed to an editor.
TEST_F(EditNodeTest, ACacheTheUserMayNotWriteIsToldWithTheFile) {
  fs::permissions(cache, fs::perms::owner_read | fs::perms::owner_exec);
  SampleNode node("Kick");
  // Root may write regardless of the permissions, so the call runs with ordinary rights. A false
  // result means those could not be taken on, and the test is skipped.
  const bool ran = velmo::test::AsOrdinaryUser([&] { os.EditNode(&node); });
  // The rights are restored before the skip and the assertions, as either may leave the test
  // early.
  fs::permissions(cache, fs::perms::owner_all);
  if (!ran) GTEST_SKIP() << "the test could not give up root's rights over files";
  ASSERT_EQ(host.boxes.size(), 1u);
  // Searching backwards from position 0 can match only at the start, so the box must begin with
  // the path and the system's reason.
  EXPECT_EQ(host.boxes[0].text.rfind(cache + "/Kick.wav: Permission denied\n", 0), 0u) << host.boxes[0].text;
  // No upload was started, so the target file is opened before the unit is asked for data.
  EXPECT_EQ(node.uploads, 0);
  EXPECT_TRUE(host.watcherLog.empty());
  EXPECT_TRUE(host.started.empty() && host.opened.empty());
  EXPECT_TRUE(velmo::test::FileNames(cache).empty());
}

TEST_F(EditNodeTest, FileAlreadyInThePool) {
  const std::string file = cache + "/Pad.wav";
  SampleNode node("Pad");

  velmo::test::WriteFile(file, "edited");
  host.poolAnswers = {COSHost::kPoolUseThatVersion};
  os.EditNode(&node);
  EXPECT_EQ(node.uploads, 0);
  EXPECT_EQ(velmo::test::ReadFile(file), "edited");
  EXPECT_EQ(host.opened.size(), 1u);

  // Cleared so that the comparison below covers the second round alone.
  host.watcherLog.clear();
  host.poolAnswers = {COSHost::kPoolTransferNewCopy};
  os.EditNode(&node);
  EXPECT_EQ(node.uploads, 1);
  EXPECT_EQ(velmo::test::ReadFile(file), node.bytes);
  // The order counts: watching stops, the old entry goes, watching resumes and the new copy is
  // added. The id is 0 because this node was never given one.
  EXPECT_EQ(host.watcherLog, (std::vector<std::string>{"stop", "remove " + file, "start", "add " + file + " 0"}));

  host.poolAnswers = {COSHost::kPoolCancel};
  os.EditNode(&node);
  // The counters are running totals: cancelling adds a third question but no upload and no opened
  // file.
  EXPECT_EQ(node.uploads, 1);
  EXPECT_EQ(host.opened.size(), 2u);
  EXPECT_EQ(host.poolAsked, 3);
}

TEST_F(EditNodeTest, NamesFromTheUnitStayInsideTheCache) {
  SampleNode node("../../escape");
  os.EditNode(&node);
  EXPECT_TRUE(fs::exists(cache + "/.._.._escape.wav"));
  EXPECT_EQ(host.opened, std::vector<std::string>{cache + "/.._.._escape.wav"});
}

TEST_F(EditNodeTest, OnlyIdleWaveNodesAreHandedOver) {
  SampleNode program("Prog");
  program.type = FileTypeCode(".nvp");
  os.EditNode(&program);
  SampleNode busy("Busy");
  busy.busy = true;
  os.EditNode(&busy);
  os.EditNode(nullptr);
  EXPECT_EQ(program.uploads + busy.uploads, 0);
  EXPECT_TRUE(host.opened.empty() && host.started.empty());
  // An empty folder shows that the type, busy and null checks come before any file is created.
  EXPECT_TRUE(fs::is_empty(cache));
}

TEST_F(OSTest, BatchRenameNameComesBackFromTheDialog) {
  std::string name = "Kick";
  host.renameAnswers = {{true, "Drum"}, {false, "Kick"}};
  EXPECT_EQ(os.GetNameForBatchRename(&name), 1);
  EXPECT_EQ(name, "Drum");
  EXPECT_EQ(os.GetNameForBatchRename(&name), 0);
  // The second proposal is "Drum", so the confirmed name was written back through the pointer and
  // offered by the next dialog.
  EXPECT_EQ(host.renameProposals, (std::vector<std::string>{"Kick", "Drum"}));
}
