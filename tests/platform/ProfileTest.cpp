#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QCoreApplication>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <future>

#include "FileWrites.h"
#include "platform/Profile.h"
#include "TestEnv.h"

using velmo::Profile;

TEST(Profile, ValueNamesCompareWithoutCase) {
  Profile p(velmo::test::MakeTempDir() + "/p.ini");
  p.WriteInt("options", "Output Debug", 1);
  EXPECT_EQ(p.GetInt("OPTIONS", "output debug", 7), 1);
  p.WriteInt("Options", "OUTPUT DEBUG", 3);  // overwrites, not a second entry
  EXPECT_EQ(p.Names("options").size(), 1u);
  EXPECT_EQ(p.GetInt("options", "Output Debug", 7), 3);
  EXPECT_EQ(p.GetInt("options", "missing", 7), 7);
}

// A hand-edited or damaged number reads as none stored (the default), never as another number.
TEST(Profile, ANumberOutOfRangeOrNotANumberReadsAsTheDefault) {
  struct Case {
    const char* stored;
    int32_t want;
  } cases[] = {
      {"124", 124},
      {" -7 ", -7},
      {"2147483647", 2147483647},
      {"-2147483648", INT32_MIN},
      {"2147483648", 99},
      {"4294967296", 99},
      {"4294967420", 99},
      {"-2147483649", 99},
      {"99999999999999999999", 99},
      {"twelve", 99},
      {"", 99},
      {"12px", 99},
  };
  const std::string path = velmo::test::MakeTempDir() + "/p.ini";
  for (const Case& c : cases) {
    std::ofstream(path) << "[options]\nColumn Width=" << c.stored << "\n";
    EXPECT_EQ(Profile(path).GetInt("options", "Column Width", 99), c.want) << c.stored;
  }
}

TEST(Profile, StringsSurviveReopen) {
  const std::string path = velmo::test::MakeTempDir() + "/p.ini";
  {
    Profile p(path);
    p.WriteString("velmo", "save path", "/home/u/My Samples");
  }
  Profile q(path);
  EXPECT_EQ(q.GetString("velmo", "Save Path", ""), "/home/u/My Samples");
  EXPECT_EQ(q.GetString("velmo", "absent", "dflt"), "dflt");
}

TEST(Profile, DeviceNamesBecomeOneGroup) {
  Profile p(velmo::test::MakeTempDir() + "/p.ini");
  // Names from a unit may hold anything; they must neither nest nor collide with another section.
  const std::string names[] = {"a/b", "a\\b", "", "W26 #1", "..", "x=y;z"};
  int i = 0;
  for (const auto& n : names) p.WriteInt(n, "theme", ++i);
  i = 0;
  for (const auto& n : names) EXPECT_EQ(p.GetInt(n, "theme", -1), ++i) << n;
  EXPECT_EQ(p.GetInt("a", "theme", -1), -1);
  EXPECT_EQ(Profile::EscapeSection("a/b"), "A%2FB");
  EXPECT_EQ(Profile::EscapeSection(""), "%00");
}

TEST(Profile, ClearRemovesEverything) {
  Profile p(velmo::test::MakeTempDir() + "/p.ini");
  p.WriteInt("velmo", "version", 300);
  p.WriteString("dev", "theme", "Blue");
  p.Clear();
  EXPECT_FALSE(p.Has("velmo", "version"));
  EXPECT_FALSE(p.Has("dev", "theme"));
}

// The settings-version reset keeps what the user wrote by hand, in whatever case the section is
// spelled, and nothing else: values outside any section go too, and so do a value and sections
// of empty names (a removal by an empty name would take everything).
TEST(Profile, ClearExceptKeepsTheNamedSectionsOnly) {
  for (const char* section : {"usb", "USB", "Usb"}) {
    const std::string path = velmo::test::MakeTempDir() + "/p.ini";
    std::ofstream(path) << "=x\nstray=1\n[\\]\na=1\n[/]\nb=2\n[velmo]\nversion=150\n[" << section
                        << "]\nw26=1234:5678,1234:9abc\n[options]\nRun demos=0\n[USB Unit 2]\ntheme=Blue\n";
    {
      Profile p(path);
      p.ClearExcept({"usb"});
      EXPECT_EQ(p.GetString("usb", "w26", ""), "1234:5678,1234:9abc") << section;
      EXPECT_FALSE(p.Has("velmo", "version")) << section;
    }
    const std::string text = velmo::test::ReadFile(path);
    EXPECT_NE(text.find("1234:9abc"), std::string::npos) << text;
    for (const char* gone : {"version", "stray", "a=1", "b=2", "Blue"})
      EXPECT_EQ(text.find(gone), std::string::npos) << gone << " in\n" << text;
    Profile q(path);
    EXPECT_EQ(q.GetString("usb", "w26", ""), "1234:5678,1234:9abc") << section;
    for (const char* gone : {"velmo", "options", "USB Unit 2", "General"})
      EXPECT_TRUE(q.Names(gone).empty()) << section << ": " << gone;
    EXPECT_FALSE(q.Has("", "stray")) << section;
  }
}

