// The program as a process: registration switches, single instance, a fatal start-up and a
// normal start that ends by itself (VELMO_QUIT_AFTER_MS), all headless.
#include <elf.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <unistd.h>

#include <QElapsedTimer>
#include <QProcess>
#include <QThread>
#include <csignal>
#include <filesystem>
#include <fstream>

#include "app/CAboutDlg.h"
#include "FileWrites.h"
#include "TestEnv.h"

namespace fs = std::filesystem;

namespace {

struct RunResult {
  int exitCode = -1;
  bool finished = false;
  std::string transcript;
  std::string out;  // standard output
};

class ProgramTest : public ::testing::Test {
 protected:
  void SetUp() override {
    mHome = velmo::test::MakeTempDir("prog");
    for (const char* d : {"/config", "/cache", "/data", "/run"}) fs::create_directories(mHome + d);
    fs::permissions(mHome + "/run", fs::perms::owner_all);
    mPlugins = mHome + "/plugins";
    fs::create_directories(mPlugins);
    fs::create_symlink(std::string(VELMO_TEST_PLUGIN_DIR) + "/fakedev.so", mPlugins + "/fakedev.so");
  }

  QProcessEnvironment Env(const std::string& quitAfter = "200") const {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("HOME", QString::fromStdString(mHome));
    env.insert("XDG_CONFIG_HOME", QString::fromStdString(mHome + "/config"));
    env.insert("XDG_CACHE_HOME", QString::fromStdString(mHome + "/cache"));
    env.insert("XDG_DATA_HOME", QString::fromStdString(mHome + "/data"));
    env.insert("XDG_RUNTIME_DIR", QString::fromStdString(mHome + "/run"));
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("VELMO_PLUGIN_DIR", QString::fromStdString(mPlugins));
    env.insert("VELMO_PROMPT_TRANSCRIPT", QString::fromStdString(mHome + "/prompts.txt"));
    if (!quitAfter.empty()) env.insert("VELMO_QUIT_AFTER_MS", QString::fromStdString(quitAfter));
    return env;
  }

  RunResult Start(const QStringList& args, const QProcessEnvironment& env, int timeoutMs = 20000) {
    QProcess p;
    p.setProcessEnvironment(env);
    p.start(VELMO_PROGRAM, args);
    RunResult r;
    r.finished = p.waitForFinished(timeoutMs);
    if (!r.finished) p.kill(), p.waitForFinished();
    r.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.out = p.readAllStandardOutput().toStdString();
    r.transcript = fs::exists(mHome + "/prompts.txt") ? velmo::test::ReadFile(mHome + "/prompts.txt") : "";
    return r;
  }

  std::string LockPath() const { return mHome + "/run/VelmoMutex{FDE5D777-C90E-11d3-A066-AA3FD98C0F54}.lock"; }

  // True while some process holds the lock.
  bool LockHeld() const {
    const int fd = ::open(LockPath().c_str(), O_RDWR | O_CLOEXEC);
    if (fd < 0) return false;
    const bool held = ::flock(fd, LOCK_EX | LOCK_NB) != 0;
    if (!held) ::flock(fd, LOCK_UN);
    ::close(fd);
    return held;
  }

  std::string mHome;
  std::string mPlugins;
};

}  // namespace

TEST_F(ProgramTest, RegistrationSwitchesTouchNeitherLockNorSettings) {
  RunResult reg = Start({"/RegServer"}, Env(""), 10000);
  ASSERT_TRUE(reg.finished);
  EXPECT_EQ(reg.exitCode, 0);
  EXPECT_TRUE(fs::exists(mHome + "/data/applications/velmo.desktop"));
  EXPECT_FALSE(fs::exists(LockPath()));
  EXPECT_FALSE(fs::exists(mHome + "/config/Velmo/Velmo.ini"));
  RunResult unreg = Start({"-unregserver"}, Env(""), 10000);
  EXPECT_EQ(unreg.exitCode, 0);
  EXPECT_FALSE(fs::exists(mHome + "/data/applications/velmo.desktop"));
}

