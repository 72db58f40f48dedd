// Preloaded into a test's child process: while VELMO_INOTIFY_WATCHES_USED_UP is set, the kernel
// refuses every new inotify watch as it does once other programs (an IDE, a file indexer) hold
// every watch the user may have. Unset, watches are made as usual.
#include <dlfcn.h>
#include <sys/inotify.h>

#include <cerrno>
#include <cstdint>
#include <cstdlib>

extern "C" int inotify_add_watch(int fd, const char* path, uint32_t mask) {
  if (std::getenv("VELMO_INOTIFY_WATCHES_USED_UP")) {
    errno = ENOSPC;
    return -1;
  }
  static auto real = reinterpret_cast<int (*)(int, const char*, uint32_t)>(dlsym(RTLD_NEXT, "inotify_add_watch"));
  return real(fd, path, mask);
}