// Held writes stay in memory, whatever asks for a write meanwhile (an explicit Sync, the event
// loop's own pass), and go out in one write when released, or when the profile ends at exit.
TEST(Profile, HeldWritesGoOutInOneWriteWhenReleased) {
  const std::string path = velmo::test::MakeTempDir() + "/p.ini";
  const std::string byHand = "[usb]\nw26=1234:5678\n";
  velmo::test::WriteFile(path, byHand);
  velmo::test::FileWrites writes(path);
  {
    Profile p(path);
    p.HoldWrites();
    EXPECT_TRUE(p.WritesHeld());
    p.ClearExcept({});
    p.WriteInt("velmo", "version", 200);
    p.WriteInt("options", "Run Demos", 0);
    p.Sync();
    QCoreApplication::processEvents();
    EXPECT_EQ(writes.Count(), 0);
    EXPECT_EQ(velmo::test::ReadFile(path), byHand) << "a crash now leaves the file as it was";
    EXPECT_EQ(p.GetInt("velmo", "version", 0), 200) << "reads see what is held";
    EXPECT_FALSE(p.Has("usb", "w26"));
    p.ReleaseWrites();
    EXPECT_FALSE(p.WritesHeld());
    EXPECT_EQ(writes.Count(), 1);
    EXPECT_EQ(Profile(path).GetInt("options", "run demos", -1), 0);
    EXPECT_FALSE(Profile(path).Has("usb", "w26"));
    // Released, a change goes out at the event loop's next pass on its own again.
    p.WriteInt("options", "Run Demos", 1);
    QCoreApplication::processEvents();
    EXPECT_EQ(writes.Count(), 2);
    p.HoldWrites();
    p.WriteString("velmo", "mainfrm", "swp");
    QCoreApplication::processEvents();
    EXPECT_EQ(writes.Count(), 2);
  }
  EXPECT_EQ(writes.Count(), 3) << "held at its end, the profile still writes what it holds";
  EXPECT_EQ(Profile(path).GetString("velmo", "mainfrm", ""), "swp");
}

// Released in the background, held writes go out in one write that the caller does not wait
// for; the settings' own pass of the event loop, still queued from the held change, writes
// nothing more, and the profile's end waits for a write still running.
TEST(Profile, ABackgroundReleaseWritesOnceAndTheEndWaitsForIt) {
  const std::string path = velmo::test::MakeTempDir() + "/p.ini";
  velmo::test::FileWrites writes(path);
  {
    Profile p(path);
    p.HoldWrites();
    p.WriteInt("velmo", "version", 200);
    p.ReleaseWritesInBackground();
    EXPECT_FALSE(p.WritesHeld());
    EXPECT_EQ(p.GetInt("velmo", "version", 0), 200);
    p.WaitForWrites();
    QCoreApplication::processEvents();
    EXPECT_EQ(writes.Count(), 1);
    EXPECT_EQ(Profile(path).GetInt("velmo", "version", 0), 200);

    p.ReleaseWritesInBackground();  // nothing held: nothing written
    p.WaitForWrites();
    EXPECT_EQ(writes.Count(), 1);
    p.HoldWrites();
    p.WriteString("velmo", "mainfrm", "swp");
    p.ReleaseWritesInBackground();
  }
  EXPECT_EQ(writes.Count(), 2);
  EXPECT_EQ(Profile(path).GetString("velmo", "mainfrm", ""), "swp");
}

// With no thread to be had (the user's processes and threads all in use), a release in the
// background writes before it returns: the program goes on, and the changes reach the file.
TEST(Profile, ABackgroundReleaseWithNoThreadToBeHadWritesAtOnce) {
  const std::string path = velmo::test::MakeTempDir() + "/p.ini";
  velmo::test::FileWrites writes(path);
  Profile p(path);
  p.HoldWrites();
  p.WriteInt("velmo", "version", 200);
  {
    velmo::test::ThreadsRefused refused;
    p.ReleaseWritesInBackground();
  }
  EXPECT_FALSE(p.WritesHeld());
  EXPECT_EQ(writes.Count(), 1);
  EXPECT_EQ(Profile(path).GetInt("velmo", "version", 0), 200);
}

