#include <gtest/gtest.h>
#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <optional>
#include <filesystem>
#include <string>

#include "platform/Paths.h"
#include "TestEnv.h"

TEST(Paths, SafePathComponent) {
  struct Case {
    std::string in, out;
  } cases[] = {
      {"Piano 1", "Piano 1"},
      {"", "_"},
      {".", "_"},
      {"..", "_"},
      {"a/b", "a_b"},
      {"..\\..\\x", ".._.._x"},
      {std::string("a\0b", 3), "a_b"},
      {"tab\there", "tab_here"},
      {"...", "..."},
      {"Ünïcode", "Ünïcode"},
  };
  for (const auto& c : cases) EXPECT_EQ(velmo::SafePathComponent(c.in), c.out) << c.in;
  EXPECT_EQ(velmo::JoinSafe("/tmp/x", "../etc"), "/tmp/x/.._etc");
  EXPECT_EQ(velmo::JoinSafe("/tmp/x/", ".."), "/tmp/x/_");
}

TEST(Paths, PerUserFoldersFollowXdg) {
  const std::string cache = std::getenv("XDG_CACHE_HOME");
  EXPECT_EQ(velmo::Paths::UploadCacheDir(), cache + "/Velmo/UploadCache");
  EXPECT_EQ(velmo::Paths::K34TempDir(), cache + "/Velmo/K34Temp");
  EXPECT_TRUE(velmo::Paths::EnsureDir(velmo::Paths::K34TempDir()));
}

namespace {
// Sets (or, with no value, unsets) an environment variable for one scope.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, std::optional<std::string> value) : mName(name) {
    if (const char* old = std::getenv(name)) mOld = old;
    if (value) setenv(name, value->c_str(), 1);
    else unsetenv(name);
  }
  ~ScopedEnv() {
    if (mOld) setenv(mName, mOld->c_str(), 1);
    else unsetenv(mName);
  }

 private:
  const char* mName;
  std::optional<std::string> mOld;
};
}  // namespace

// Without HOME the user's own home is taken, never a folder every user shares; a folder given
// relatively would follow the folder the program was started from and counts as unset.
TEST(Paths, HomeAndXdgFoldersWhenUnsetOrRelative) {
  const passwd* me = getpwuid(getuid());
  ASSERT_NE(me, nullptr);
  const std::string own = me->pw_dir;
  struct Case {
    const char* what;
    std::optional<std::string> home, config, data;
    std::string configDir, dataDir;
  } cases[] = {
      {"nothing set", std::nullopt, std::nullopt, std::nullopt, own + "/.config/Velmo", own + "/.local/share/Velmo"},
      {"HOME empty", "", "", "", own + "/.config/Velmo", own + "/.local/share/Velmo"},
      {"HOME only", "/h", std::nullopt, std::nullopt, "/h/.config/Velmo", "/h/.local/share/Velmo"},
      {"relative folders", "/h", "cfg", "./data", "/h/.config/Velmo", "/h/.local/share/Velmo"},
      {"absolute folders", "/h", "/c", "/d", "/c/Velmo", "/d/Velmo"},
  };
  for (const Case& c : cases) {
    ScopedEnv home("HOME", c.home), config("XDG_CONFIG_HOME", c.config), data("XDG_DATA_HOME", c.data);
    EXPECT_EQ(velmo::Paths::ConfigDir(), c.configDir) << c.what;
    EXPECT_EQ(velmo::Paths::DataDir(), c.dataDir) << c.what;
  }
}

// Scratch copies are deleted after a drop only when they lie below the upload cache, so the
// check must see through "..", links and prefixes that merely share the folder's name.
TEST(Paths, IsBelowResolvesDotsLinksAndNamePrefixes) {
  const std::string cache = velmo::Paths::UploadCacheDir();
  ASSERT_TRUE(velmo::Paths::EnsureDir(cache + "/sub"));
  const std::string outside = velmo::Paths::CacheDir() + "/elsewhere";
  ASSERT_TRUE(velmo::Paths::EnsureDir(outside));
  std::error_code ec;
  std::filesystem::create_directory_symlink(outside, cache + "/link", ec);
  ASSERT_FALSE(ec);
  struct Row {
    std::string path;
    bool below;
  } rows[] = {
      {cache + "/a.wav", true},
      {cache + "/sub/b.wav", true},
      {cache, false},
      {cache + "/../UploadCacheX/a.wav", false},
      {cache + "X/a.wav", false},
      {cache + "/sub/../../a.wav", false},
      {cache + "/link/a.wav", false},
      {"/etc/passwd", false},
  };
  for (const Row& r : rows) EXPECT_EQ(velmo::Paths::IsBelow(r.path, cache), r.below) << r.path;
}

#include "platform/UsbTransport.h"

TEST(UsbTransport, ParsesIdsAsLsusbPrintsThem) {
  const auto ids = velmo::ParseUsbIds("09e8:0071, 09E8:0072;bad 12345:1 :1 ab:cd");
  ASSERT_EQ(ids.size(), 3u);
  EXPECT_EQ(ids[0], (velmo::UsbId{0x09e8, 0x0071}));
  EXPECT_EQ(ids[1], (velmo::UsbId{0x09e8, 0x0072}));
  EXPECT_EQ(ids[2], (velmo::UsbId{0xab, 0xcd}));
}

#include "platform/Profile.h"
#include "TestEnv.h"

// The unit set-up a user writes by hand, exactly as the README shows it, opens their units.
TEST(UsbTransport, IdsFromHandWrittenProfile) {
  velmo::Paths::EnsureDir(velmo::Paths::ConfigDir());
  velmo::test::WriteFile(velmo::Paths::ConfigDir() + "/Velmo.ini", "[usb]\nw26=1234:5678\nk34=1234:9abc,09e8:0071\n");
  velmo::Profile::App().Sync();
  const auto w26 = velmo::UsbIdsFromProfile("w26");
  ASSERT_EQ(w26.size(), 1u);
  EXPECT_EQ(w26[0], (velmo::UsbId{0x1234, 0x5678}));
  const auto k34 = velmo::UsbIdsFromProfile("k34");
  ASSERT_EQ(k34.size(), 2u);
  EXPECT_EQ(k34[1], (velmo::UsbId{0x09e8, 0x0071}));
}

// CTest gives every suite the built program's folder, as an installed program finds its own; a
// case that needs a folder with nothing beside the program makes one for itself.
TEST(Paths, SuitesRunWithTheBuiltProgramsFolderAndCasesCanHaveTheirOwn) {
  const char* given = std::getenv("VELMO_BIN_DIR");
  ASSERT_NE(given, nullptr) << "run the suite through ctest, which sets the program's folder";
  EXPECT_EQ(std::string(given), VELMO_BUILT_BIN_DIR);
  EXPECT_EQ(velmo::Paths::ProgramDir(), VELMO_BUILT_BIN_DIR);
  {
    velmo::test::OwnProgramDir own;
    EXPECT_EQ(velmo::Paths::ProgramDir(), own.Path());
    EXPECT_TRUE(std::filesystem::is_empty(own.Path()));
  }
  EXPECT_EQ(velmo::Paths::ProgramDir(), VELMO_BUILT_BIN_DIR);
}
