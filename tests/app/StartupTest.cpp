// Start-up pieces of the application object: the registration switches and the desktop
// entry, the single-instance lock and the settings-version reset.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QImage>

#include <cstdlib>
#include <functional>
#include <filesystem>

#include "app/CInstanceLock.h"
#include "AppTestSupport.h"
#include "app/CPrompt.h"
#include "app/CVelmoApp.h"
#include "platform/Profile.h"
#include "platform/UsbTransport.h"
#include "TestEnv.h"

namespace fs = std::filesystem;
using RS = CVelmoApp::RegSwitch;

TEST(StartupSwitches, WholeArgumentsAfterDashOrSlashInAnyCase) {
  struct Case {
    std::vector<std::string> args;
    std::optional<RS> expected;
  } cases[] = {
      {{"velmo", "/RegServer"}, RS::Register},
      {{"velmo", "-regserver"}, RS::Register},
      {{"velmo", "--REGSERVER"}, RS::Register},
      {{"velmo", "-UnregServer"}, RS::Unregister},
      {{"velmo", "x", "/unregserver"}, RS::Unregister},
      {{"velmo"}, std::nullopt},
      {{"velmo", "RegServer"}, std::nullopt},      // no switch mark
      {{"velmo", "/RegServer2"}, std::nullopt},    // something follows the switch
      {{"velmo", "~/x/RegServer"}, std::nullopt},  // a path ending in the word
      {{"velmo", "my-RegServer"}, std::nullopt},   // a dash inside a word
      {{"/RegServer"}, std::nullopt},              // the program's own name is no switch
  };
  for (const auto& c : cases) {
    std::string joined;
    for (const auto& a : c.args) joined += a + " ";
    EXPECT_EQ(CVelmoApp::FindRegSwitch(c.args), c.expected) << joined;
  }
}