// "--help" and "--version" answer on a machine without a display (the toolkit asked for one
// that cannot be reached would end the program with an error) and leave no lock, settings or
// folders behind.
TEST_F(ProgramTest, HelpAndVersionPrintAndEndWithoutDisplayLockOrSettings) {
  QProcessEnvironment env = Env("");
  env.insert("QT_QPA_PLATFORM", "xcb");
  env.remove("DISPLAY");
  env.remove("WAYLAND_DISPLAY");
  const std::string about = CAboutDlg::VersionText().toStdString();  // "Velmo : v2.53"
  const std::string version = "Velmo " + about.substr(about.find(" : v") + 4) + "\n";
  const struct {
    const char* arg;
    bool help;
  } cases[] = {{"--help", true}, {"-h", true},         {"/?", true},
               {"-HELP", true},  {"--version", false}, {"/Version", false}};
  for (const auto& c : cases) {
    const RunResult r = Start({c.arg}, env, 10000);
    ASSERT_TRUE(r.finished) << c.arg;
    EXPECT_EQ(r.exitCode, 0) << c.arg;
    if (c.help) {
      for (const std::string& part :
           {std::string("Usage: velmo"), std::string("--version"), std::string("RegServer"), std::string("UnregServer"),
            std::string("VELMO_SIMULATOR_STEM"), std::string("VELMO_PLUGIN_DIR"), mHome + "/config/Velmo/Velmo.ini",
            mHome + "/config/Velmo/Data.ini", mHome + "/cache/Velmo/UploadCache"})
        EXPECT_NE(r.out.find(part), std::string::npos) << c.arg << " names " << part << ":\n" << r.out;
    } else {
      EXPECT_EQ(r.out, version) << "the About box's version";
    }
  }
  EXPECT_FALSE(fs::exists(LockPath()));
  for (const char* d : {"/config", "/cache", "/data"}) EXPECT_TRUE(fs::is_empty(mHome + d)) << d;
}

TEST_F(ProgramTest, NormalStartShowsTheWindowAndEndsCleanly) {
  RunResult r = Start({}, Env("300"));
  ASSERT_TRUE(r.finished);
  EXPECT_EQ(r.exitCode, 0) << r.transcript;
  EXPECT_EQ(r.transcript, "");
  const std::string ini = velmo::test::ReadFile(mHome + "/config/Velmo/Velmo.ini");
  EXPECT_NE(ini.find("version=200"), std::string::npos) << ini;
  EXPECT_NE(ini.find("mainfrm=swp "), std::string::npos) << "the placement is written when the window closes";
}

// Under a limit on the size of the files it may write (ulimit -f), the program's saves fail
// with the system's reason like any other failed write: a save past the limit does not end the
// program (the system's signal for it would, by default). Here the limit is below the size of
// the settings, whose failed save is told at the end, and the program ends normally.
TEST_F(ProgramTest, AFileSizeLimitFailsTheSaveInsteadOfEndingTheProgram) {
  QProcess p;
  p.setProcessEnvironment(Env("300"));
  p.setChildProcessModifier([] {
    const rlimit limit{16, 16};
    ::setrlimit(RLIMIT_FSIZE, &limit);
  });
  p.start(VELMO_PROGRAM, {});
  ASSERT_TRUE(p.waitForFinished(20000));
  const std::string err = p.readAllStandardError().toStdString();
  ASSERT_EQ(p.exitStatus(), QProcess::NormalExit) << "ended by the signal " << p.exitCode();
  EXPECT_EQ(p.exitCode(), 0) << err;
  EXPECT_NE(err.find("Velmo could not save its settings to " + mHome + "/config/Velmo/Velmo.ini"), std::string::npos)
      << err;
  // Neither a cut settings file nor the new one's remains are left.
  EXPECT_TRUE(!fs::exists(mHome + "/config/Velmo") || fs::is_empty(mHome + "/config/Velmo"));
}

// The sound-file library is loaded when a sound file is first checked, not with the program:
// a start with both families' plug-ins and their demo units, to the units in the tree and the
// end, never loads it.
TEST_F(ProgramTest, AStartWithBothFamiliesLoadsNoSoundFileLibrary) {
  fs::create_directories(mHome + "/config/Velmo");
  velmo::test::WriteFile(mHome + "/config/Velmo/Velmo.ini", "[options]\nRun demos=1\n");
  QProcessEnvironment env = Env("");
  env.insert("VELMO_PLUGIN_DIR", VELMO_DEVICES_DIR);
  env.insert("VELMO_STARTUP_MARK", "idle");
  env.insert("LD_DEBUG", "files");  // the loader names every library it loads
  QProcess p;
  p.setProcessEnvironment(env);
  p.start(VELMO_PROGRAM, {});
  ASSERT_TRUE(p.waitForFinished(20000));
  EXPECT_EQ(p.exitCode(), 0);
  const std::string err = p.readAllStandardError().toStdString();
  ASSERT_NE(err.find("startup-units"), std::string::npos) << err;
  for (const char* plugin : {"/W26.so", "/K34Device.so"}) EXPECT_NE(err.find(plugin), std::string::npos) << plugin;
  EXPECT_EQ(err.find("libsndfile"), std::string::npos);
}

