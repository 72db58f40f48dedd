// Theme packs are files anyone can drop into a theme folder: a damaged resource file is
// refused with one warning naming it, the built-in pictures keep working, and an accepted
// pack is read apart from the built-in pictures and from every other pack.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QLocale>
#include <QtGlobal>
#include <filesystem>
#include <functional>
#include <map>
#include <vector>

#include "MemoryModule.h"
#include "platform/ResourceModule.h"
#include "TestEnv.h"

namespace {

// Reads four bytes at `at`, most significant first, as the numbers of a resource file are stored.
// Going through uchar keeps a byte of 0x80 or more from being sign-extended into the higher ones.
// There is no bounds check, so `at` + 4 must not pass the end.
uint32_t Get32(const QByteArray& b, qsizetype at) {
  const auto* p = reinterpret_cast<const uchar*>(b.constData()) + at;
  return static_cast<uint32_t>(p[0]) << 24 | static_cast<uint32_t>(p[1]) << 16 | static_cast<uint32_t>(p[2]) << 8 |
         p[3];
}
// Overwrites four bytes in place with the high byte first: the shifts run 24, 16, 8, 0, so 0x0102
// is stored as 00 00 01 02. The length of `b` does not change, which lets a damage case alter one
// field and leave the rest where it was.
void Set32(QByteArray& b, qsizetype at, uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + i] = static_cast<char>(v >> (24 - 8 * i));
}
void Set16(QByteArray& b, qsizetype at, uint16_t v) {
  b[at] = static_cast<char>(v >> 8);
  b[at + 1] = static_cast<char>(v);
}
// Grows the array first and then fills the new bytes through Set32, so both share one byte order;
// b.size() - 4 is taken after the append and is therefore the old end.
void Add32(QByteArray& b, uint32_t v) {
  b.append(4, '\0');
  Set32(b, b.size() - 4, v);
}
void Add16(QByteArray& b, uint16_t v) {
  b.append(2, '\0');
  Set16(b, b.size() - 2, v);
}

// The hash a resource file stores beside a name. Each step shifts by four bits, adds the UTF-16
// unit and folds the top four bits back in at bits 5 to 8. "ab" gives 0x61, then 0x610 + 0x62 =
// 0x672. It must agree with what the reader computes: a wrong hash is one of the damage cases
// below.
uint32_t Hash(const QString& name) {
  uint32_t h = 0;
  for (QChar c : name) {
    h = (h << 4) + c.unicode();
    h ^= (h & 0xf0000000u) >> 23;
    // Clearing the top four bits keeps the value within 28 bits, so the next shift by four loses
    // nothing.
    h &= 0x0fffffffu;
  }
  return h;
}

// Encodes the picture in memory; the buffer has to be open for writing before save() can put the
// PNG bytes into `out`.
QByteArray Png(int w, int h, QColor colour) {
  QImage img(w, h, QImage::Format_RGB32);
  img.fill(colour);
  QByteArray out;
  QBuffer buf(&out);
  buf.open(QIODevice::WriteOnly);
  img.save(&buf, "PNG");
  return out;
}

