#pragma once
#include <pthread.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace velmo::test {

// The temporary home folder this test process runs in (removed at exit).
const std::string& TempHome();

// A fresh empty folder below the temporary home.
std::string MakeTempDir(const std::string& prefix = "t");

// While it lives, the program's folder (VELMO_BIN_DIR) is a fresh empty folder of its own, so
// that nothing beside the built program (theme packs, plug-ins) reaches the test; the folder
// the suite was given comes back afterwards.
class OwnProgramDir {
 public:
  OwnProgramDir();
  ~OwnProgramDir();
  OwnProgramDir(const OwnProgramDir&) = delete;
  OwnProgramDir& operator=(const OwnProgramDir&) = delete;
  const std::string& Path() const { return mPath; }

 private:
  std::string mPath;
  std::optional<std::string> mSaved;
};

// Writes or reads a whole file; throws std::runtime_error on failure.
void WriteFile(const std::string& path, const std::string& bytes);
std::string ReadFile(const std::string& path);

// The names of the entries of a folder, sorted.
std::vector<std::string> FileNames(const std::string& dir);

// Runs `work` on a thread of its own that the files' permission bits bind as they bind an
// ordinary user: run as root, the thread gives up the rights that let root read and write any
// file (the rest of the process keeps them). A folder or file made unreadable or unwritable
// with chmod then refuses that thread as it would refuse the user. False when the rights could
// not be given up (the work did not run).
bool AsOrdinaryUser(const std::function<void()>& work);

// What became of a test run again in a child process (RunTestInChild).
struct ChildRun {
  bool started = false;  // the child could be made
  bool ended = false;    // it ended within its time (it is killed otherwise)
  int status = 0;        // as waitpid gives it
  bool Passed() const;
};
// Runs the test `testName` ("Suite.Name") again in a child process of this test program, with
// the environment variable `childFlag` set (so the test knows it is the child) and the library
// `preload` preloaded (a kernel or a clock of another kind). With `seconds` above 0, a child
// still running then is killed.
ChildRun RunTestInChild(const std::string& testName, const char* childFlag, const char* preload, int seconds = 0);

// While it lives, no new thread of the process can start (std::thread throws, as it does when
// the user's processes and threads are all in use): every thread asks for more stack than the
// machine can map.
class ThreadsRefused {
 public:
  ThreadsRefused();
  ~ThreadsRefused();
  ThreadsRefused(const ThreadsRefused&) = delete;
  ThreadsRefused& operator=(const ThreadsRefused&) = delete;

 private:
  pthread_attr_t mSaved{};
  bool mSet = false;
};

}  // namespace velmo::test
