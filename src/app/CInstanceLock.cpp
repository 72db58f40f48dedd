#include "app/CInstanceLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

CInstanceLock::~CInstanceLock() { Release(); }

std::string CInstanceLock::LockPath() {
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  struct stat st {};
  // Only a runtime folder of this user's own: one inherited from another user (`su` keeps
  // it) would have this program meet that user's copy as its own, or leave a lock file there
  // that the folder's owner cannot open.
  if (runtime && *runtime == '/' && ::stat(runtime, &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::geteuid())
    return std::string(runtime) + "/" + kMutexName + ".lock";
  // /tmp is shared by every user: the user id keeps the lock per user.
  return std::string("/tmp/") + kMutexName + "-" + std::to_string(::getuid()) + ".lock";
}

CInstanceLock::Result CInstanceLock::Acquire(const std::string& path) {
  if (mFd >= 0) return Result::Acquired;
  const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) return Result::Unavailable;
  // A lock file another user made in a shared folder is no lock of this user's: its owner
  // could hold it for good.
  struct stat st {};
  if (::fstat(fd, &st) != 0 || st.st_uid != ::geteuid()) {
    ::close(fd);
    return Result::Unavailable;
  }
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    const bool busy = errno == EWOULDBLOCK;
    ::close(fd);
    return busy ? Result::HeldElsewhere : Result::Unavailable;
  }
  mFd = fd;
  return Result::Acquired;
}

void CInstanceLock::Release() {
  if (mFd < 0) return;
  ::flock(mFd, LOCK_UN);
  ::close(mFd);
  mFd = -1;
}