// A version-2 resource file holding `files` (path -> bytes): header, data, names, tree; the
// tree breadth first from the root, each folder's children in path order. `packed`: every file
// stored zlib-packed, as the resource compiler packs one.
QByteArray BuildPack(const std::map<QString, QByteArray>& files, bool packed = false) {
  // The tree while it is being built. Children are held as indices into `nodes`, not as pointers,
  // because push_back may move the nodes.
  struct Node {
    QString name;
    bool folder = true;
    QByteArray bytes;
    std::vector<size_t> kids;
  };
  // Node 0 is the root: a folder with an empty name.
  std::vector<Node> nodes(1);
  for (const auto& [path, bytes] : files) {
    size_t at = 0;
    const QStringList parts = path.split('/');
    for (int i = 0; i < parts.size(); ++i) {
      // 0 can stand for "not found" because the root is never anybody's child.
      size_t found = 0;
      for (size_t k : nodes[at].kids)
        if (nodes[k].name == parts[i]) found = k;
      if (!found) {
        found = nodes.size();
        // The index goes into the parent's list before the push_back below, while nodes.size() is
        // still the index the new node will get. Only the last part of a path becomes a file; the
        // parts before it become folders, made once and found again by later paths.
        nodes[at].kids.push_back(found);
        const bool folder = i + 1 < parts.size();
        nodes.push_back({parts[i], folder, folder ? QByteArray() : packed ? qCompress(bytes) : bytes, {}});
      }
      at = found;
    }
  }
  // Breadth-first order.
  std::vector<size_t> order = {0};
  // The list grows while it is walked, hence the index instead of an iterator. Appending a
  // folder's children together makes them neighbours, which the tree needs since a folder stores
  // only a count and its first child. For GoodPack the nodes are created as root, bitmap,
  // 13005.png, strings.txt, and come out as root, bitmap, strings.txt, 13005.png.
  for (size_t i = 0; i < order.size(); ++i)
    order.insert(order.end(), nodes[order[i]].kids.begin(), nodes[order[i]].kids.end());
  // Turns a node's index in `nodes` into its place in the written tree; the two differ as soon as
  // a folder's contents were created before its next sibling.
  std::map<size_t, uint32_t> position;
  for (size_t i = 0; i < order.size(); ++i) position[order[i]] = static_cast<uint32_t>(i);
  QByteArray data, names, tree;
  for (size_t i : order) {
    const Node& n = nodes[i];
    // The offset is taken before the name is appended, so it points at the start of the name's
    // record: two bytes of length, four of hash, then two for each UTF-16 unit. The first
    // character is thus 6 bytes in, where the damage cases look for it.
    Add32(tree, static_cast<uint32_t>(names.size()));
    Add16(names, static_cast<uint16_t>(n.name.size()));
    Add32(names, Hash(n.name));
    for (QChar c : n.name) Add16(names, c.unicode());
    // Flags: 2 marks a folder, 1 a zlib-packed file, 0 a file stored as it is. They sit 4 bytes
    // into the entry, after the name offset.
    Add16(tree, n.folder ? 2 : packed ? 1 : 0);
    if (n.folder) {
      Add32(tree, static_cast<uint32_t>(n.kids.size()));
      // The number of the first child in the tree, not a byte offset; the others follow it
      // directly. An empty folder, which only the root of an empty pack can be, writes 0.
      Add32(tree, n.kids.empty() ? 0 : position[n.kids[0]]);
    } else {
      Add16(tree, 0);  // any territory
      Add16(tree, 1);  // the C language: no locale of its own
      // Points at the length written just below, not at the bytes themselves. The length counts
      // the stored bytes, so for a packed file it covers the packed form including the unpacked
      // size that qCompress puts in front.
      Add32(tree, static_cast<uint32_t>(data.size()));
      Add32(data, static_cast<uint32_t>(n.bytes.size()));
      data += n.bytes;
    }
    // Eight bytes of modification time complete the entry: 4 for the name, 2 for flags, 8 for the
    // children or the locale and data, and 8 here make the 22 that NodeAt steps by.
    Add32(tree, 0);
    Add32(tree, 0);  // modified
  }
  QByteArray out("qres");
  Add32(out, 2);
  // The header names the tree, data and names offsets in that order, while the file holds data,
  // names, tree. With 100 bytes of data and 50 of names, the tree starts at 170, the data at 20
  // and the names at 120.
  Add32(out, static_cast<uint32_t>(20 + data.size() + names.size()));
  Add32(out, 20);
  Add32(out, static_cast<uint32_t>(20 + data.size()));
  return out + data + names + tree;
}

// The small pack the damage is done to: root {bitmap/, strings.txt}, bitmap/{13005.png}.
// Nodes: 0 root, 1 "bitmap", 2 "strings.txt", 3 "13005.png".
QByteArray GoodPack() {
  return BuildPack({{"bitmap/13005.png", Png(5, 4, Qt::blue)}, {"strings.txt", "13601=IDC(001002003)\n"}});
}
// These read the offsets from the header at the time of the call, so a damage case that changes a
// header field must work out its positions first.
qsizetype Tree(const QByteArray& b) { return Get32(b, 8); }
qsizetype Data(const QByteArray& b) { return Get32(b, 12); }
qsizetype Names(const QByteArray& b) { return Get32(b, 16); }
qsizetype NodeAt(const QByteArray& b, int index) { return Tree(b) + 22 * index; }

