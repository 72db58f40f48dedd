// Preloaded into a test's child process: its wall clock reads an hour ahead of the one the
// kernel keeps. A deadline the child takes from the wall clock then lies an hour later than it
// meant, as it would had the clock been set back an hour while the child waited.
#include <dlfcn.h>
#include <time.h>

extern "C" int clock_gettime(clockid_t id, struct timespec* ts) {
  using Fn = int (*)(clockid_t, struct timespec*);
  static Fn real = reinterpret_cast<Fn>(dlsym(RTLD_NEXT, "clock_gettime"));
  if (!real) return -1;
  const int r = real(id, ts);
  if (r == 0 && id == CLOCK_REALTIME) ts->tv_sec += 3600;
  return r;
}