// The plug-ins are unloaded before the process ends; a thread-local variable in one left its
// storage to the leak checker at exit, which read it after the unload and crashed now and then
// after a passing test. No plug-in has a thread-local storage segment.
TEST_F(ProgramTest, ThePluginsHaveNoThreadLocalStorage) {
  for (const char* name : {"/W26.so", "/K34Device.so"}) {
    std::ifstream in(std::string(VELMO_DEVICES_DIR) + name, std::ios::binary);
    ASSERT_TRUE(in) << name;
    Elf64_Ehdr header{};
    ASSERT_TRUE(in.read(reinterpret_cast<char*>(&header), sizeof header)) << name;
    ASSERT_EQ(header.e_ident[EI_CLASS], ELFCLASS64) << name;
    ASSERT_EQ(header.e_phentsize, sizeof(Elf64_Phdr)) << name;
    ASSERT_GT(header.e_phnum, 0) << name;
    in.seekg(static_cast<std::streamoff>(header.e_phoff));
    for (int i = 0; i < header.e_phnum; ++i) {
      Elf64_Phdr segment{};
      ASSERT_TRUE(in.read(reinterpret_cast<char*>(&segment), sizeof segment)) << name;
      EXPECT_NE(segment.p_type, static_cast<Elf64_Word>(PT_TLS)) << name << " keeps thread-local variables";
    }
  }
}

// A first start, with no profile or with the one the README has the user write by hand (the
// [usb] list alone, no version), writes the profile twice in all: once after its first idle
// pass, and once at the end. Every write keeps the user's list.
TEST_F(ProgramTest, AFirstStartWritesTheProfileOnceAfterItsFirstIdlePassAndOnceAtTheEnd) {
  for (const std::string byHand : {"", "[usb]\nw26=1234:5678,1234:9abc\n"}) {
    SetUp();
    const std::string ini = mHome + "/config/Velmo/Velmo.ini";
    fs::create_directories(mHome + "/config/Velmo");
    if (!byHand.empty()) velmo::test::WriteFile(ini, byHand);
    velmo::test::FileWrites writes(ini);
    QProcess p;
    p.setProcessEnvironment(Env("3000"));
    p.start(VELMO_PROGRAM, {});
    ASSERT_TRUE(p.waitForStarted());
    std::string first;  // the file after the first write, while the program runs on
    while (!p.waitForFinished(10))
      if (first.empty() && writes.Count() > 0) first = velmo::test::ReadFile(ini);
    EXPECT_EQ(p.exitCode(), 0);
    EXPECT_EQ(writes.Count(), 2) << byHand;
    const std::string last = velmo::test::ReadFile(ini);
    EXPECT_NE(first.find("version=200"), std::string::npos) << first;
    EXPECT_EQ(first.find("mainfrm="), std::string::npos) << "the placement waits for the end:\n" << first;
    EXPECT_NE(last.find("mainfrm=swp "), std::string::npos) << last;
    if (!byHand.empty())
      for (const std::string& text : {first, last})
        EXPECT_NE(text.find("[usb]\nw26=1234:5678, 1234:9abc\n"), std::string::npos) << text;
  }
}

TEST_F(ProgramTest, FatalStartUpShowsItsBoxAndExitsNonZero) {
  fs::remove(mPlugins + "/fakedev.so");
  RunResult r = Start({}, Env(""));
  ASSERT_TRUE(r.finished) << "no window-less run that would hold the lock";
  EXPECT_EQ(r.exitCode, 3);
  EXPECT_NE(r.transcript.find("Fatal exception in Velmo"), std::string::npos) << r.transcript;
}