// Collects the warnings written while it lives.
class WarningCatcher {
 public:
  // Clears the lines left by an earlier catcher, then takes over the message handler. Since the
  // list is shared, a second catcher made while one is alive would empty the first one's lines.
  WarningCatcher() {
    sLines.clear();
    mPrevious = qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& text) {
      if (type == QtWarningMsg) sLines.push_back(text.toStdString());
    });
  }
  // Puts back the handler found at construction, so catchers must end in the reverse order of
  // their making.
  ~WarningCatcher() { qInstallMessageHandler(mPrevious); }
  // Static because Qt takes a plain function pointer as handler: the lambda cannot capture the
  // object.
  static std::vector<std::string> sLines;

 private:
  QtMessageHandler mPrevious;
};
std::vector<std::string> WarningCatcher::sLines;

// Returns the path so that a call can stand directly as the argument of OpenThemeModule. The bytes
// may contain zeros, which toStdString keeps because it copies by length.
std::string WritePack(const std::string& dir, const std::string& name, const QByteArray& bytes) {
  const std::string path = dir + "/" + name;
  velmo::test::WriteFile(path, bytes.toStdString());
  return path;
}

TEST(ThemePackFiles, AGoodPackOpensWithItsPicturesAndStrings) {
  const std::string dir = velmo::test::MakeTempDir("packs");
  WarningCatcher warnings;
  // The built-in module is passed as the fallback: picture 276 is not in the pack and must come
  // from there, while 13005 and string 13601 are the pack's own.
  auto pack = velmo::OpenThemeModule(WritePack(dir, "Good.rcc", GoodPack()), velmo::BuiltinModule("NVComCtrls"));
  ASSERT_TRUE(pack);
  EXPECT_EQ(pack->Name(), "Good");
  EXPECT_EQ(pack->Image(13005).size(), QSize(5, 4));
  EXPECT_EQ(pack->Image(13005).pixelColor(0, 0), QColor(Qt::blue));
  EXPECT_EQ(pack->String(13601), "IDC(001002003)");
  EXPECT_EQ(pack->Image(276).size(), QSize(64, 16)) << "what the pack lacks comes from the built-in module";
  EXPECT_TRUE(warnings.sLines.empty());
}

TEST(ThemePackFiles, PacksOfTheResourceCompilerOpenPackedOrNot) {
  for (const char* name : {"plain.rcc", "zlib.rcc", "zstd.rcc"}) {
    WarningCatcher warnings;
    // No fallback is given, so whatever is found below was read from the file itself. These files
    // also check the reader against packs that BuildPack did not write.
    auto pack = velmo::OpenThemeModule(std::string(VELMO_THEME_SEEDS) + "/" + name, nullptr);
    ASSERT_TRUE(pack) << name;
    EXPECT_EQ(pack->Image(13005).size(), QSize(5, 4)) << name;
    EXPECT_EQ(pack->String(13601), "IDC(001002003)") << name;
    EXPECT_TRUE(pack->FindCursor(2000).has_value()) << name;
    EXPECT_EQ(pack->IconImage(11011, 16).size(), QSize(16, 16)) << name;
    EXPECT_TRUE(warnings.sLines.empty()) << name;
  }
}

