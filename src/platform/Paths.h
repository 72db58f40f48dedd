#pragma once
// Where the program finds and keeps its files on Linux, and the one rule for turning a name
// that came from a unit or a file into a path component.
#include <string>
#include <string_view>

namespace velmo {

class Paths {
 public:
  // Folder of the running executable (from /proc/self/exe); VELMO_BIN_DIR overrides it.
  static std::string ProgramDir();
  // Folder of the shared object that contains `addressInside` (found with dladdr).
  static std::string ModuleDir(const void* addressInside);
  // The user's home: HOME, else the user's entry in the user database.
  static std::string HomeDir();
  // The per-user folders of the XDG base-directory rules, with "Velmo" appended.
  static std::string ConfigDir();  // ~/.config/Velmo
  static std::string CacheDir();   // ~/.cache/Velmo
  static std::string DataDir();    // ~/.local/share/Velmo
  // Scratch and watched folder for samples handed to the external editor.
  static std::string UploadCacheDir();  // ~/.cache/Velmo/UploadCache
  static std::string K34TempDir();      // ~/.cache/Velmo/K34Temp
  static std::string FxPresetsDir();    // ~/.local/share/Velmo/FX Presets

  // Makes sure a folder exists (with parents); false when it cannot be made.
  static bool EnsureDir(const std::string& dir);

  // Whether `path` lies somewhere below `folder` once links, "." and ".." are resolved (the
  // folder itself is not below itself); false when either cannot be resolved.
  static bool IsBelow(const std::string& path, const std::string& folder);
};

// One safe path component from any name: separators ('/' and '\'), NUL and other control
// characters become '_', and an empty name, "." or ".." becomes "_". The result can never
// leave the folder it is joined to.
std::string SafePathComponent(std::string_view name);

// dir + "/" + SafePathComponent(name).
std::string JoinSafe(const std::string& dir, std::string_view name);

// Whether `path` is a folder itself: not a file, and not a link that would send what is
// written into it somewhere else. A folder made for a copy from a unit must be one.
bool IsPlainFolder(const std::string& path);

}  // namespace velmo
