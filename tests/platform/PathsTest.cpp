#include <gtest/gtest.h>

#include <cstdlib>

#include "Paths.h"

TEST(Paths, SafePathComponent) {
  struct Case {
    std::string in, out;
  } cases[] = {
      {"Piano 1", "Piano 1"}, {"", "_"},           {".", "_"},         {"..", "_"},
      {"a/b", "a_b"},         {"..\\..\\x", ".._.._x"}, {std::string("a\0b", 3), "a_b"},
      {"tab\there", "tab_here"}, {"...", "..."},   {"Ünïcode", "Ünïcode"},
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