TEST(ThemePackFiles, DamagedPacksAreRefusedWithOneWarningAndTheBuiltinPicturesStay) {
  struct Case {
    const char* what;
    std::function<void(QByteArray&)> damage;
  };
  // Positions within a 22-byte entry: name offset at 0, flags at 4, then for a folder the child
  // count at 6 and first child at 10, for a file the language at 8 and data offset at 10. Setting
  // the first child of "bitmap" (node 1) to 0 makes it hold the root, 1 itself, and 2 the
  // "strings.txt" the root already holds. The tree is last in the file, so cutting one byte cuts
  // its last entry.
  const std::vector<Case> cases = {
      {"the 20-byte header with zero offsets",
       [](QByteArray& b) { b = QByteArray("qres") + QByteArray("\0\0\0\2", 4) + QByteArray(12, '\0'); }},
      {"zero offsets in a whole pack", [](QByteArray& b) { Set32(b, 8, 0), Set32(b, 12, 0), Set32(b, 16, 0); }},
      {"tree offset past the end", [](QByteArray& b) { Set32(b, 8, static_cast<uint32_t>(b.size() + 64)); }},
      {"names offset at the end", [](QByteArray& b) { Set32(b, 16, static_cast<uint32_t>(b.size())); }},
      {"data offset of an entry past the end", [](QByteArray& b) { Set32(b, NodeAt(b, 3) + 10, 0x7ffffff0); }},
      {"data length past the end", [](QByteArray& b) { Set32(b, Data(b) + Get32(b, NodeAt(b, 3) + 10), 0xfffffff0); }},
      {"name offset past the end", [](QByteArray& b) { Set32(b, NodeAt(b, 3), 0xffffff00); }},
      {"name length past the end", [](QByteArray& b) { Set16(b, Names(b) + Get32(b, NodeAt(b, 3)), 0xffff); }},
      {"a child count that points everywhere", [](QByteArray& b) { Set32(b, NodeAt(b, 0) + 6, 0xffffffff); }},
      {"a first child far past the tree", [](QByteArray& b) { Set32(b, NodeAt(b, 1) + 10, 0x7fffffff); }},
      {"a folder that holds the root (a loop)", [](QByteArray& b) { Set32(b, NodeAt(b, 1) + 10, 0); }},
      {"a folder that holds itself", [](QByteArray& b) { Set32(b, NodeAt(b, 1) + 10, 1); }},
      {"two folders sharing an entry", [](QByteArray& b) { Set32(b, NodeAt(b, 1) + 10, 2); }},
      {"the root is no folder", [](QByteArray& b) { Set16(b, NodeAt(b, 0) + 4, 0); }},
      {"an entry packed to four gigabytes", [](QByteArray& b) { Set16(b, NodeAt(b, 3) + 4, 1); }},
      {"an entry packed with no size", [](QByteArray& b) { Set16(b, NodeAt(b, 3) + 4, 4); }},
      {"an entry with unknown flags", [](QByteArray& b) { Set16(b, NodeAt(b, 3) + 4, 0x10); }},
      {"a name with a slash", [](QByteArray& b) { Set16(b, Names(b) + Get32(b, NodeAt(b, 1)) + 6, '/'); }},
      {"a name whose hash is wrong", [](QByteArray& b) { b[Names(b) + Get32(b, NodeAt(b, 3)) + 5] ^= 1; }},
      {"an unknown version", [](QByteArray& b) { Set32(b, 4, 7); }},
      {"foreign bytes", [](QByteArray& b) { b = "not a resource file at all"; }},
      {"truncated in the magic", [](QByteArray& b) { b.truncate(3); }},
      {"truncated in the header", [](QByteArray& b) { b.truncate(19); }},
      {"truncated after the header", [](QByteArray& b) { b.truncate(20); }},
      {"truncated in the data", [](QByteArray& b) { b.truncate(Data(b) + 30); }},
      {"truncated in the names", [](QByteArray& b) { b.truncate(Names(b) + 9); }},
      {"truncated in the tree", [](QByteArray& b) { b.truncate(NodeAt(b, 2) + 5); }},
      {"truncated by one byte", [](QByteArray& b) { b.chop(1); }},
  };
  const std::string dir = velmo::test::MakeTempDir("damaged");
  velmo::ResourceModule* builtin = velmo::BuiltinModule("NVComCtrls");
  int n = 0;
  for (const Case& c : cases) {
    // A fresh pack for each case, so that damage does not add up.
    QByteArray bytes = GoodPack();
    c.damage(bytes);
    // The warning comes once for a path, so each case needs a file name of its own; with a shared
    // one, a later case could find its warning already spent.
    const std::string path = WritePack(dir, "pack" + std::to_string(++n) + ".rcc", bytes);
    WarningCatcher warnings;
    EXPECT_FALSE(velmo::OpenThemeModule(path, builtin)) << c.what;
    EXPECT_FALSE(velmo::OpenThemeModule(path, builtin)) << c.what;
    // An ASSERT, because the lines below index the first warning.
    ASSERT_EQ(warnings.sLines.size(), 1u) << c.what << ": one warning, however often the pack is asked for";
    EXPECT_NE(warnings.sLines[0].find(path), std::string::npos) << c.what << ": " << warnings.sLines[0];
    EXPECT_NE(warnings.sLines[0].find("damaged"), std::string::npos) << warnings.sLines[0];
    // Every lookup goes on to work.
    EXPECT_EQ(builtin->Image(276).size(), QSize(64, 16)) << c.what;
    EXPECT_FALSE(velmo::BuiltinModule("Velmo")->Image(206).isNull()) << c.what;
  }
}

