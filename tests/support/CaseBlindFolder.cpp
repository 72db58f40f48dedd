// Preloaded into a test's child process: the folder named by VELMO_CASE_BLIND_FOLDER ignores
// the case of names as a memory stick's or a network share's file system does. A name in it
// opens the entry spelt the same but for the case of its letters, while the folder goes on
// listing each entry as it was made ("KICK.wav" opens, and replaces, "Kick.wav").
#include <dirent.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdarg>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

template <class Fn>
Fn Real(const char* name) {
  return reinterpret_cast<Fn>(dlsym(RTLD_NEXT, name));
}

// `path` with its last part spelt as the folder's entry that matches it but for case.
std::string Resolve(const char* path) {
  const char* folder = std::getenv("VELMO_CASE_BLIND_FOLDER");
  std::string p = path ? path : "";
  if (!folder || !*folder) return p;
  const size_t slash = p.rfind('/');
  if (slash == std::string::npos || slash != std::strlen(folder) || p.compare(0, slash, folder) != 0) return p;
  const std::string name = p.substr(slash + 1);
  DIR* listing = opendir(folder);
  if (!listing) return p;
  while (const dirent* entry = readdir(listing))
    if (strcasecmp(entry->d_name, name.c_str()) == 0) {
      p = std::string(folder) + "/" + entry->d_name;
      break;
    }
  closedir(listing);
  return p;
}

mode_t ModeOf(int flags, va_list args) {
  return (flags & (O_CREAT | O_TMPFILE)) ? static_cast<mode_t>(va_arg(args, int)) : 0;
}

}  // namespace

extern "C" {

int open(const char* path, int flags, ...) {
  va_list args;
  va_start(args, flags);
  const mode_t mode = ModeOf(flags, args);
  va_end(args);
  static auto real = Real<int (*)(const char*, int, ...)>("open");
  return real(Resolve(path).c_str(), flags, mode);
}

int open64(const char* path, int flags, ...) {
  va_list args;
  va_start(args, flags);
  const mode_t mode = ModeOf(flags, args);
  va_end(args);
  static auto real = Real<int (*)(const char*, int, ...)>("open64");
  return real(Resolve(path).c_str(), flags, mode);
}

int stat(const char* path, struct stat* st) {
  static auto real = Real<int (*)(const char*, struct stat*)>("stat");
  return real(Resolve(path).c_str(), st);
}

int lstat(const char* path, struct stat* st) {
  static auto real = Real<int (*)(const char*, struct stat*)>("lstat");
  return real(Resolve(path).c_str(), st);
}

int rename(const char* from, const char* to) {
  static auto real = Real<int (*)(const char*, const char*)>("rename");
  return real(Resolve(from).c_str(), Resolve(to).c_str());
}

int unlink(const char* path) {
  static auto real = Real<int (*)(const char*)>("unlink");
  return real(Resolve(path).c_str());
}

}  // extern "C"
