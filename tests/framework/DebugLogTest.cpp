// The debug log: the profile switch, the banner byte for byte, and the entries.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <regex>

#include "framework/DebugLog.h"
#include "platform/Profile.h"
#include "TestEnv.h"

namespace {

// Runs the debug log in a temporary folder made the working directory, because the log puts
// debug.txt there. The stored "Output Debug" switch and the static DebugLog::mOutput outlive a
// single log object, so both are reset before and after each test. A test that needs a stored
// switch must write it before it constructs a DebugLog, since construction reads the switch and,
// when it is on, writes the banner.
struct DebugLogTest : ::testing::Test {
  std::string dir, oldCwd;
  void SetUp() override {
    dir = velmo::test::MakeTempDir("log");
    oldCwd = std::filesystem::current_path().string();
    std::filesystem::current_path(dir);
    DebugLog::mOutput = 0;
    velmo::Profile::App().Remove("options", "Output Debug");
  }
  void TearDown() override {
    std::filesystem::current_path(oldCwd);
    DebugLog::mOutput = 0;
    velmo::Profile::App().Remove("options", "Output Debug");
  }
  std::string LogFile() const { return dir + "/debug.txt"; }
};

const std::string kTildes(49, '~');

}  // namespace

TEST_F(DebugLogTest, MissingSwitchIsWrittenAsZeroAndNothingIsLogged) {
  DebugLog log;
  EXPECT_EQ(DebugLog::s_this, &log);
  // The fallback of -1 tells a stored 0 from a missing entry, so this proves the constructor wrote
  // the value.
  EXPECT_EQ(velmo::Profile::App().GetInt("options", "Output Debug", -1), 0);
  log.DebugOut("hello %d\n", 1);
  EXPECT_FALSE(std::filesystem::exists(LogFile()));
  EXPECT_EQ(log.GetName(), "Debug.txt");
}

TEST_F(DebugLogTest, StoredSixtyFourIsReplacedByZero) {
  velmo::Profile::App().WriteInt("options", "Output Debug", 64);
  DebugLog log("mine");
  EXPECT_EQ(velmo::Profile::App().GetInt("options", "Output Debug", -1), 0);
  EXPECT_EQ(DebugLog::mOutput, 0);
}

TEST_F(DebugLogTest, SwitchedOnItWritesTheBannerThenEntriesAsFormatted) {
  velmo::Profile::App().WriteInt("options", "output debug", 1);  // names compare without case
  {
    DebugLog log;
    EXPECT_EQ(log.GetPath(), LogFile());
    log.DebugOut("entry %s=%d", "a", 5);
    log.DebugOut("|next\n");
    DebugLog::Out("%s", "static");
  }
  const std::string text = velmo::test::ReadFile(LogFile());
  const std::string head = "\n" + kTildes + "\n\n\nStart logging  at  \n";
  ASSERT_EQ(text.substr(0, head.size()), head);
  const std::string rest = text.substr(head.size());
  std::smatch m;
  ASSERT_TRUE(std::regex_match(rest, m,
                               std::regex("([0-2][0-9]:[0-5][0-9], [A-Z][a-z]+day, [A-Z][a-z]+ [0-3][0-9], "
                                          "[0-9]{4})\n([\\s\\S]*)")))
      << rest;
  // Entries run together because the log adds no separator or newline of its own.
  EXPECT_EQ(m[2].str(), "entry a=5|next\nstatic");
}

TEST_F(DebugLogTest, LongEntriesAreCutTo1023Characters) {
  velmo::Profile::App().WriteInt("options", "Output Debug", 1);
  DebugLog log;
  // Taken after construction, so the banner is not counted and the difference is the entry alone:
  // 5000 characters in, 1023 out.
  const auto before = std::filesystem::file_size(LogFile());
  const std::string big(5000, 'z');
  log.DebugOut("%s", big.c_str());
  EXPECT_EQ(std::filesystem::file_size(LogFile()) - before, 1023u);
}

TEST_F(DebugLogTest, AnUnwritableFolderIsIgnoredQuietly) {
  velmo::Profile::App().WriteInt("options", "Output Debug", 1);
  std::filesystem::create_directory(dir + "/ro");
  std::filesystem::current_path(dir + "/ro");
  // Without write permission no file can be created inside, though the folder can still be
  // entered.
  std::filesystem::permissions(dir + "/ro", std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
  DebugLog log;
  log.DebugOut("x");
  std::filesystem::current_path(dir);
  // Write permission is given back so that the folder can be cleaned up.
  std::filesystem::permissions(dir + "/ro", std::filesystem::perms::owner_all);
  // Root ignores permission bits, so the file may well exist then.
  if (geteuid() != 0) {
    EXPECT_FALSE(std::filesystem::exists(dir + "/ro/debug.txt"));
  }
}
