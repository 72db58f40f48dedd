/*
 * Gives a process a throwaway home: a uniquely named folder is made, the environment is pointed
 * into it, and the destructor hands it to RemoveHome, which flushes both profiles before deleting.
 * The environment is process-wide and is not put back afterwards.
 */
#include "ScratchHome.h"

#include <stdlib.h>

#include <filesystem>
#include <stdexcept>
#include <system_error>

#include "platform/Profile.h"

namespace velmo::test {

namespace fs = std::filesystem;

ScratchHome::ScratchHome(const std::string& stem) {
  std::string tmpl = (fs::temp_directory_path() / (stem + "-XXXXXX")).string();
  if (!mkdtemp(tmpl.data())) throw std::runtime_error("cannot make a folder in " + fs::temp_directory_path().string());
  mPath = tmpl;
  Enter(mPath);
}

ScratchHome::~ScratchHome() { RemoveHome(mPath); }

void ScratchHome::Enter(const std::string& home) {
  setenv("HOME", home.c_str(), 1);
  setenv("XDG_CONFIG_HOME", (home + "/.config").c_str(), 1);
  setenv("XDG_CACHE_HOME", (home + "/.cache").c_str(), 1);
  setenv("XDG_DATA_HOME", (home + "/.local/share").c_str(), 1);
  setenv("XDG_RUNTIME_DIR", (home + "/run").c_str(), 1);
  std::error_code ec;
  for (const char* sub : {"/.config", "/.cache", "/.local/share", "/run"}) fs::create_directories(home + sub, ec);
  // The XDG rules want the runtime folder open to its owner alone, mode 0700.
  fs::permissions(home + "/run", fs::perms::owner_all, ec);
}

void RemoveHome(const std::string& home) {
  // Held writes go out too: the profiles' own end, at exit, would write them after the removal.
  for (Profile* p : {&Profile::App(), &Profile::Data()}) {
    p->ReleaseWrites();
    p->Sync();
  }
  // With an error code remove_all does not throw filesystem_error, which must not leave the
  // destructor that calls this.
  std::error_code ec;
  fs::remove_all(home, ec);
}

}  // namespace velmo::test