TEST_F(ProgramTest, ASecondInstanceIsRefusedAndACrashedOneLeavesNoLock) {
  QProcess first;
  first.setProcessEnvironment(Env("20000"));
  first.start(VELMO_PROGRAM, {});
  ASSERT_TRUE(first.waitForStarted());
  for (int i = 0; i < 200 && !LockHeld(); ++i) QThread::msleep(20);
  ASSERT_TRUE(LockHeld());
  RunResult second = Start({}, Env(""));
  EXPECT_EQ(second.exitCode, 2);
  EXPECT_NE(second.transcript.find("Velmo|You can only run one instance of Velmo or the Parvoline at any one time \n"),
            std::string::npos)
      << second.transcript;
  first.kill();  // no chance to clean up
  first.waitForFinished();
  EXPECT_FALSE(LockHeld());
  RunResult third = Start({}, Env("200"));
  EXPECT_EQ(third.exitCode, 0);
}

// Logout or shutdown (SIGTERM), Ctrl+C in the terminal that started it (SIGINT) and that
// terminal's end (SIGHUP) end the program as a close of its main window does: at once, with
// the session's state stored in a whole profile, nothing half written or hidden beside it, the
// lock free for the next start.
TEST_F(ProgramTest, TheSystemsEndSignalsCloseTheProgramAsItsWindowDoes) {
  const struct {
    int signo;
    const char* name;
  } cases[] = {{SIGTERM, "SIGTERM"}, {SIGINT, "SIGINT"}, {SIGHUP, "SIGHUP"}};
  for (const auto& c : cases) {
    SetUp();
    const std::string ini = mHome + "/config/Velmo/Velmo.ini";
    fs::create_directories(mHome + "/tmp");
    QProcessEnvironment env = Env("");
    env.insert("TMPDIR", QString::fromStdString(mHome + "/tmp"));
    QProcess p;
    p.setProcessEnvironment(env);
    p.start(VELMO_PROGRAM, {});
    ASSERT_TRUE(p.waitForStarted()) << c.name;
    // The start-up's write of the profile comes after the first idle pass: the loop runs.
    for (int i = 0; i < 1000 && !fs::exists(ini); ++i) QThread::msleep(10);
    ASSERT_TRUE(fs::exists(ini)) << c.name;
    ::kill(static_cast<pid_t>(p.processId()), c.signo);
    const bool ended = p.waitForFinished(5000);
    if (!ended) p.kill(), p.waitForFinished();
    ASSERT_TRUE(ended) << c.name << " did not end the program";
    ASSERT_EQ(p.exitStatus(), QProcess::NormalExit) << c.name << " ended the program on the spot";
    EXPECT_EQ(p.exitCode(), 0) << c.name;
    EXPECT_NE(velmo::test::ReadFile(ini).find("mainfrm=swp "), std::string::npos) << c.name;
    for (const auto& e : fs::directory_iterator(mHome + "/config/Velmo"))
      EXPECT_NE(e.path().filename().string()[0], '.') << c.name << " left " << e.path();
    EXPECT_TRUE(fs::is_empty(mHome + "/tmp")) << c.name;
    EXPECT_FALSE(LockHeld()) << c.name;
  }
}

// A signal ignored when the program started stays ignored (nohup keeps SIGHUP away from it):
// the program goes on, and ends at its own time.
TEST_F(ProgramTest, ASignalIgnoredAtTheStartStaysIgnored) {
  const std::string ini = mHome + "/config/Velmo/Velmo.ini";
  QProcess p;
  p.setProcessEnvironment(Env("6000"));
  p.setChildProcessModifier([] { ::signal(SIGHUP, SIG_IGN); });
  QElapsedTimer since;
  since.start();
  p.start(VELMO_PROGRAM, {});
  ASSERT_TRUE(p.waitForStarted());
  for (int i = 0; i < 1000 && !fs::exists(ini); ++i) QThread::msleep(10);
  // Too slow a start leaves no time to tell the signal's end from the program's own.
  if (since.elapsed() >= 4500) GTEST_SKIP() << "the start took " << since.elapsed() << " ms";
  ::kill(static_cast<pid_t>(p.processId()), SIGHUP);
  EXPECT_FALSE(p.waitForFinished(1000)) << "ended by the ignored signal";
  ASSERT_TRUE(p.waitForFinished(20000));
  EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(p.exitCode(), 0);
}