TEST(ThemePackFiles, AFolderPackReadsOnlyRegularFiles) {
  // A pipe would block the start for ever, an endless device would fill the memory.
  const std::string dir = velmo::test::MakeTempDir("folder");
  std::filesystem::create_directories(dir + "/bitmap");
  ASSERT_EQ(::mkfifo((dir + "/bitmap/5.png").c_str(), 0600), 0);
  // The link has an ordinary name; only its target shows that it is no regular file.
  std::filesystem::create_symlink("/dev/zero", dir + "/strings.txt");
  std::filesystem::create_symlink("/dev/zero", dir + "/bitmap/6.png");
  auto pack = velmo::OpenThemeModule(dir, velmo::BuiltinModule("NVComCtrls"));
  // Unlike a damaged resource file, such a folder still opens: the entries that are not regular
  // files just count as absent, and picture 276 comes from the built-in module.
  ASSERT_TRUE(pack);
  EXPECT_TRUE(pack->Image(5).isNull());
  EXPECT_TRUE(pack->Image(6).isNull());
  EXPECT_EQ(pack->String(13601), "");
  EXPECT_EQ(pack->Image(276).size(), QSize(64, 16));
}

TEST(ThemePackFiles, AFolderPackReadsItsPicturesWhateverTheirFormat) {
  // Pictures are read as PNG first; one in another format under a .png name still opens, and a
  // cursor keeps the hot spot written into its file.
  const std::string dir = velmo::test::MakeTempDir("formats");
  std::filesystem::create_directories(dir + "/bitmap");
  std::filesystem::create_directories(dir + "/cursor");
  QImage green(7, 5, QImage::Format_RGB32);
  green.fill(Qt::green);
  ASSERT_TRUE(green.save(QString::fromStdString(dir + "/bitmap/1.png"), "PNG"));
  // The format argument overrides the extension, so this file holds BMP bytes under a .png name.
  ASSERT_TRUE(green.save(QString::fromStdString(dir + "/bitmap/2.png"), "BMP"));
  QImage cursor(16, 16, QImage::Format_ARGB32);
  cursor.fill(Qt::black);
  // QImage writes these as text entries of the PNG. The two numbers differ, so swapped axes would
  // show in the hot spot below.
  cursor.setText("HotX", "3");
  cursor.setText("HotY", "11");
  ASSERT_TRUE(cursor.save(QString::fromStdString(dir + "/cursor/9.png"), "PNG"));
  auto pack = velmo::OpenThemeModule(dir, nullptr);
  ASSERT_TRUE(pack);
  for (int id : {1, 2}) {
    const QImage img = pack->Image(id);
    EXPECT_EQ(img.size(), QSize(7, 5)) << id;
    EXPECT_EQ(img.pixelColor(3, 2), QColor(Qt::green)) << id;
  }
  const auto hot = pack->FindCursor(9);
  ASSERT_TRUE(hot);
  EXPECT_EQ(hot->hotSpot(), QPoint(3, 11));
}