// Profiles written by hand spell sections and names as the user likes; the program finds them
// whatever their case, and values with commas come back as written.
TEST(Profile, HandWrittenSectionsAnyCase) {
  struct Case {
    const char* text;
    const char* section;
    const char* name;
    const char* want;
  } cases[] = {
      {"[usb]\nw26=1234:5678\nk34=1234:9abc\n", "usb", "w26", "1234:5678"},
      {"[usb]\nw26=1234:5678\nk34=1234:9abc\n", "usb", "k34", "1234:9abc"},
      {"[Usb]\nW26=1234:5678\n", "usb", "w26", "1234:5678"},
      {"[USB]\nw26=1234:5678\n", "usb", "W26", "1234:5678"},
      {"[usb]\nw26=1234:5678,1234:9abc\n", "usb", "w26", "1234:5678,1234:9abc"},
      {"[velmo]\nversion=200\n", "Velmo", "Version", "200"},
  };
  for (const Case& c : cases) {
    const std::string path = velmo::test::MakeTempDir() + "/p.ini";
    std::ofstream(path) << c.text;
    Profile p(path);
    EXPECT_EQ(p.GetString(c.section, c.name, "none"), c.want) << c.text;
    EXPECT_TRUE(p.Has(c.section, c.name)) << c.text;
  }
  // Writing into a hand-written section updates it rather than adding a second one.
  const std::string path = velmo::test::MakeTempDir() + "/p.ini";
  std::ofstream(path) << "[velmo]\nversion=150\n";
  {
    Profile p(path);
    EXPECT_EQ(p.GetInt("VELMO", "version", 0), 150);
    p.WriteInt("velmo", "version", 200);
    EXPECT_EQ(p.Names("Velmo").size(), 1u);
  }
  Profile q(path);
  EXPECT_EQ(q.GetInt("velmo", "version", 0), 200);
}

// A profile that cannot reach its file says so once in a run, with the file and the system's
// reason; the values stay in memory. Later failures, of any profile, say nothing more.
TEST(Profile, AFailedWriteIsToldOnceWithTheFileAndTheSystemsReason) {
  struct Case {
    const char* what;
    std::string path, reason;
  };
  const std::string dir = velmo::test::MakeTempDir();
  std::filesystem::create_directories(dir + "/taken/Velmo.ini");
  velmo::test::WriteFile(dir + "/plain", "a file, not a folder");
  // A pipe (which would block the start until written to) and a link to a special file are
  // neither read nor written, and stay as they are. The link's target is a pipe of the test's
  // own: a write through a link to a device of the system, should the guard ever fail, would
  // replace that device for the whole machine.
  std::filesystem::create_directories(dir + "/pipe");
  ASSERT_EQ(::mkfifo((dir + "/pipe/Velmo.ini").c_str(), 0644), 0);
  std::filesystem::create_directories(dir + "/device");
  ASSERT_EQ(::mkfifo((dir + "/device/fifo").c_str(), 0644), 0);
  std::filesystem::create_symlink(dir + "/device/fifo", dir + "/device/Velmo.ini");
  const Case cases[] = {
      {"the file's name is a folder's", dir + "/taken/Velmo.ini", "Is a directory"},
      {"the folder is a file", dir + "/plain/Velmo/Velmo.ini", "Not a directory"},
      {"the file is a pipe", dir + "/pipe/Velmo.ini", "Not a regular file"},
      {"the file is a link to a special file", dir + "/device/Velmo.ini", "Not a regular file"},
  };
  for (const Case& c : cases) {
    std::vector<std::pair<std::string, std::string>> told;
    Profile::ForgetToldFailure();
    Profile::SetWriteFailureHandler(
        [&told](const std::string& path, const std::string& reason) { told.emplace_back(path, reason); });
    EXPECT_EQ(Profile::WriteProblem(c.path), c.reason) << c.what;
    {
      Profile p(c.path);
      p.WriteInt("options", "Show toolbar", 0);
      p.Sync();
      ASSERT_EQ(told.size(), 1u) << c.what;
      EXPECT_EQ(told[0].first, c.path) << c.what;
      EXPECT_EQ(told[0].second, c.reason) << c.what;
      EXPECT_EQ(p.GetInt("options", "Show toolbar", 1), 0) << "the program goes on with the value";
      p.WriteInt("options", "Show toolbar", 1);  // the settings' own pass of the event loop
      QCoreApplication::processEvents();
      Profile other(c.path);
      other.WriteString("velmo", "mainfrm", "swp");
      other.Sync();
      EXPECT_EQ(told.size(), 1u) << c.what << ": told once in a run";
      Profile::SetWriteFailureHandler(nullptr);  // the ends of both go to standard error
    }
    EXPECT_EQ(told.size(), 1u) << c.what;
  }
  Profile::ForgetToldFailure();
  EXPECT_EQ(velmo::test::FileNames(dir + "/pipe"), std::vector<std::string>{"Velmo.ini"});
  EXPECT_TRUE(std::filesystem::is_fifo(dir + "/pipe/Velmo.ini"));
  EXPECT_TRUE(std::filesystem::is_symlink(dir + "/device/Velmo.ini"));

  // A profile that writes, or has nothing to write, tells nothing.
  int calls = 0;
  Profile::SetWriteFailureHandler([&calls](const std::string&, const std::string&) { ++calls; });
  {
    Profile fine(dir + "/fine/Velmo.ini");
    fine.Sync();
    fine.WriteInt("options", "Show toolbar", 0);
    fine.Sync();
    Profile unwritten(dir + "/taken/Velmo.ini");
    unwritten.Sync();
    EXPECT_EQ(unwritten.GetInt("options", "Show toolbar", 7), 7);
    Profile::SetWriteFailureHandler(nullptr);
  }
  EXPECT_EQ(calls, 0);
  EXPECT_EQ(Profile::WriteProblem(dir + "/fine/Velmo.ini"), "");
  EXPECT_EQ(velmo::test::FileNames(dir + "/fine"), std::vector<std::string>{"Velmo.ini"}) << "the probe leaves nothing";
}

