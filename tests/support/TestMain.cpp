// Test entry point: every test process runs headless, in a temporary HOME with its own
// XDG folders, so no test touches the user's settings or another test's files, and removes it
// at the end. Every test
// starts from an empty home as well (no settings, no files another test left there), so that
// no test depends on which tests ran before it, in any order and any number of repeats.
#include <gtest/gtest.h>

#include <QApplication>
#include <clocale>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>

#include <unistd.h>

#include "platform/Profile.h"
#include "ScratchHome.h"
#include "TestEnv.h"

namespace {

namespace fs = std::filesystem;

// Empties `dir` but for the entries named in `keep`.
void Empty(const fs::path& dir, const std::set<std::string>& keep = {}) {
  std::error_code ec;
  for (auto it = fs::directory_iterator(dir, ec); !ec && it != fs::directory_iterator(); it.increment(ec))
    if (!keep.count(it->path().filename().string())) fs::remove_all(it->path(), ec);
}

class FreshHomePerTest : public ::testing::EmptyTestEventListener {
 public:
  explicit FreshHomePerTest(std::string home) : mHome(std::move(home)) {}
  void OnTestStart(const ::testing::TestInfo&) override {
    // The two profiles stay open for the whole process: they are emptied, not removed.
    velmo::Profile::App().Clear();
    velmo::Profile::Data().Clear();
    const fs::path home(mHome);
    Empty(home, {".config", ".cache", ".local", "run"});
    Empty(home / ".config", {"Velmo"});
    Empty(home / ".config" / "Velmo", {"Velmo.ini", "Data.ini"});
    Empty(home / ".cache");
    Empty(home / ".local");
    Empty(home / "run");
  }

 private:
  std::string mHome;
};

}  // namespace

int main(int argc, char** argv) {
  const std::string home = velmo::test::TempHome();
  velmo::test::ScratchHome::Enter(home);
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  // Nor does a test meet the simulators the user runs beside: the units it looks for are the
  // simulators of a name of its own (a test that starts simulators names them the same way,
  // or sets a name of its own).
  if (!std::getenv("VELMO_SIMULATOR_STEM"))
    setenv("VELMO_SIMULATOR_STEM", ("VelmoTest" + std::to_string(getpid())).c_str(), 1);
  ::testing::InitGoogleTest(&argc, argv);
  ::testing::UnitTest::GetInstance()->listeners().Append(new FreshHomePerTest(home));
  int rc;
  {
    QApplication app(argc, argv);
    std::setlocale(LC_NUMERIC, "C");
    rc = RUN_ALL_TESTS();
  }
  velmo::test::RemoveHome(home);
  return rc;
}
