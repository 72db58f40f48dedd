#include "TestEnv.h"

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <algorithm>

namespace velmo::test {

namespace fs = std::filesystem;

const std::string& TempHome() {
  static const std::string home = [] {
    std::string tmpl = (fs::temp_directory_path() / "velmo-test-XXXXXX").string();
    if (!mkdtemp(tmpl.data())) throw std::runtime_error("mkdtemp failed");
    return tmpl;
  }();
  return home;
}

std::string MakeTempDir(const std::string& prefix) {
  static std::atomic<int> counter{0};
  fs::path p = fs::path(TempHome()) / (prefix + std::to_string(counter++));
  fs::create_directories(p);
  return p.string();
}

OwnProgramDir::OwnProgramDir() : mPath(MakeTempDir("bin")) {
  if (const char* bin = std::getenv("VELMO_BIN_DIR")) mSaved = bin;
  setenv("VELMO_BIN_DIR", mPath.c_str(), 1);
}

OwnProgramDir::~OwnProgramDir() {
  if (mSaved) setenv("VELMO_BIN_DIR", mSaved->c_str(), 1);
  else unsetenv("VELMO_BIN_DIR");
}

void WriteFile(const std::string& path, const std::string& bytes) {
  std::ofstream f(path, std::ios::binary | std::ios::trunc);
  if (!f) throw std::runtime_error("cannot write " + path);
  f.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string ReadFile(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  if (!f) throw std::runtime_error("cannot read " + path);
  std::ostringstream s;
  s << f.rdbuf();
  return s.str();
}

std::vector<std::string> FileNames(const std::string& dir) {
  std::vector<std::string> out;
  for (const auto& e : std::filesystem::directory_iterator(dir)) out.push_back(e.path().filename().string());
  std::sort(out.begin(), out.end());
  return out;
}

}  // namespace velmo::test
