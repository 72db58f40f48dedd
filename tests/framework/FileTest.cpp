// The binary file that nodes write into and chunk files build on.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QString>
#include <atomic>
#include <chrono>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <map>
#include <optional>
#include <thread>

#include "framework/CFile.h"
#include "framework/CSaveFile.h"
#include "TestEnv.h"

TEST(File, OpenModesCreateTruncateOrKeep) {
  const std::string dir = velmo::test::MakeTempDir("file");
  const std::string path = dir + "/a.bin";
  std::string error;
  CFile f;
  EXPECT_FALSE(f.Open(path, CFile::modeRead, &error));  // missing
  EXPECT_FALSE(error.empty());
  EXPECT_THROW(CFile(path, CFile::modeRead), CFileException);

  {
    CFile w(path, CFile::modeCreate | CFile::modeReadWrite);
    w.Write("hello world", 11);
    EXPECT_EQ(w.GetLength(), 11u);
    EXPECT_EQ(w.Seek(6, CFile::begin), 6u);
    char buf[16] = {};
    EXPECT_EQ(w.Read(buf, 16), 5u);  // short read at the end
    EXPECT_STREQ(buf, "world");
  }
  {
    CFile keep(path, CFile::modeCreate | CFile::modeNoTruncate | CFile::modeReadWrite);
    EXPECT_EQ(keep.GetLength(), 11u);
    keep.SeekToEnd();
    keep.Write("!", 1);
  }
  EXPECT_EQ(velmo::test::ReadFile(path), "hello world!");
  {
    CFile trunc(path, CFile::modeCreate | CFile::modeWrite);
    EXPECT_EQ(trunc.GetLength(), 0u);
    char c;
    EXPECT_THROW(trunc.Read(&c, 1), CFileException);  // opened for writing only
  }
  CFile closed;
  EXPECT_FALSE(closed.IsOpen());
  EXPECT_THROW(closed.Write("x", 1), CFileException);
  EXPECT_FALSE(closed.Open(dir, CFile::modeRead));  // a folder is no file
}

// Another program opening a pipe's other end while the test waits: a blocking open of the pipe
// returns once it does (and the open that should have been refused then succeeds).
class PipeOtherEnd {
 public:
  explicit PipeOtherEnd(std::string path, int flags)
      : mThread([this, path, flags] {
          while (!mDone.load()) {
            const int fd = ::open(path.c_str(), flags | O_NONBLOCK);
            if (fd >= 0) {
              while (!mDone.load()) std::this_thread::sleep_for(std::chrono::milliseconds(5));
              ::close(fd);
              return;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
          }
        }) {}
  ~PipeOtherEnd() {
    mDone = true;
    mThread.join();
  }

 private:
  std::atomic<bool> mDone{false};
  std::thread mThread;
};

// Files a user's folder may hold under a sample's name that are no files: a pipe (which would
// block the program), a device (which never ends), and links to them. Each is refused at once
// with a reason, for reading and for writing.
TEST(File, PipesAndDevicesAreRefusedWithoutWaiting) {
  const std::string dir = velmo::test::MakeTempDir("special");
  const std::string pipe = dir + "/Kick.wav";
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0644), 0);
  std::filesystem::create_symlink("/dev/zero", dir + "/Zero.wav");
  std::filesystem::create_symlink(pipe, dir + "/Link.wav");
  struct Case {
    std::string path;
    unsigned flags;
    int otherEnd;  // how the pipe's other end is opened; -1: not at all
  };
  const Case cases[] = {
      {pipe, CFile::modeRead, O_WRONLY},        {dir + "/Link.wav", CFile::modeRead, O_WRONLY},
      {pipe, CFile::modeReadWrite, O_RDONLY},   {pipe, CFile::modeCreate | CFile::modeWrite, O_RDONLY},
      {dir + "/Zero.wav", CFile::modeRead, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path + " flags " + std::to_string(c.flags));
    std::optional<PipeOtherEnd> other;
    if (c.otherEnd >= 0) other.emplace(pipe, c.otherEnd);
    CFile f;
    std::string error;
    EXPECT_FALSE(f.Open(c.path, c.flags, &error));
    EXPECT_FALSE(f.IsOpen());
    EXPECT_FALSE(error.empty());
    EXPECT_THROW(CFile(c.path, c.flags), CFileException);
  }
  struct stat st {};
  ASSERT_EQ(::stat(pipe.c_str(), &st), 0);
  EXPECT_TRUE(S_ISFIFO(st.st_mode));  // left as it was
}

