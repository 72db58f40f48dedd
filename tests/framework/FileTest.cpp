// The binary file that nodes write into and chunk files build on.
#include <gtest/gtest.h>

#include "CFile.h"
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
