/*
 * Gives tests their surroundings: temporary folders below one home per process, whole-file
 * helpers, and ways to run work under conditions the test process itself does not have. Those
 * conditions are lowered file rights on one thread, a preloaded library in a child process, or a
 * process-wide refusal of new threads. OwnProgramDir and ThreadsRefused change state the whole
 * process shares and restore it in their destructors, so overlapping instances must end in reverse
 * order.
 */
#include "TestEnv.h"

#include <linux/capability.h>
#include <signal.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <algorithm>

namespace velmo::test {

namespace fs = std::filesystem;

const std::string& TempHome() {
  // The static initializer runs once, so each later call answers the same folder; mkdtemp fills in
  // the X's within the string itself.
  static const std::string home = [] {
    std::string tmpl = (fs::temp_directory_path() / "velmo-test-XXXXXX").string();
    if (!mkdtemp(tmpl.data())) throw std::runtime_error("mkdtemp failed");
    return tmpl;
  }();
  return home;
}

std::string MakeTempDir(const std::string& prefix) {
  // One counter serves all prefixes, so names do not repeat within the process: "bin0" may be
  // followed by "devices1".
  static std::atomic<int> counter{0};
  fs::path p = fs::path(TempHome()) / (prefix + std::to_string(counter++));
  fs::create_directories(p);
  return p.string();
}

OwnProgramDir::OwnProgramDir() : mPath(MakeTempDir("bin")) {
  // An unset variable leaves mSaved empty, which differs from one set to an empty string; the
  // destructor then unsets it again.
  if (const char* bin = std::getenv("VELMO_BIN_DIR")) mSaved = bin;
  setenv("VELMO_BIN_DIR", mPath.c_str(), 1);
}

OwnProgramDir::~OwnProgramDir() {
  if (mSaved) setenv("VELMO_BIN_DIR", mSaved->c_str(), 1);
  else unsetenv("VELMO_BIN_DIR");
}

void WriteFile(const std::string& path, const std::string& bytes) {
  std::ofstream f(path, std::ios::binary | std::ios::trunc);
  if (!f) throw std::runtime_error("cannot write " + path);
  f.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string ReadFile(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  if (!f) throw std::runtime_error("cannot read " + path);
  std::ostringstream s;
  s << f.rdbuf();
  return s.str();
}

std::vector<std::string> FileNames(const std::string& dir) {
  std::vector<std::string> out;
  for (const auto& e : std::filesystem::directory_iterator(dir)) out.push_back(e.path().filename().string());
  std::sort(out.begin(), out.end());
  return out;
}

bool AsOrdinaryUser(const std::function<void()>& work) {
  bool ran = false;
  // An exception that leaves `work` would end the process, as it would leave a std::thread's
  // function.
  std::thread([&] {
    if (geteuid() == 0) {
      // Capabilities belong to each thread: the raw call changes this thread's only.
      __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
      __user_cap_data_struct data[2]{};
      if (syscall(SYS_capget, &header, data) != 0) return;
      // Version 3 splits the capabilities into two 32-bit words. These two are numbers 1 and 2, so
      // both fall in data[0] and the mask clears bits 0x6.
      for (int cap : {CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH}) data[cap / 32].effective &= ~(1u << (cap % 32));
      if (syscall(SYS_capset, &header, data) != 0) return;
    }
    ran = true;
    work();
  }).join();
  return ran;
}

bool ChildRun::Passed() const { return started && ended && WIFEXITED(status) && WEXITSTATUS(status) == 0; }

ChildRun RunTestInChild(const std::string& testName, const char* childFlag, const char* preload, int seconds) {
  ChildRun run;
  // Resolved before the fork, since /proc/self names whichever process reads it.
  const std::string self = fs::read_symlink("/proc/self/exe").string();
  const std::string filter = "--gtest_filter=" + testName;
  const pid_t child = fork();
  if (child == -1) return run;
  if (child == 0) {
    setenv(childFlag, "1", 1);
    setenv("LD_PRELOAD", preload, 1);
    execl(self.c_str(), self.c_str(), filter.c_str(), static_cast<char*>(nullptr));
    // Reached only when execl fails; _exit skips the exit handlers and buffers copied from the
    // parent, and 127 makes Passed() false.
    _exit(127);
  }
  run.started = true;
  if (seconds <= 0) {
    run.ended = waitpid(child, &run.status, 0) == child;
    return run;
  }
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  pid_t done = 0;
  // With WNOHANG, waitpid answers 0 while the child runs, its pid once it has ended and -1 on an
  // error, so only 0 keeps the loop going.
  while ((done = waitpid(child, &run.status, WNOHANG)) == 0 && std::chrono::steady_clock::now() < until)
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  run.ended = done == child;
  if (done == 0) {
    kill(child, SIGKILL);
    // Reaps the killed child so that no zombie stays; `ended` remains false.
    waitpid(child, &run.status, 0);
  }
  return run;
}

ThreadsRefused::ThreadsRefused() {
  pthread_attr_t huge;
  if (pthread_getattr_default_np(&mSaved) != 0 || pthread_attr_init(&huge) != 0)
    throw std::runtime_error("the threads' defaults could not be read");
  // A stack of 2^60 bytes exceeds the address space, so creating a thread with default attributes
  // fails; threads already running are unaffected.
  mSet = pthread_attr_setstacksize(&huge, size_t{1} << 60) == 0 && pthread_setattr_default_np(&huge) == 0;
  pthread_attr_destroy(&huge);
  if (!mSet) {
    // The destructor does not run after a constructor throws, so the saved attributes are released
    // here.
    pthread_attr_destroy(&mSaved);
    throw std::runtime_error("the threads' defaults could not be changed");
  }
}

ThreadsRefused::~ThreadsRefused() {
  pthread_setattr_default_np(&mSaved);
  pthread_attr_destroy(&mSaved);
}

}  // namespace velmo::test