// Another program puts a pipe, or a link to one, in the profile's place while the program runs:
// the next write does not wait for a writer on the pipe, it is told as a write that failed,
// the values the program holds stay in memory, and what took the profile's place is left as
// it is. (A link to a device is refused the same way; a test never makes one, since a write
// through it would replace the device itself for a test run with the rights to.)
TEST(Profile, AProfileReplacedByAPipeWhileInUseIsNeitherReadNorWritten) {
  const std::string dir = velmo::test::MakeTempDir();
  for (const bool link : {false, true}) {
    SCOPED_TRACE(link ? "a link to a pipe" : "a pipe");
    const std::string path = dir + (link ? "/link.ini" : "/pipe.ini");
    const std::string fifo = link ? dir + "/elsewhere.fifo" : path;
    std::vector<std::string> told;
    Profile::ForgetToldFailure();
    Profile::SetWriteFailureHandler([&told](const std::string&, const std::string& reason) { told.push_back(reason); });
    {
      Profile p(path);
      p.WriteInt("options", "Show toolbar", 0);
      p.Sync();
      ASSERT_TRUE(told.empty());
      std::filesystem::remove(path);
      ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
      if (link) std::filesystem::create_symlink(fifo, path);
      p.WriteInt("options", "Show toolbar", 1);
      auto write = std::async(std::launch::async, [&p] { p.Sync(); });
      if (write.wait_for(std::chrono::seconds(3)) != std::future_status::ready) {
        ADD_FAILURE() << "the write waits on what took the profile's place";
        const int fd = ::open(fifo.c_str(), O_WRONLY);  // lets the waiting read go on
        if (fd >= 0) ::close(fd);
        write.wait();
      }
      EXPECT_EQ(told, std::vector<std::string>{"Not a regular file"});
      EXPECT_EQ(p.GetInt("options", "Show toolbar", 7), 1);
      told.clear();
      p.WriteInt("options", "Show toolbar", 0);
      p.Sync();
      EXPECT_TRUE(told.empty()) << "told once in a run";
      // Back to a file: what the program held is written.
      std::filesystem::remove(path);
      p.Sync();
      EXPECT_TRUE(std::filesystem::is_regular_file(path));
      EXPECT_EQ(Profile(path).GetInt("options", "Show toolbar", 7), 0);
      std::filesystem::remove(path);
      if (link) std::filesystem::create_symlink(fifo, path);
      else ASSERT_EQ(::mkfifo(path.c_str(), 0644), 0);
      Profile::SetWriteFailureHandler(nullptr);
    }
    EXPECT_TRUE(std::filesystem::is_fifo(fifo)) << "the pipe is left as it was";
    EXPECT_EQ(std::filesystem::is_symlink(path), link);
  }
  Profile::ForgetToldFailure();
}