TEST(StartupSwitches, HelpAndVersionAreWholeWordsAndTheFirstOneCounts) {
  using IS = CVelmoApp::InfoSwitch;
  const struct {
    std::vector<std::string> args;
    std::optional<IS> want;
  } cases[] = {
      {{"velmo", "--help"}, IS::Help},
      {{"velmo", "/?"}, IS::Help},
      {{"velmo", "-H"}, IS::Help},
      {{"velmo", "--VERSION"}, IS::Version},
      {{"velmo", "--version", "--help"}, IS::Version},
      {{"velmo", "/RegServer", "-help"}, IS::Help},  // answered before the registration does anything
      {{"velmo", "help"}, std::nullopt},
      {{"velmo", "--helpme"}, std::nullopt},
      {{"velmo", "--version2"}, std::nullopt},
      {{"velmo", "-"}, std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(CVelmoApp::FindInfoSwitch(c.args), c.want) << c.args.back();
}

// Each switch the help lists works when typed as the help writes it: a switch shown without
// its dash starts the program instead.
TEST(StartupSwitches, EverySwitchTheHelpListsWorksAsWritten) {
  const std::string text = CVelmoApp::UsageText();
  size_t at = text.find("Switches");
  ASSERT_NE(at, std::string::npos);
  at = text.find('\n', at) + 1;
  std::vector<std::string> shown;
  for (size_t end; (end = text.find('\n', at)) != std::string::npos && end > at; at = end + 1) {
    const std::string line = text.substr(at, end - at);
    if (line.rfind("  ", 0) != 0) break;
    std::string names = line.substr(2, line.find("  ", 2) - 2);
    for (size_t comma; (comma = names.find(", ")) != std::string::npos; names.erase(0, comma + 2))
      shown.push_back(names.substr(0, comma));
    shown.push_back(names);
  }
  EXPECT_EQ(shown.size(), 5u) << text;
  for (const std::string& s : shown) {
    const std::vector<std::string> args{"velmo", s};
    EXPECT_TRUE(CVelmoApp::FindInfoSwitch(args) || CVelmoApp::FindRegSwitch(args)) << s;
  }
}

TEST(StartupSwitches, DesktopEntryIsInstalledQuotedAndRemoved) {
  const std::string data = velmo::test::MakeTempDir("xdgdata");
  setenv("XDG_DATA_HOME", data.c_str(), 1);
  const std::string program = "/opt/My Apps/v$1 \"x\" 100%/back\\slash/velmo";
  ASSERT_TRUE(CVelmoApp::Register(program));
  const std::string entry = data + "/applications/velmo.desktop";
  ASSERT_EQ(CVelmoApp::DesktopEntryPath(), entry);
  const std::string text = velmo::test::ReadFile(entry);
  EXPECT_NE(text.find("[Desktop Entry]\n"), std::string::npos);
  EXPECT_NE(text.find("Exec=\"/opt/My Apps/v\\\\$1 \\\\\"x\\\\\" 100%%/back\\\\\\\\slash/velmo\"\n"), std::string::npos)
      << text;
  // The entry names the program's icon, which is installed where the desktop looks for it.
  EXPECT_NE(text.find("\nIcon=velmo\n"), std::string::npos) << text;
  const std::string icon = data + "/icons/hicolor/48x48/apps/velmo.png";
  ASSERT_EQ(CVelmoApp::IconPath(48), icon);
  const QImage image(QString::fromStdString(icon));
  ASSERT_FALSE(image.isNull());
  EXPECT_EQ(image.size(), QSize(48, 48));
  EXPECT_EQ(image.pixelColor(24, 4).blue(), 112) << "the icon's blue square, not an empty picture";
  EXPECT_FALSE(CVelmoApp::Register("/opt/evil\nExec=rm -rf ~/velmo")) << "a line break would add a key";
  EXPECT_EQ(velmo::test::ReadFile(entry), text);
  EXPECT_TRUE(CVelmoApp::Unregister());
  EXPECT_FALSE(fs::exists(entry));
  EXPECT_FALSE(fs::exists(icon));
  EXPECT_TRUE(CVelmoApp::Unregister()) << "removing an absent entry is no error";
  unsetenv("XDG_DATA_HOME");
}

// Removing the entry takes away the icon folders that installing it made, and nothing of
// anyone else's: a folder that holds another program's icon stays, and so does a link that
// stands for one of the folders.
TEST(StartupSwitches, UnregisteringRemovesTheIconFoldersItLeftEmptyAndNothingElse) {
  const struct {
    const char* name;
    std::function<void(const std::string& data)> before;
    std::vector<std::string> stay;  // below the data folder
    std::vector<std::string> gone;
  } cases[] = {
      {"fresh data folder", [](const std::string&) {}, {"applications"}, {"icons"}},
      {"another program's icon",
       [](const std::string& data) {
         fs::create_directories(data + "/icons/hicolor/48x48/apps");
         velmo::test::WriteFile(data + "/icons/hicolor/48x48/apps/other.png", "png");
       },
       {"icons/hicolor/48x48/apps/other.png"},
       {"icons/hicolor/16x16", "icons/hicolor/32x32", "icons/hicolor/128x128", "icons/hicolor/48x48/apps/velmo.png"}},
      {"icons linked in",
       [](const std::string& data) {
         fs::create_directories(data + "/elsewhere");
         fs::create_symlink("elsewhere", data + "/icons");
       },
       {"icons", "elsewhere"},
       {"elsewhere/hicolor"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string data = velmo::test::MakeTempDir("xdgdata");
    setenv("XDG_DATA_HOME", data.c_str(), 1);
    c.before(data);
    ASSERT_TRUE(CVelmoApp::Register("/opt/velmo"));
    ASSERT_TRUE(fs::exists(CVelmoApp::IconPath(16)));
    EXPECT_TRUE(CVelmoApp::Unregister());
    for (const std::string& p : c.stay) EXPECT_TRUE(fs::exists(fs::symlink_status(data + "/" + p))) << p;
    for (const std::string& p : c.gone) EXPECT_FALSE(fs::exists(fs::symlink_status(data + "/" + p))) << p;
  }
  unsetenv("XDG_DATA_HOME");
}

// The entry takes its place whole: an entry the user keeps elsewhere and links in stays linked
// and gets the new text, a file of theirs beside it is never opened, and an entry that cannot
// be written says why.
TEST(StartupSwitches, DesktopEntryIsSavedWholeThroughALinkOrSaysWhy) {
  const std::string data = velmo::test::MakeTempDir("xdgdata");
  setenv("XDG_DATA_HOME", data.c_str(), 1);
  const std::string apps = data + "/applications", dotfiles = data + "/dotfiles";
  fs::create_directories(apps);
  fs::create_directories(dotfiles);
  velmo::test::WriteFile(dotfiles + "/velmo.desktop", "[Desktop Entry]\nName=Old\n");
  fs::create_symlink("../dotfiles/velmo.desktop", apps + "/velmo.desktop");
  velmo::test::WriteFile(apps + "/velmo.desktop.new", "the user's own");
  std::string reason;
  ASSERT_TRUE(CVelmoApp::Register("/opt/velmo", &reason)) << reason;
  EXPECT_TRUE(fs::is_symlink(apps + "/velmo.desktop"));
  EXPECT_EQ(velmo::test::ReadFile(dotfiles + "/velmo.desktop"), CVelmoApp::DesktopEntryText("/opt/velmo"));
  EXPECT_EQ(velmo::test::ReadFile(apps + "/velmo.desktop.new"), "the user's own");

  const std::string blocked = velmo::test::MakeTempDir("xdgdata");
  velmo::test::WriteFile(blocked + "/applications", "a file where the folder should be");
  setenv("XDG_DATA_HOME", blocked.c_str(), 1);
  EXPECT_FALSE(CVelmoApp::Register("/opt/velmo", &reason));
  EXPECT_EQ(reason, blocked + "/applications/velmo.desktop: Not a directory");
  unsetenv("XDG_DATA_HOME");
}

TEST(InstanceLock, SecondHolderIsRefusedUntilTheFirstLetsGo) {
  const std::string path = velmo::test::MakeTempDir("lock") + "/VelmoMutex.lock";
  CInstanceLock first, second;
  ASSERT_EQ(first.Acquire(path), CInstanceLock::Result::Acquired);
  // flock locks belong to the open file: a second open, even in this process, is refused.
  EXPECT_EQ(second.Acquire(path), CInstanceLock::Result::HeldElsewhere);
  EXPECT_FALSE(second.Held());
  EXPECT_TRUE(fcntl(first.Descriptor(), F_GETFD) & FD_CLOEXEC) << "a started editor must not inherit it";
  first.Release();
  EXPECT_EQ(second.Acquire(path), CInstanceLock::Result::Acquired);
  EXPECT_EQ(first.Acquire("/proc/no-such-dir/x.lock"), CInstanceLock::Result::Unavailable);
}

TEST(InstanceLock, PathIsPerUserAndNamedAfterTheMutex) {
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  ASSERT_TRUE(runtime);
  EXPECT_EQ(CInstanceLock::LockPath(), std::string(runtime) + "/VelmoMutex{FDE5D777-C90E-11d3-A066-AA3FD98C0F54}.lock");
  const std::string saved = runtime;
  unsetenv("XDG_RUNTIME_DIR");
  const std::string fallback = CInstanceLock::LockPath();
  setenv("XDG_RUNTIME_DIR", saved.c_str(), 1);
  EXPECT_EQ(fallback, "/tmp/VelmoMutex{FDE5D777-C90E-11d3-A066-AA3FD98C0F54}-" + std::to_string(getuid()) + ".lock");
}

// A runtime folder inherited from another user (`su` keeps XDG_RUNTIME_DIR) and a lock file
// another user put in a shared folder are not this user's: the first would have the program
// meet that user's copy as its own, the second lets its owner keep the program from starting.
TEST(InstanceLock, AnotherUsersFolderOrFileIsNotTaken) {
  const std::string fallback =
      "/tmp/VelmoMutex{FDE5D777-C90E-11d3-A066-AA3FD98C0F54}-" + std::to_string(getuid()) + ".lock";
  const bool root = geteuid() == 0;
  const uid_t other = 65534;
  const std::string dir = velmo::test::MakeTempDir("lock");
  // Run as root the test gives its folders away; otherwise the root folder is another user's.
  const std::string foreign = root ? dir + "/theirs" : "/";
  if (root) {
    std::filesystem::create_directory(foreign);
    ASSERT_EQ(chown(foreign.c_str(), other, other), 0);
  }
  const std::string saved = std::getenv("XDG_RUNTIME_DIR");
  setenv("XDG_RUNTIME_DIR", foreign.c_str(), 1);
  const std::string path = CInstanceLock::LockPath();
  setenv("XDG_RUNTIME_DIR", "relative/run", 1);
  const std::string relative = CInstanceLock::LockPath();
  setenv("XDG_RUNTIME_DIR", saved.c_str(), 1);
  EXPECT_EQ(path, fallback);
  EXPECT_EQ(relative, fallback);

  if (!root) GTEST_SKIP() << "a lock file of another user can be made only when the test runs as root";
  const std::string theirs = dir + "/their.lock";
  velmo::test::WriteFile(theirs, "");
  ASSERT_EQ(chown(theirs.c_str(), other, other), 0);
  std::filesystem::permissions(theirs, std::filesystem::perms::all);
  CInstanceLock lock;
  EXPECT_EQ(lock.Acquire(theirs), CInstanceLock::Result::Unavailable);
  EXPECT_FALSE(lock.Held());
}

TEST(SettingsVersion, NewerOrMissingVersionResetsTheProfileOnlyButItsUsbList) {
  struct Case {
    const char* stored;  // null: missing
    bool reset;
  } cases[] = {{nullptr, true}, {"200", false}, {"150", false}, {"201", true}, {"garbage", true}};
  velmo::Profile& app = velmo::Profile::App();
  velmo::Profile& data = velmo::Profile::Data();
  for (const auto& c : cases) {
    app.Clear();
    if (c.stored) app.WriteString("velmo", "version", c.stored);
    app.WriteInt("options", "Show toolbar", 0);
    app.WriteString("USB", "k34", "1234:9abc");
    data.WriteInt("Data", "View style", 2);
    EXPECT_EQ(CVelmoApp::ResetSettingsIfNewer(), c.reset) << (c.stored ? c.stored : "missing");
    EXPECT_EQ(app.GetInt("velmo", "version", -1), 200);
    EXPECT_EQ(app.Has("options", "Show toolbar"), !c.reset);
    EXPECT_EQ(app.GetString("usb", "k34", ""), "1234:9abc") << "the units the user listed stay";
    EXPECT_EQ(data.GetInt("Data", "View style", -1), 2) << "the view store is not part of the reset";
  }
  app.Clear();
}

// The profile the README has the user write before the first start holds the [usb] list alone,
// with no version: the reset keeps the list, the units are looked for by it, and until the
// start-up's one write the file stays as the user wrote it (a crash meanwhile loses nothing).
TEST(SettingsVersion, AHandWrittenUsbListSurvivesTheFirstStartsReset) {
  velmo::Profile& app = velmo::Profile::App();
  const std::string ini = app.Path();
  const std::string byHand = "[usb]\nw26=1234:5678, 1234:9abc\nk34=abcd:0001\n";
  fs::create_directories(fs::path(ini).parent_path());
  velmo::test::WriteFile(ini, byHand);
  app.Sync();  // reads the file anew, as a start does
  ASSERT_EQ(app.GetString("usb", "k34", ""), "abcd:0001");
  const std::vector<velmo::UsbId> w26 = {{0x1234, 0x5678}, {0x1234, 0x9abc}}, k34 = {{0xabcd, 0x0001}};

  app.HoldWrites();  // as the program's start does
  EXPECT_TRUE(CVelmoApp::ResetSettingsIfNewer());
  EXPECT_EQ(velmo::UsbIdsFromProfile("w26"), w26);
  EXPECT_EQ(velmo::UsbIdsFromProfile("k34"), k34);
  EXPECT_EQ(velmo::test::ReadFile(ini), byHand);
  app.ReleaseWrites();

  const std::string text = velmo::test::ReadFile(ini);
  for (const char* part : {"[usb]\n", "version=200", "1234:5678", "1234:9abc", "k34=abcd:0001"})
    EXPECT_NE(text.find(part), std::string::npos) << part << " in\n" << text;
  EXPECT_FALSE(CVelmoApp::ResetSettingsIfNewer()) << "the next start keeps everything";
  app.Clear();
}

// Settings that cannot be saved are told once in a warning box naming the file and the reason,
// whether the start-up's write on its own thread or a later change meets the failure first.
TEST(SettingsStore, AnUnwritableProfileIsToldOnceInAWarningBox) {
  const std::string path = velmo::test::MakeTempDir() + "/Velmo.ini";
  fs::create_directories(path);
  apptest::PromptRecorder prompts;
  velmo::Profile::ForgetToldFailure();
  CVelmoApp::TellSettingsNotSaved(true);
  {
    velmo::Profile profile(path);
    profile.HoldWrites();
    profile.WriteInt("velmo", "version", 200);
    profile.ReleaseWritesInBackground();
    profile.WaitForWrites();
    QCoreApplication::processEvents();
    ASSERT_EQ(prompts.boxes.size(), 1u);
    EXPECT_EQ(prompts.boxes[0].text, "Velmo could not save its settings to " + path +
                                         ": Is a directory. Changes to the settings will be lost when Velmo ends.");
    EXPECT_EQ(prompts.boxes[0].caption, "Velmo");
    EXPECT_EQ(prompts.boxes[0].icon, CPrompt::Icon::Warning);
    for (int i = 0; i < 3; ++i) {
      profile.WriteInt("options", "Show toolbar", i);
      QCoreApplication::processEvents();
      profile.Sync();
      QCoreApplication::processEvents();
    }
    EXPECT_EQ(prompts.boxes.size(), 1u) << "later failures say nothing more";
    CVelmoApp::TellSettingsNotSaved(false);
  }
  EXPECT_EQ(prompts.boxes.size(), 1u) << "the end goes to standard error";
  velmo::Profile::ForgetToldFailure();
}
