#pragma once
// A home folder of its own for a process that must neither read nor change the user's files (a
// test suite, a bench, the gallery): a fresh folder in the temporary folder that HOME and the
// XDG folders point into, removed with everything in it at the end.
#include <string>

namespace velmo::test {

class ScratchHome {
 public:
  // Makes <temporary folder>/<stem>-XXXXXX with .config, .cache, .local/share and run (owner
  // only) in it, and points HOME, XDG_CONFIG_HOME, XDG_CACHE_HOME, XDG_DATA_HOME and
  // XDG_RUNTIME_DIR there. Call it before anything reads those (the application object, the
  // profile). Throws std::runtime_error when the folder cannot be made.
  explicit ScratchHome(const std::string& stem);
  // RemoveHome(Path()).
  ~ScratchHome();
  ScratchHome(const ScratchHome&) = delete;
  ScratchHome& operator=(const ScratchHome&) = delete;
  const std::string& Path() const { return mPath; }

  // Points HOME and the XDG folders into `home` (an existing folder), making the sub-folders.
  static void Enter(const std::string& home);

 private:
  std::string mPath;
};

// Writes out what the profiles still hold, then removes `home` with everything in it: a
// profile written after the removal would make its folders again, and they would stay.
void RemoveHome(const std::string& home);

}  // namespace velmo::test
