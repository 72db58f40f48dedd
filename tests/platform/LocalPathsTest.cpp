// Paths handed over by other programs: the URL lists of drops as file managers and browsers
// write them, and file names whose bytes are not UTF-8.
#include <gtest/gtest.h>

#include <QMimeData>
#include <QSysInfo>
#include <QUrl>
#include <filesystem>

#include "platform/LocalPaths.h"
#include "TestEnv.h"

namespace fs = std::filesystem;

namespace {

const std::string kLatin1 = "/tmp/caf\xE9.wav";  // a name made under a Latin-1 locale

std::string Hex(const std::string& s) {
  std::string out;
  for (unsigned char c : s)
    out += (c >= 0x20 && c < 0x7F) ? std::string(1, char(c)) : "\\x" + QByteArray(1, char(c)).toHex().toStdString();
  return out;
}

}  // namespace

TEST(LocalPaths, EveryByteStringComesBackFromItsQString) {
  const std::string cases[] = {
      "/plain/kick.wav",
      "/tmp/caf\xC3\xA9.wav",        // valid UTF-8
      kLatin1,                       // a lone Latin-1 byte
      "/a\xE9\xE9\xFF\x80z",         // several in a row, and stray continuation bytes
      "/cut\xE2\x82",                // a sequence cut short at the end
      "/over\xC0\xAF",               // an overlong '/'
      "/sur\xED\xA0\x80",            // a surrogate written as UTF-8
      "/emoji\xF0\x9F\x8E\xB9.wav",  // four bytes
      "/esc\xED\xB2\x80",            // the UTF-8 form of U+DC80 is no escape either
  };
  for (const std::string& bytes : cases) {
    const QString s = velmo::PathString(bytes);
    EXPECT_EQ(velmo::PathBytes(s), bytes) << Hex(bytes);
  }
  // Valid UTF-8 reads as Qt reads it, and a string without escapes converts as Qt converts it.
  EXPECT_EQ(velmo::PathString("/tmp/caf\xC3\xA9.wav"), QString::fromUtf8("/tmp/caf\xC3\xA9.wav"));
  const QString pair = QString::fromUtf8("/x\xF0\x9F\x8E\xB9");
  EXPECT_EQ(velmo::PathBytes(pair), pair.toStdString());
}

TEST(LocalPaths, OnlyFileUrlsOfThisComputerNameLocalFiles) {
  const std::string host = QSysInfo::machineHostName().toStdString();
  struct Case {
    std::string url;
    std::string path;  // empty: not a file of this computer
  } cases[] = {
      {"file:///tmp/kick.wav", "/tmp/kick.wav"},
      {"file:///tmp/a%20b%25c.wav", "/tmp/a b%c.wav"},
      {"file:///tmp/caf%C3%A9.wav", "/tmp/caf\xC3\xA9.wav"},
      {"file:///tmp/caf%E9.wav", kLatin1},  // the byte itself, not a replacement character
      {"file://localhost/tmp/kick.wav", "/tmp/kick.wav"},
      {"file://LOCALHOST/tmp/kick.wav", "/tmp/kick.wav"},
      {"file://" + host + "/tmp/kick.wav", "/tmp/kick.wav"},
      {"FILE:///tmp/kick.wav", "/tmp/kick.wav"},
      {"file://elsewhere.invalid/tmp/kick.wav", ""},
      {"file:///tmp/a%00b.wav", ""},  // a zero byte would name /tmp/a
      {"file:kick.wav", ""},
      {"http://example.invalid/kick.wav", ""},
      {"https://example.invalid/kick.wav", ""},
      {"smb://server/share/kick.wav", ""},
      {"sftp://user@server/home/kick.wav", ""},
      {"trash:///kick.wav", ""},
      {"recent:///0123456789abcdef", ""},
      {"/tmp/kick.wav", ""},
  };
  for (const Case& c : cases)
    EXPECT_EQ(velmo::LocalPathOfUrl(QUrl::fromEncoded(QByteArray::fromStdString(c.url))), c.path) << c.url;
}

TEST(LocalPaths, UriListsAsOtherProgramsWriteThem) {
  struct Case {
    const char* list;
    std::vector<std::string> local;
    QStringList notLocal;
  } cases[] = {
      {"file:///a/1.wav\r\nfile:///a/2.wav\r\n", {"/a/1.wav", "/a/2.wav"}, {}},
      {"# dragged from a browser\r\n\r\nfile:///a/caf%E9.wav\r\n", {"/a/caf\xE9.wav"}, {}},
      {"file:///a/1.wav\nhttp://example.invalid/2.wav\nsmb://server/s/3.wav\ntrash:///4.wav\n",
       {"/a/1.wav"},
       {"http://example.invalid/2.wav", "smb://server/s/3.wav", "trash:///4.wav"}},
      {"", {}, {}},
      {"\r\n\r\n", {}, {}},
  };
  for (const Case& c : cases) {
    QMimeData mime;
    mime.setData("text/uri-list", c.list);
    const velmo::DroppedUrls urls = velmo::ReadDroppedUrls(&mime);
    EXPECT_EQ(urls.local, c.local) << c.list;
    EXPECT_EQ(urls.notLocal, c.notLocal) << c.list;
  }
  QMimeData text;
  text.setText("/a/1.wav");  // a path as text is not a list of files
  EXPECT_TRUE(velmo::ReadDroppedUrls(&text).local.empty());
  EXPECT_TRUE(velmo::ReadDroppedUrls(nullptr).local.empty());

  // Thousands of files keep their order.
  QByteArray many;
  for (int i = 0; i < 5000; ++i) many += "file:///m/" + QByteArray::number(i) + ".wav\r\n";
  QMimeData big;
  big.setData("text/uri-list", many);
  const velmo::DroppedUrls urls = velmo::ReadDroppedUrls(&big);
  ASSERT_EQ(urls.local.size(), 5000u);
  EXPECT_EQ(urls.local[4999], "/m/4999.wav");
}

// A file dialog shows a name that is not UTF-8 with replacement characters: the chosen file is
// the one on disk.
TEST(LocalPaths, AChosenNameWithReplacementCharactersFindsItsFile) {
  const std::string dir = velmo::test::MakeTempDir("chosen");
  velmo::test::WriteFile(dir + "/caf\xE9.wav", "x");
  velmo::test::WriteFile(dir + "/plain.wav", "x");
  const QString shown = QString::fromStdString(dir) + QString::fromUtf8("/caf\xEF\xBF\xBD.wav");
  EXPECT_EQ(velmo::ChosenFileOnDisk(shown), dir + "/caf\xE9.wav");
  EXPECT_EQ(velmo::ChosenFileOnDisk(QString::fromStdString(dir + "/plain.wav")), dir + "/plain.wav");
  // A name no entry shows so, or two entries show alike, stays as it is (its load then fails
  // with the reason).
  const QString missing = QString::fromStdString(dir) + QString::fromUtf8("/x\xEF\xBF\xBD.wav");
  EXPECT_EQ(velmo::ChosenFileOnDisk(missing), missing.toStdString());
  velmo::test::WriteFile(dir + "/caf\xE8.wav", "x");
  EXPECT_EQ(velmo::ChosenFileOnDisk(shown), shown.toStdString());
  fs::remove_all(dir);
}
