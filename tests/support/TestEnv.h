#pragma once
#include <optional>
#include <string>
#include <vector>

namespace velmo::test {

// The temporary home folder this test process runs in (removed at exit).
const std::string& TempHome();

// A fresh empty folder below the temporary home.
std::string MakeTempDir(const std::string& prefix = "t");

// While it lives, the program's folder (VELMO_BIN_DIR) is a fresh empty folder of its own, so
// that nothing beside the built program (theme packs, plug-ins) reaches the test; the folder
// the suite was given comes back afterwards.
class OwnProgramDir {
 public:
  OwnProgramDir();
  ~OwnProgramDir();
  OwnProgramDir(const OwnProgramDir&) = delete;
  OwnProgramDir& operator=(const OwnProgramDir&) = delete;
  const std::string& Path() const { return mPath; }

 private:
  std::string mPath;
  std::optional<std::string> mSaved;
};

// Writes or reads a whole file; throws std::runtime_error on failure.
void WriteFile(const std::string& path, const std::string& bytes);
std::string ReadFile(const std::string& path);

// The names of the entries of a folder, sorted.
std::vector<std::string> FileNames(const std::string& dir);

}  // namespace velmo::test
