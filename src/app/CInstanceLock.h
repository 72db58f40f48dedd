#pragma once
// Only one copy of the program (or of the firmware loader, which takes the same lock) runs
// per user: an exclusive flock on a per-user lock file named after the program's mutex. The
// kernel drops the lock when the process ends, however it ends; the descriptor is
// close-on-exec, so a program started from here (the sample editor) does not inherit it.
#include <string>

class CInstanceLock {
 public:
  static constexpr const char* kMutexName = "VelmoMutex{FDE5D777-C90E-11d3-A066-AA3FD98C0F54}";
  static constexpr const char* kAlreadyRunning =
      "You can only run one instance of Velmo or the Parvoline at any one time ";

  CInstanceLock() = default;
  ~CInstanceLock();
  CInstanceLock(const CInstanceLock&) = delete;
  CInstanceLock& operator=(const CInstanceLock&) = delete;

  // ${XDG_RUNTIME_DIR}/<mutex>.lock, or /tmp/<mutex>-<uid>.lock without a runtime folder.
  static std::string LockPath();
  enum class Result { Acquired, HeldElsewhere, Unavailable };
  // Takes the lock. Unavailable: the lock file cannot be opened (the program then runs
  // without the guard rather than refusing to start for a reason the user cannot see).
  Result Acquire(const std::string& path = LockPath());
  bool Held() const { return mFd >= 0; }
  int Descriptor() const { return mFd; }
  // Gives the lock up (tests; the program keeps it until it ends).
  void Release();

 private:
  int mFd = -1;
};