// A profile the user may not read or write (made read-only, or left by a run under another
// user): the first write is told with the file and the system's reason, the program goes on
// with its values in memory, and the file stays exactly as it was.
TEST(Profile, AProfileTheUserMayNotWriteIsToldWithTheReasonAndKept) {
  namespace fs = std::filesystem;
  struct Case {
    const char* what;
    fs::perms file, folder;
    int readBack;  // "Show toolbar" as the profile reads it before the program changes it
  } cases[] = {
      {"a file neither readable nor writable", fs::perms::none, fs::perms::owner_all, 7},
      {"a read-only file", fs::perms::owner_read, fs::perms::owner_all, 1},
      {"a folder the user may not write", fs::perms::owner_read | fs::perms::owner_write,
       fs::perms::owner_read | fs::perms::owner_exec, 1},
  };
  const std::string stored = "[options]\nShow toolbar=1\n[usb]\nw26=1234:5678\n";
  for (const Case& c : cases) {
    const std::string dir = velmo::test::MakeTempDir();
    const std::string path = dir + "/Velmo.ini";
    velmo::test::WriteFile(path, stored);
    fs::permissions(path, c.file);
    fs::permissions(dir, c.folder);
    std::vector<std::pair<std::string, std::string>> told;
    Profile::ForgetToldFailure();
    Profile::SetWriteFailureHandler(
        [&told](const std::string& file, const std::string& reason) { told.emplace_back(file, reason); });
    const bool ran = velmo::test::AsOrdinaryUser([&] {
      Profile p(path);
      EXPECT_EQ(p.GetInt("options", "Show toolbar", 7), c.readBack) << c.what;
      p.WriteInt("options", "Show toolbar", 0);
      p.Sync();
      EXPECT_EQ(p.GetInt("options", "Show toolbar", 7), 0) << c.what << ": the program goes on with the value";
    });
    Profile::SetWriteFailureHandler(nullptr);
    Profile::ForgetToldFailure();
    fs::permissions(dir, fs::perms::owner_all);
    fs::permissions(path, fs::perms::owner_read | fs::perms::owner_write);
    if (!ran) GTEST_SKIP() << "the test could not give up root's rights over files";
    ASSERT_EQ(told.size(), 1u) << c.what;
    EXPECT_EQ(told[0].first, path) << c.what;
    EXPECT_EQ(told[0].second, "Permission denied") << c.what;
    EXPECT_EQ(velmo::test::ReadFile(path), stored) << c.what;
    EXPECT_EQ(velmo::test::FileNames(dir), std::vector<std::string>{"Velmo.ini"}) << c.what;
  }
}

// A damaged profile is read as far as it goes, and the user's [usb] list survives it, even
// where the damage (an open quote, a line-joining backslash, stray bytes) runs into it.
TEST(Profile, ADamagedFileKeepsTheUsbListThroughTheNextWrite) {
  std::string noise;
  uint32_t seed = 12345;
  for (int i = 0; i < 300; ++i) noise += static_cast<char>((seed = seed * 1103515245u + 12345u) >> 23);
  const std::string damages[] = {"x=\"abc", "x=1\\", "abc\\", "[velmo\nversion=2\\", std::string("\0\xff\xfe[", 4),
                                 noise};
  for (const std::string& damage : damages) {
    const std::string path = velmo::test::MakeTempDir() + "/Velmo.ini";
    velmo::test::WriteFile(path, "[velmo]\nversion=200\n" + damage + "\n[USB]\nw26=1234:5678\nk34 = abcd:0001\n");
    {
      Profile p(path);
      EXPECT_EQ(p.GetString("usb", "w26", ""), "1234:5678") << testing::PrintToString(damage);
      EXPECT_EQ(p.GetString("usb", "K34", ""), "abcd:0001") << testing::PrintToString(damage);
      p.ClearExcept({"usb"});  // the settings-version reset
      p.WriteInt("velmo", "version", 200);
      p.Sync();
    }
    Profile again(path);
    EXPECT_EQ(again.GetString("usb", "w26", ""), "1234:5678") << "written back: " << velmo::test::ReadFile(path);
    EXPECT_EQ(again.GetString("usb", "k34", ""), "abcd:0001");
  }
}