// A pack picture with more than four times the pixels of the built-in picture it stands over
// refuses the whole pack, as a folder or as a file with its pictures stored as they are or
// packed, with one warning that says which picture; up to four times, or a picture the built-in
// theme lacks, is taken. A picture in another format under a .png name counts by its own size.
TEST(ThemePackFiles, APackWithAPictureMuchLargerThanTheBuiltinOneIsRefused) {
  velmo::test::MemoryModule builtin;
  builtin.images[13005] = QImage(10, 10, QImage::Format_RGB32);
  const std::string why =
      "its picture 13005 is 21 x 20 pixels, more than 4 times the 10 x 10 of the built-in picture it stands over";
  struct Case {
    int id, w, h;
    std::string refused;  // empty: the pack opens
    const char* format = "PNG";
  };
  // The limit is on the area, not the sides: the built-in picture has 100 pixels, so 20 x 20 and 1
  // x 400 (400 each) pass and 21 x 20 (420) does not. 424242 is not in the built-in module, so 900
  // x 900 has nothing to be measured against.
  const std::vector<Case> cases = {{13005, 10, 10, ""},       {13005, 20, 20, ""},    {13005, 21, 20, why},
                                   {13005, 1, 400, ""},       {424242, 900, 900, ""}, {13005, 21, 20, why, "BMP"},
                                   {13005, 20, 20, "", "BMP"}};
  const std::string dir = velmo::test::MakeTempDir("oversize");
  int n = 0;
  for (const Case& c : cases) {
    QImage picture(c.w, c.h, QImage::Format_RGB32);
    picture.fill(Qt::red);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    ASSERT_TRUE(buffer.open(QIODevice::WriteOnly));
    ASSERT_TRUE(picture.save(&buffer, c.format));
    const std::string name = "pack" + std::to_string(++n);
    const std::string folder = dir + "/" + name + "-folder";
    std::filesystem::create_directories(folder + "/bitmap");
    velmo::test::WriteFile(folder + "/bitmap/" + std::to_string(c.id) + ".png", bytes.toStdString());
    const std::map<QString, QByteArray> files = {{"bitmap/" + QString::number(c.id) + ".png", bytes}};
    for (const std::string& path : {WritePack(dir, name + ".rcc", BuildPack(files)),
                                    WritePack(dir, name + "-packed.rcc", BuildPack(files, true)), folder}) {
      SCOPED_TRACE(path);
      WarningCatcher warnings;
      std::string refused;
      // Asked twice: a refused pack must be refused again but warn only once, and `refused` must
      // hold the reason, or stay empty for a pack that opens.
      for (int ask = 0; ask < 2; ++ask) {
        auto pack = velmo::OpenThemeModule(path, &builtin, &refused);
        EXPECT_EQ(pack == nullptr, !c.refused.empty());
        if (pack) EXPECT_EQ(pack->ImageSize(c.id), QSize(c.w, c.h));
      }
      EXPECT_EQ(refused, c.refused);
      EXPECT_EQ(warnings.sLines.size(), c.refused.empty() ? 0u : 1u);
    }
  }
}

// A picture of a language of its own is weighed only where the locale shows it.
TEST(ThemePackFiles, APictureOfAnotherLanguageCountsOnlyInItsLocale) {
  velmo::test::MemoryModule builtin;
  builtin.images[13005] = QImage(10, 10, QImage::Format_RGB32);
  QByteArray bytes = BuildPack({{"bitmap/13005.png", Png(30, 30, Qt::red)}});
  // Node 2 is the picture (0 the root, 1 "bitmap"), and byte 8 of its entry is the language, after
  // name offset, flags and territory. At 30 x 30 it has 900 pixels against the 400 allowed, so it
  // refuses the pack wherever it is weighed.
  Set16(bytes, NodeAt(bytes, 2) + 8, QLocale::German);
  const std::string dir = velmo::test::MakeTempDir("language");
  // A default-constructed QLocale takes the current default, which is put back at the end so that
  // later tests run in the locale they expect.
  const QLocale before;
  for (QLocale::Language language : {QLocale::C, QLocale::German}) {
    // Set before the pack is opened, since the verdict depends on the locale in force at that
    // moment.
    QLocale::setDefault(QLocale(language));
    const std::string path = WritePack(dir, "German" + std::to_string(language) + ".rcc", bytes);
    auto pack = velmo::OpenThemeModule(path, &builtin);
    EXPECT_EQ(pack == nullptr, language == QLocale::German) << QLocale::languageToString(language).toStdString();
  }
  QLocale::setDefault(before);
}