// A file closed on a path that has already failed: a failing close is never thrown, and a
// file that is closed already is left alone.
TEST(File, QuietCloseNeverThrows) {
  class FailingClose : public CFile {
   public:
    int closes = 0;
    void Close() override {
      if (!IsOpen()) return;
      ++closes;
      CFile::Close();
      throw CFileException(GetFilePath(), 5, "Input/output error");
    }
  };
  const std::string path = velmo::test::MakeTempDir("file") + "/q.bin";
  FailingClose f;
  ASSERT_TRUE(f.Open(path, CFile::modeCreate | CFile::modeReadWrite));
  EXPECT_NO_THROW(f.CloseQuietly());
  EXPECT_EQ(f.closes, 1);
  EXPECT_FALSE(f.IsOpen());
  EXPECT_NO_THROW(f.CloseQuietly());
  EXPECT_EQ(f.closes, 1);
}

namespace {

// Every entry of a folder, with its bytes.
std::map<std::string, std::string> Entries(const std::string& dir) {
  std::map<std::string, std::string> out;
  for (const auto& e : std::filesystem::directory_iterator(dir))
    out[e.path().filename().string()] = velmo::test::ReadFile(e.path().string());
  return out;
}

}  // namespace

// A saved file replaces its destination only when committed; until then, and when it never
// is, the destination and every other file beside it stay as they were.
TEST(SaveFile, TakesTheDestinationsPlaceOnlyWhenCommitted) {
  const std::string dir = velmo::test::MakeTempDir("savefile");
  const std::string dest = dir + "/Kick.wav";
  velmo::test::WriteFile(dest, "old");
  velmo::test::WriteFile(dest + ".part", "the user's own");
  ::chmod(dest.c_str(), 0640);
  const std::map<std::string, std::string> before = Entries(dir);
  {
    CSaveFile file;
    ASSERT_TRUE(file.Create(dest));
    EXPECT_EQ(file.GetFilePath(), dest);  // what the user is shown
    file.Write("new bytes", 9);
    const std::string temp = file.TempPath();
    EXPECT_EQ(std::filesystem::path(temp).parent_path(), std::filesystem::path(dir));
    EXPECT_EQ(std::filesystem::path(temp).filename().string().front(), '.');
    EXPECT_EQ(velmo::test::ReadFile(dest), "old");
    ASSERT_TRUE(file.Commit());
    EXPECT_FALSE(std::filesystem::exists(temp));
  }
  EXPECT_EQ(velmo::test::ReadFile(dest), "new bytes");
  EXPECT_EQ(velmo::test::ReadFile(dest + ".part"), "the user's own");
  EXPECT_EQ(Entries(dir).size(), 2u);
  struct stat st {};
  ASSERT_EQ(::stat(dest.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0640u);  // the file it replaced kept its permissions

  // Given up (a failed transfer, Esc, a unit gone): nothing changes.
  velmo::test::WriteFile(dest, "old");
  {
    CSaveFile file;
    ASSERT_TRUE(file.Create(dest));
    file.Write("half", 4);
  }
  {
    CSaveFile file;
    ASSERT_TRUE(file.Create(dest));
    file.Discard();
    EXPECT_FALSE(file.Commit());
  }
  EXPECT_EQ(Entries(dir), before);
}

// A process that ends without unwinding (the window toolkit calls exit() when its display goes
// away, maybe in the middle of a transfer to the computer) leaves no hidden file beside the
// destination it was writing, and keeps what it had saved whole.
TEST(SaveFile, AnExitInTheMiddleOfASaveLeavesNoHiddenFile) {
  const std::string dir = velmo::test::MakeTempDir("saveexit");
  const std::string dest = dir + "/Piano C3.wav";
  velmo::test::WriteFile(dest, "old");
  EXPECT_EXIT(
      {
        CSaveFile done;
        if (!done.Create(dir + "/Kick.wav")) std::_Exit(3);
        done.Write("kick", 4);
        if (!done.Commit()) std::_Exit(3);
        static CSaveFile* half = new CSaveFile();  // exit() runs no destructor of the stack's
        if (!half->Create(dest)) std::_Exit(3);
        half->Write("half", 4);
        std::exit(1);
      },
      ::testing::ExitedWithCode(1), "");
  EXPECT_EQ(velmo::test::ReadFile(dest), "old");
  EXPECT_EQ(velmo::test::ReadFile(dir + "/Kick.wav"), "kick");
  EXPECT_EQ(Entries(dir).size(), 2u);
}

TEST(SaveFile, FailuresKeepTheSystemsReason) {
  const std::string dir = velmo::test::MakeTempDir("savefile");
  velmo::test::WriteFile(dir + "/plain", "a file, not a folder");
  std::filesystem::create_directory(dir + "/Folder.wav");
  struct Case {
    const char* what;
    std::string dest;
    int error;
  } cases[] = {
      {"parent is a file", dir + "/plain/Kick.wav", ENOTDIR},
      {"no such folder", dir + "/none/Kick.wav", ENOENT},
      {"a folder holds the name", dir + "/Folder.wav", EISDIR},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CSaveFile file;
    EXPECT_FALSE(file.Create(c.dest));
    EXPECT_EQ(file.Error(), std::strerror(c.error));
  }

  // A folder that takes the name while the file is written: the rename fails, the file goes.
  const std::string late = dir + "/Late.wav";
  CSaveFile file;
  ASSERT_TRUE(file.Create(late));
  std::filesystem::create_directory(late);
  std::filesystem::create_directory(late + "/inside");
  EXPECT_FALSE(file.Commit());
  EXPECT_FALSE(file.Error().empty());
  EXPECT_FALSE(std::filesystem::exists(file.TempPath()));

  // A write the system refuses: a file larger than the process may write.
  std::signal(SIGXFSZ, SIG_IGN);
  rlimit old{};
  getrlimit(RLIMIT_FSIZE, &old);
  rlimit small = old;
  small.rlim_cur = 4;
  setrlimit(RLIMIT_FSIZE, &small);
  CSaveFile big;
  ASSERT_TRUE(big.Create(dir + "/Big.wav"));
  EXPECT_THROW(big.Write("0123456789", 10), CFileException);
  setrlimit(RLIMIT_FSIZE, &old);
  EXPECT_EQ(big.Error(), std::strerror(EFBIG));
}

// A file that replaces one of the user's is forced to the disk before it takes the other's
// place. A disk that refuses the bytes only then (a network disk whose server finds the user
// over quota as they reach it) fails the save with its reason, and the user's file stays as it
// was. The disk is made by a library preloaded into a child that runs this test again.
TEST(SaveFile, AReplacementTheDiskRefusesWhenForcedToItLeavesTheOldFile) {
  if (!std::getenv("VELMO_TEST_QUOTA_CHILD")) {
    EXPECT_TRUE(velmo::test::RunTestInChild("SaveFile.AReplacementTheDiskRefusesWhenForcedToItLeavesTheOldFile",
                                            "VELMO_TEST_QUOTA_CHILD", VELMO_QUOTA_EXCEEDED_AT_FLUSH)
                    .Passed())
        << "the save to a disk over quota went wrong";
    return;
  }
  const std::string dir = velmo::test::MakeTempDir("savequota");
  const std::string dest = dir + "/Kick.wav";
  velmo::test::WriteFile(dest, "the user's sample");
  ::setenv("VELMO_QUOTA_EXCEEDED_AT_FLUSH", "1", 1);
  ASSERT_NE(::fsync(STDOUT_FILENO), 0) << "the disk over quota was not preloaded";
  CSaveFile file;
  ASSERT_TRUE(file.Create(dest));
  file.Write("a newer sample, never on the disk", 33);
  EXPECT_FALSE(file.Commit());
  ::unsetenv("VELMO_QUOTA_EXCEEDED_AT_FLUSH");
  EXPECT_EQ(file.Error(), std::strerror(EDQUOT));
  EXPECT_EQ(velmo::test::ReadFile(dest), "the user's sample");
  EXPECT_EQ(Entries(dir).size(), 1u);
}

// A destination that is a symbolic link stays one: the file at the end of its chain gets the
// bytes, the new file is made beside that file (not beside the link), and a chain that never
// ends fails with the system's reason, leaving everything as it was.
TEST(SaveFile, WritesThroughSymbolicLinksKeepingThem) {
  namespace fs = std::filesystem;
  const std::string dir = velmo::test::MakeTempDir("savelink");
  const std::string links = dir + "/links", files = dir + "/files";
  fs::create_directory(links);
  fs::create_directory(files);
  fs::create_symlink("Hop.wav", links + "/Chain.wav");
  fs::create_symlink("../files/Kick.wav", links + "/Hop.wav");
  fs::create_symlink("../files/Kick.wav", links + "/Rel.wav");
  fs::create_symlink(files + "/Kick.wav", links + "/Abs.wav");
  fs::create_symlink("../files/New.wav", links + "/Dangling.wav");
  fs::create_symlink("Loop2.wav", links + "/Loop1.wav");
  fs::create_symlink("Loop1.wav", links + "/Loop2.wav");
  const std::map<std::string, std::string> linksBefore = {
      {"Chain.wav", "Hop.wav"},         {"Hop.wav", "../files/Kick.wav"},     {"Rel.wav", "../files/Kick.wav"},
      {"Abs.wav", files + "/Kick.wav"}, {"Dangling.wav", "../files/New.wav"}, {"Loop1.wav", "Loop2.wav"},
      {"Loop2.wav", "Loop1.wav"}};
  auto linksAsTheyWere = [&] {
    std::map<std::string, std::string> now;
    for (const auto& e : fs::directory_iterator(links)) {
      EXPECT_TRUE(fs::is_symlink(e.symlink_status())) << e.path();
      now[e.path().filename().string()] = fs::read_symlink(e.path()).string();
    }
    EXPECT_EQ(now, linksBefore);
  };
  velmo::test::WriteFile(files + "/Kick.wav", "old");
  ::chmod((files + "/Kick.wav").c_str(), 0640);

  const struct {
    const char* link;
    const char* target;
  } cases[] = {
      {"Rel.wav", "Kick.wav"}, {"Abs.wav", "Kick.wav"}, {"Chain.wav", "Kick.wav"}, {"Dangling.wav", "New.wav"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.link);
    const std::string bytes = std::string("through ") + c.link;
    CSaveFile file;
    ASSERT_TRUE(file.Create(links + "/" + c.link)) << file.Error();
    EXPECT_EQ(file.GetFilePath(), links + "/" + c.link);  // the user is shown the name they chose
    EXPECT_TRUE(fs::equivalent(fs::path(file.TempPath()).parent_path(), files)) << file.TempPath();
    file.Write(bytes.data(), static_cast<uint32_t>(bytes.size()));
    ASSERT_TRUE(file.Commit()) << file.Error();
    EXPECT_EQ(velmo::test::ReadFile(files + "/" + c.target), bytes);
    linksAsTheyWere();
  }
  struct stat st {};
  ASSERT_EQ(::stat((files + "/Kick.wav").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0640u);   // the target kept its permissions
  EXPECT_EQ(Entries(files).size(), 2u);  // Kick.wav and New.wav: no temporary left

  CSaveFile loop;
  EXPECT_FALSE(loop.Create(links + "/Loop1.wav"));
  EXPECT_EQ(loop.Error(), std::strerror(ELOOP));
  linksAsTheyWere();
  EXPECT_EQ(Entries(files).size(), 2u);
}

// The hidden name of a file on its way: beside the destination, never longer than a file name
// may be, never cut inside a character, and fresh at every call.
TEST(SaveFile, TemporaryNamesFitAndDiffer) {
  std::string accented;
  while (accented.size() < 300) accented += "\xC3\xA9";  // "é", two bytes each
  for (const std::string& name : {std::string("Kick.wav"), std::string(255, 'a'), accented}) {
    const std::string temp = CSaveFile::TempNameFor(name);
    EXPECT_LE(temp.size(), 255u);
    EXPECT_EQ(temp.front(), '.');
    EXPECT_EQ(temp.substr(1, 4), name.substr(0, 4));
    EXPECT_EQ(QString::fromUtf8(temp.data(), static_cast<qsizetype>(temp.size())).toUtf8().toStdString(), temp)
        << "cut inside a character";
  }
  EXPECT_NE(CSaveFile::TempNameFor("Kick.wav"), CSaveFile::TempNameFor("Kick.wav"));
}
