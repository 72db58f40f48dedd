#include "platform/Paths.h"

#include <dlfcn.h>
#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <system_error>
#include <vector>

namespace velmo {

namespace fs = std::filesystem;

namespace {

// A folder named relatively would move with the folder the program is started from: such a
// value counts as unset, as the base-directory rules say.
std::string EnvOr(const char* var, const std::string& fallback) {
  const char* v = std::getenv(var);
  return (v && *v == '/') ? std::string(v) : fallback;
}

}  // namespace

std::string Paths::HomeDir() {
  const char* h = std::getenv("HOME");
  if (h && *h) return h;
  // Started without HOME (`env -i`, a service): the user's home from the user database. A
  // folder every user shares, such as /tmp, would give all of them one set of settings, and
  // each the files another user made there, which it may not write.
  long size = sysconf(_SC_GETPW_R_SIZE_MAX);
  std::vector<char> buffer(size > 0 ? static_cast<size_t>(size) : 16384);
  passwd entry{};
  passwd* found = nullptr;
  if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found && found->pw_dir &&
      found->pw_dir[0] == '/')
    return found->pw_dir;
  return "/tmp";
}

std::string Paths::ProgramDir() {
  if (const char* dir = std::getenv("VELMO_BIN_DIR"); dir && *dir) return dir;
  std::error_code ec;
  const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  if (ec) return fs::current_path(ec).string();
  return exe.parent_path().string();
}

std::string Paths::ModuleDir(const void* addressInside) {
  Dl_info info{};
  if (dladdr(addressInside, &info) && info.dli_fname && *info.dli_fname) {
    std::error_code ec;
    fs::path p = fs::canonical(info.dli_fname, ec);
    if (ec) p = info.dli_fname;
    return p.parent_path().string();
  }
  return ProgramDir();
}

std::string Paths::ConfigDir() { return EnvOr("XDG_CONFIG_HOME", HomeDir() + "/.config") + "/Velmo"; }
std::string Paths::CacheDir() { return EnvOr("XDG_CACHE_HOME", HomeDir() + "/.cache") + "/Velmo"; }
std::string Paths::DataDir() { return EnvOr("XDG_DATA_HOME", HomeDir() + "/.local/share") + "/Velmo"; }
std::string Paths::UploadCacheDir() { return CacheDir() + "/UploadCache"; }

bool Paths::IsBelow(const std::string& path, const std::string& folder) {
  std::error_code ec;
  const std::filesystem::path base = std::filesystem::weakly_canonical(folder, ec);
  if (ec || base.empty()) return false;
  const std::filesystem::path file = std::filesystem::weakly_canonical(path, ec);
  if (ec) return false;
  auto b = base.begin();
  auto f = file.begin();
  for (; b != base.end(); ++b, ++f)
    if (f == file.end() || *f != *b) return false;
  return f != file.end();
}
std::string Paths::K34TempDir() { return CacheDir() + "/K34Temp"; }
std::string Paths::FxPresetsDir() { return DataDir() + "/FX Presets"; }

bool Paths::EnsureDir(const std::string& dir) {
  std::error_code ec;
  fs::create_directories(dir, ec);
  return fs::is_directory(dir, ec);
}

bool IsPlainFolder(const std::string& path) {
  std::error_code ec;
  const auto status = fs::symlink_status(path, ec);
  return !ec && fs::is_directory(status) && !fs::is_symlink(status);
}

std::string SafePathComponent(std::string_view name) {
  if (name.empty() || name == "." || name == "..") return "_";
  std::string out;
  out.reserve(name.size());
  for (unsigned char c : name) out += (c == '/' || c == '\\' || c < 0x20 || c == 0x7F) ? '_' : static_cast<char>(c);
  return out;
}

std::string JoinSafe(const std::string& dir, std::string_view name) {
  std::string out = dir;
  if (!out.empty() && out.back() != '/') out += '/';
  return out + SafePathComponent(name);
}

}  // namespace velmo