// The entries of a pack may all point at one block of its data: the copy that is registered
// holds that block once, not once for each entry, and every entry reads it.
TEST(ThemePackFiles, EntriesSharingOneBlockAreHeldOnce) {
  QImage noise(300, 300, QImage::Format_RGB32);
  for (int y = 0; y < noise.height(); ++y)
    for (int x = 0; x < noise.width(); ++x)
      noise.setPixel(x, y, static_cast<QRgb>((x * 7919u + y * 104729u) * 2654435761u));
  QByteArray picture;
  QBuffer buffer(&picture);
  ASSERT_TRUE(buffer.open(QIODevice::WriteOnly));
  ASSERT_TRUE(noise.save(&buffer, "PNG"));
  constexpr int kEntries = 300;
  std::map<QString, QByteArray> files = {{"bitmap/0.png", picture}};
  // One-byte placeholders give each entry a block of its own at first. "x" is no picture, so a
  // later read of entry 1 or 299 succeeds only through the shared block.
  for (int id = 1; id < kEntries; ++id) files["bitmap/" + QString::number(id) + ".png"] = "x";
  QByteArray bytes = BuildPack(files);
  // Nodes 2 on are the pictures; point them all at the first one's block.
  const uint32_t shared = Get32(bytes, NodeAt(bytes, 2) + 10);
  // "0.png" sorts before the other names, so node 2 is the real picture and nodes 2 to 301 end up
  // with its data offset.
  for (int k = 2; k < 2 + kEntries; ++k) Set32(bytes, NodeAt(bytes, k) + 10, shared);
  std::string why;
  const QByteArray rebuilt = velmo::RebuildThemePack(bytes, "top", &why);
  ASSERT_FALSE(rebuilt.isEmpty()) << why;
  // The input already holds the picture once, so a copy that keeps it once stays near that size;
  // one block for each entry would come to about 300 times the picture.
  EXPECT_LT(rebuilt.size(), 2 * bytes.size())
      << "a " << picture.size() << "-byte block held for each of " << kEntries << " entries";
  auto pack = velmo::OpenThemeModule(WritePack(velmo::test::MakeTempDir("shared"), "Shared.rcc", bytes), nullptr);
  ASSERT_TRUE(pack);
  for (int id : {0, 1, kEntries - 1}) EXPECT_EQ(pack->Image(id).pixel(5, 7), noise.pixel(5, 7)) << id;
}

TEST(ThemePackFiles, APackReachesNeitherTheBuiltinPicturesNorAnotherPack) {
  const std::string dir = velmo::test::MakeTempDir("apart");
  // A pack that names built-in paths, one the library has and one it lacks.
  auto intruder =
      velmo::OpenThemeModule(WritePack(dir, "Intruder.rcc",
                                       BuildPack({{"velmo/NVComCtrls/bitmap/276.png", Png(3, 3, Qt::red)},
                                                  {"velmo/NVComCtrls/bitmap/987654.png", Png(3, 3, Qt::red)},
                                                  {"bitmap/1.png", Png(2, 2, Qt::red)}})),
                             nullptr);
  // The foreign paths do not get the pack refused. Its own picture 1 works, and the built-in
  // module must show neither the 3 x 3 picture over 276 nor the added 987654.
  ASSERT_TRUE(intruder);
  EXPECT_EQ(intruder->Image(1).size(), QSize(2, 2));
  EXPECT_EQ(velmo::BuiltinModule("NVComCtrls")->Image(276).size(), QSize(64, 16));
  EXPECT_TRUE(velmo::BuiltinModule("NVComCtrls")->Image(987654).isNull());
  EXPECT_FALSE(QFile::exists(":/velmo/NVComCtrls/bitmap/987654.png"));

  // A pack that names the folder another pack is read from.
  auto first = velmo::OpenThemeModule(WritePack(dir, "First.rcc", GoodPack()), nullptr);
  ASSERT_TRUE(first);
  // Root() is needed to learn the folder the first pack is read from, so that the second can be
  // built to name exactly that folder.
  auto* file = dynamic_cast<velmo::FileResourceModule*>(first.get());
  ASSERT_TRUE(file);
  const QString top = QString::fromStdString(file->Root()).mid(2);  // after ":/"
  ASSERT_FALSE(top.isEmpty());
  auto second = velmo::OpenThemeModule(WritePack(dir, "Second.rcc",
                                                 BuildPack({{top + "/bitmap/77.png", Png(3, 3, Qt::red)},
                                                            {top + "/bitmap/13005.png", Png(9, 9, Qt::red)}})),
                                       nullptr);
  ASSERT_TRUE(second);
  // The first pack has no fallback, so a picture 77 here could only have come from the second one;
  // likewise 13005 would turn 9 x 9 if the packs were mixed.
  EXPECT_TRUE(first->Image(77).isNull());
  EXPECT_EQ(first->Image(13005).size(), QSize(5, 4));
  // Closing one pack leaves the other readable.
  second.reset();
  intruder.reset();
  EXPECT_EQ(first->Image(13005).size(), QSize(5, 4));
}

}  // namespace
