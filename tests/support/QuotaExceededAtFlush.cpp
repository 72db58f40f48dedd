// Preloaded into a test's child process: while VELMO_QUOTA_EXCEEDED_AT_FLUSH is set, forcing a
// file's bytes to the disk fails with "Disk quota exceeded", as it does on a network disk whose
// server finds the user over quota only when the bytes reach it (the writes themselves went
// into the local cache and succeeded). Unset, files are synced as usual.
#include <dlfcn.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

namespace {

bool OverQuota() { return std::getenv("VELMO_QUOTA_EXCEEDED_AT_FLUSH") != nullptr; }

}  // namespace

extern "C" int fsync(int fd) {
  if (OverQuota()) {
    errno = EDQUOT;
    return -1;
  }
  static auto real = reinterpret_cast<int (*)(int)>(dlsym(RTLD_NEXT, "fsync"));
  return real(fd);
}

extern "C" int fdatasync(int fd) {
  if (OverQuota()) {
    errno = EDQUOT;
    return -1;
  }
  static auto real = reinterpret_cast<int (*)(int)>(dlsym(RTLD_NEXT, "fdatasync"));
  return real(fd);
}
