#include "platform/ResourceModule.h"

#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QPixmap>
#include <QResource>
#include <algorithm>
#include <atomic>
#include <charconv>
#include <cstring>
#include <limits>
#include <set>
#include <tuple>
#include <vector>

namespace velmo {

namespace {
ResourceModule* gCurrent = nullptr;
std::atomic<uint64_t> gSerial{1};
std::atomic<uint64_t> gDecoded{0};
std::atomic<void (*)(uint64_t)> gGoneListener{nullptr};
thread_local const std::atomic<bool>* tDecodeStop = nullptr;

// Theme files larger than this are refused: no theme comes near it, and it keeps a damaged or
// foreign file from being read whole.
constexpr qint64 kMaxThemeFileSize = 256ll * 1024 * 1024;
// No single picture or strings table of a theme comes near this, packed or unpacked.
constexpr qint64 kMaxEntrySize = 64ll * 1024 * 1024;
// Far more entries than any theme has; bounds the work a hostile pack can ask for.
constexpr size_t kMaxPackNodes = 200000;
constexpr qint64 kMaxStringsFile = 1024 * 1024;

QString Q(const std::string& s) { return QString::fromStdString(s); }

// A picture file read for the decoder a block at a time, as it asks, and no more once the
// thread's decoding is told to stop: the decoder then fails at its next read, a block later.
class StoppableFile : public QIODevice {
 public:
  StoppableFile(const QString& path, const std::atomic<bool>* stop) : mFile(path), mStop(stop) {}
  bool Open() {
    return mFile.open(QIODevice::ReadOnly | QIODevice::Unbuffered) &&
           QIODevice::open(QIODevice::ReadOnly | QIODevice::Unbuffered);
  }
  qint64 size() const override { return mFile.size(); }
  bool seek(qint64 pos) override { return QIODevice::seek(pos) && mFile.seek(pos); }

 protected:
  qint64 readData(char* data, qint64 max) override {
    if (mStop->load(std::memory_order_relaxed)) return -1;
    return mFile.read(data, max);
  }
  qint64 writeData(const char*, qint64) override { return -1; }

 private:
  QFile mFile;
  const std::atomic<bool>* mStop;
};

// Only a regular file of sane size is read: in a folder theme a picture may be a link to a
// device or a pipe, which would block or never end.
QImage LoadPng(const QString& path) {
  const QFileInfo info(path);
  if (!info.isFile() || info.size() > kMaxEntrySize) return QImage();
  // Read as PNG first: guessing the format makes Qt load every image-format plug-in, a cost
  // start-up would pay for the first picture. A file that is not a PNG after all is still read
  // by whatever handler recognises it.
  if (const std::atomic<bool>* stop = tDecodeStop) {
    if (stop->load()) return QImage();
    StoppableFile file(path, stop);
    if (!file.Open()) return QImage();
    QImageReader png(&file, "png");
    png.setAutoDetectImageFormat(false);
    QImage image = png.read();
    return image.isNull() && !stop->load() ? QImage(path) : image;
  }
  QImageReader png(path, "png");
  png.setAutoDetectImageFormat(false);
  QImage image = png.read();
  return image.isNull() ? QImage(path) : image;
}

// The size a PNG's header gives its picture: the signature, then the header chunk first (its
// length, "IHDR", width and height). Nothing when the bytes do not start so (another format, or
// too few bytes); an empty size when the header gives sizes no decoder accepts.
std::optional<QSize> PngHeaderSize(const uchar* bytes, qint64 size) {
  static const char kSignature[] = "\x89PNG\r\n\x1a\n";
  if (!bytes || size < 24 || std::memcmp(bytes, kSignature, 8) != 0 || std::memcmp(bytes + 12, "IHDR", 4) != 0)
    return std::nullopt;
  auto be32 = [](const uchar* b) {
    return static_cast<uint32_t>(b[0]) << 24 | static_cast<uint32_t>(b[1]) << 16 | static_cast<uint32_t>(b[2]) << 8 |
           b[3];
  };
  const uint32_t w = be32(bytes + 16), h = be32(bytes + 20);
  if (w == 0 || h == 0 || w > 0x7FFFFFFFu || h > 0x7FFFFFFFu) return QSize();
  return QSize(static_cast<int>(w), static_cast<int>(h));
}

// The size a picture file gives its picture: a PNG's from its header, without decoding it;
// another format's from its reader.
QSize PictureFileSize(const QString& path) {
  const QFileInfo info(path);
  if (!info.isFile() || info.size() > kMaxEntrySize) return QSize();
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return QSize();
  const QByteArray head = file.read(24);
  if (auto size = PngHeaderSize(reinterpret_cast<const uchar*>(head.constData()), head.size())) return *size;
  file.close();
  return QImageReader(path).size();
}

// The same for a picture of a resource root (":/..."), whose bytes lie in memory: a stored PNG's
// header is read in place, where going through a file of the resource system would cost more
// than the rest of opening a theme pack; a packed or other picture takes the file's way.
QSize ResourcePictureSize(const QString& path) {
  const QResource resource(path);
  if (!resource.isValid()) return QSize();
  // A folder has no bytes, and goes the file's way to its empty size.
  if (resource.compressionAlgorithm() == QResource::NoCompression) {
    if (resource.size() > kMaxEntrySize) return QSize();
    if (auto size = PngHeaderSize(resource.data(), resource.size())) return *size;
  }
  return PictureFileSize(path);
}

// The id whose picture a module reads from a file of this name ("<id>.png", the id in plain
// decimal as QString::number writes it); -1 for any other name.
int PictureIdOf(QStringView name) {
  if (!name.endsWith(u".png")) return -1;
  const QStringView digits = name.chopped(4);
  if (digits.isEmpty() || digits.size() > 10 || (digits.size() > 1 && digits[0] == u'0')) return -1;
  qint64 id = 0;
  for (QChar c : digits) {
    if (c < u'0' || c > u'9') return -1;
    id = id * 10 + (c.unicode() - u'0');
  }
  return id <= std::numeric_limits<int>::max() ? static_cast<int>(id) : -1;
}
}  // namespace

DecodeStopGuard::DecodeStopGuard(const std::atomic<bool>* stop) : mPrevious(tDecodeStop) { tDecodeStop = stop; }
DecodeStopGuard::~DecodeStopGuard() { tDecodeStop = mPrevious; }
bool DecodeStopGuard::Stopped() { return tDecodeStop && tDecodeStop->load(); }

ResourceModule::ResourceModule() : mSerial(gSerial++) {}

ResourceModule::~ResourceModule() {
  if (auto listener = gGoneListener.load()) listener(mSerial);
}

void ResourceModule::SetGoneListener(void (*listener)(uint64_t)) { gGoneListener = listener; }

QSize ResourceModule::ImageSize(int id) const { return Image(id).size(); }

QImage ResourceModule::CursorImage(int) const { return QImage(); }
QImage ResourceModule::IconImage(int, int) const { return QImage(); }
bool ResourceModule::HasString(int id) const { return !String(id).empty(); }

std::optional<QCursor> ResourceModule::FindCursor(int id) const {
  const QImage img = CursorImage(id);
  if (img.isNull()) return std::nullopt;
  bool okx = false, oky = false;
  int hx = img.text("HotX").toInt(&okx);
  int hy = img.text("HotY").toInt(&oky);
  if (!okx || hx < 0 || hx >= img.width()) hx = -1;
  if (!oky || hy < 0 || hy >= img.height()) hy = -1;
  return QCursor(QPixmap::fromImage(img), hx, hy);
}

QCursor ResourceModule::Cursor(int id) const {
  if (auto c = FindCursor(id)) return *c;
  return QCursor(Qt::ArrowCursor);
}

QIcon ResourceModule::Icon(int id) const {
  QIcon icon;
  for (int size : {16, 32}) {
    const QImage img = IconImage(id, size);
    if (!img.isNull()) icon.addPixmap(QPixmap::fromImage(img));
  }
  return icon;
}

std::map<int, std::string> ParseStringTable(const std::string& text) {
  std::map<int, std::string> out;
  size_t pos = 0;
  while (pos < text.size()) {
    size_t end = text.find('\n', pos);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(pos, end - pos);
    pos = end + 1;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty() || line[0] == '#') continue;
    const size_t eq = line.find('=');
    if (eq == std::string::npos || eq == 0 || eq > 10) continue;
    int id = 0;
    const auto [p, ec] = std::from_chars(line.data(), line.data() + eq, id);
    if (ec != std::errc() || p != line.data() + eq || id < 0) continue;
    out[id] = line.substr(eq + 1);
  }
  return out;
}

FileResourceModule::FileResourceModule(std::string name, std::string root, const ResourceModule* fallback)
    : mName(std::move(name)), mRoot(std::move(root)), mFallback(fallback) {}

QImage FileResourceModule::Image(int id) const {
  QImage img = LoadPng(Q(mRoot) + "/bitmap/" + QString::number(id) + ".png");
  if (!img.isNull()) ++gDecoded;
  if (img.isNull() && mFallback) return mFallback->Image(id);
  return img;
}

QSize FileResourceModule::ImageSize(int id) const {
  const QString path = Q(mRoot) + "/bitmap/" + QString::number(id) + ".png";
  const QSize size = mRoot.starts_with(":") ? ResourcePictureSize(path) : PictureFileSize(path);
  if (size.isEmpty() && mFallback) return mFallback->ImageSize(id);
  return size;
}

uint64_t FileResourceModule::PicturesDecoded() { return gDecoded.load(); }

std::vector<int> FileResourceModule::ImageIds() const {
  std::vector<int> ids;
  // Names are matched by hand: a name filter compiles a regular expression on every listing.
  QDirIterator it(Q(mRoot) + "/bitmap", QDir::Files);
  while (it.hasNext()) {
    it.next();
    if (const int id = PictureIdOf(it.fileName()); id >= 0) ids.push_back(id);
  }
  std::sort(ids.begin(), ids.end());
  ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
  return ids;
}

const std::map<int, std::string>& FileResourceModule::Strings() const {
  std::call_once(mStringsOnce, [this] {
    const QFileInfo info(Q(mRoot) + "/strings.txt");
    if (!info.isFile() || info.size() > kMaxStringsFile) return;  // no string table is that big
    QFile f(info.filePath());
    if (!f.open(QIODevice::ReadOnly)) return;
    mStrings = ParseStringTable(f.read(info.size()).toStdString());
  });
  return mStrings;
}

std::string FileResourceModule::String(int id) const {
  const auto& s = Strings();
  if (auto it = s.find(id); it != s.end()) return it->second;
  return mFallback ? mFallback->String(id) : std::string();
}

bool FileResourceModule::HasString(int id) const {
  if (Strings().count(id)) return true;
  return mFallback && mFallback->HasString(id);
}

QImage FileResourceModule::CursorImage(int id) const {
  QImage img = LoadPng(Q(mRoot) + "/cursor/" + QString::number(id) + ".png");
  if (img.isNull() && mFallback) return mFallback->CursorImage(id);
  return img;
}

QImage FileResourceModule::IconImage(int id, int size) const {
  QImage img = LoadPng(Q(mRoot) + "/icon/" + QString::number(id) + "-" + QString::number(size) + ".png");
  if (img.isNull() && mFallback) return mFallback->IconImage(id, size);
  return img;
}

ResourceModule* BuiltinModule(const std::string& name) {
  static std::mutex m;
  static std::map<std::string, std::unique_ptr<FileResourceModule>> modules;
  std::lock_guard lock(m);
  auto& slot = modules[name];
  if (!slot) slot = std::make_unique<FileResourceModule>(name, ":/velmo/" + name);
  return slot.get();
}

namespace {
// Layout of a Qt binary resource file. Header: "qres", version, then the offsets of the tree,
// the data and the names (big-endian 32-bit), and from version 3 the compression flags of the
// file. The tree is an array of nodes (14 bytes, 22 from version 2 with a 64-bit modification
// time); node 0 is the root folder. A folder node holds its child count and the index of its
// first child, the children being consecutive and sorted by name hash; a file node holds its
// territory, language and data offset. A name is a 16-bit length, a 32-bit hash and that many
// UTF-16 units; a data block is a 32-bit length and the bytes.
constexpr uint16_t kNodeZlib = 0x01;
constexpr uint16_t kNodeFolder = 0x02;
constexpr uint16_t kNodeZstd = 0x04;
constexpr size_t kMaxNameUnits = 1024;
// An entry of no locale of its own, which every locale finds.
constexpr uint16_t kAnyTerritory = 0;
constexpr uint16_t kLanguageC = 1;
// What a rebuilt pack's header and tree nodes take (version 3).
constexpr qint64 kRebuiltHeader = 24;
constexpr qint64 kRebuiltNode = 22;

uint16_t Be16(const uchar* p) { return static_cast<uint16_t>(p[0] << 8 | p[1]); }
uint32_t Be32(const uchar* p) {
  return static_cast<uint32_t>(p[0]) << 24 | static_cast<uint32_t>(p[1]) << 16 | static_cast<uint32_t>(p[2]) << 8 |
         p[3];
}
uint64_t Be64(const uchar* p) { return static_cast<uint64_t>(Be32(p)) << 32 | Be32(p + 4); }
// The hash the resource system looks names up by.
uint32_t NameHash(const std::u16string& name) {
  uint32_t h = 0;
  for (char16_t c : name) {
    h = (h << 4) + c;
    h ^= (h & 0xf0000000u) >> 23;
    h &= 0x0fffffffu;
  }
  return h;
}

struct PackNode {
  std::u16string name;
  uint32_t hash = 0;   // of the name, as checked against the file
  qint64 namePos = 0;  // the name in the file, length word first
  uint16_t flags = 0;
  uint16_t territory = 0;
  uint16_t language = 0;
  uint64_t modified = 0;
  qint64 dataPos = 0;    // the data block, length word included
  uint32_t dataLen = 0;  // the bytes after the length word
  size_t parent = 0;
  std::vector<size_t> children;
  bool Folder() const { return flags & kNodeFolder; }
};

class PackChecker {
 public:
  explicit PackChecker(const QByteArray& bytes)
      : PackChecker(reinterpret_cast<const uchar*>(bytes.constData()), bytes.size()) {}
  // The bytes need to stay only while Check runs.
  PackChecker(const uchar* data, qint64 size) : mData(data), mSize(size) {}

  // Reads and checks the whole tree into mNodes (breadth first, the root first).
  bool Check() {
    if (mSize < 20) return Fail("it is shorter than a resource-file header");
    if (mSize > kMaxThemeFileSize) return Fail("it is larger than any theme");
    if (std::memcmp(mData, "qres", 4) != 0) return Fail("it is not a resource file");
    mVersion = Be32(mData + 4);
    if (mVersion < 1 || mVersion > 3) return Fail("its format version " + std::to_string(mVersion) + " is unknown");
    const qint64 header = mVersion >= 3 ? 24 : 20;
    if (mSize < header) return Fail("it is shorter than its header");
    const uint32_t tree = Be32(mData + 8);
    const uint32_t data = Be32(mData + 12);
    const uint32_t names = Be32(mData + 16);
    if (mVersion >= 3 && (Be32(mData + 20) & ~uint32_t{kNodeZlib | kNodeZstd}))
      return Fail("its header has unknown flags");
    for (auto [what, offset] : {std::pair{"tree", tree}, std::pair{"data", data}, std::pair{"names", names}})
      if (offset < header || offset >= mSize)
        return Fail(std::string("its ") + what + " offset " + std::to_string(offset) + " lies outside the file");
    mTree = tree;
    mDataBase = data;
    mNames = names;
    mNodeSize = mVersion >= 2 ? 22 : 14;
    mTreeNodes = static_cast<uint64_t>(mSize - tree) / static_cast<uint64_t>(mNodeSize);
    if (mTreeNodes == 0) return Fail("its tree lies past the end of the file");

    std::vector<bool> seen(static_cast<size_t>(std::min<uint64_t>(mTreeNodes, kMaxPackNodes + 1)));
    mNodes.reserve(16);
    mNodes.push_back({});
    if (!ReadNode(0, true, mNodes[0])) return false;
    if (!mNodes[0].Folder()) return Fail("its root is not a folder");
    seen[0] = true;
    for (size_t q = 0; q < mNodes.size(); ++q) {
      if (!mNodes[q].Folder()) continue;
      const uint64_t pos = NodePos(mIndexOf[q]);
      const uint32_t count = Be32(mData + pos + 6);
      const uint32_t first = Be32(mData + pos + 10);
      if (count > mTreeNodes || first > mTreeNodes - count)
        return Fail("folder \"" + PathOf(q) + "\" lists " + std::to_string(count) + " entries from node " +
                    std::to_string(first) + ", past the end of the tree");
      if (mNodes.size() + count > kMaxPackNodes + 1) return Fail("it has more entries than any theme");
      std::set<std::tuple<std::u16string, uint16_t, uint16_t>> names_;
      for (uint32_t k = 0; k < count; ++k) {
        const uint64_t index = uint64_t{first} + k;
        if (index >= seen.size()) return Fail("it has more entries than any theme");
        if (seen[index])
          return Fail("node " + std::to_string(index) + " is reached twice from \"" + PathOf(q) +
                      "\" (the tree loops)");
        seen[index] = true;
        PackNode child;
        child.parent = q;
        if (!ReadNode(index, false, child)) return false;
        if (!names_.insert({child.name, child.territory, child.language}).second)
          return Fail("\"" + PathOf(q) + "\" holds \"" + QString::fromStdU16String(child.name).toStdString() +
                      "\" twice");
        mNodes[q].children.push_back(mNodes.size());
        mNodes.push_back(std::move(child));
        mIndexOf.push_back(index);
      }
    }
    return true;
  }

  // The checked tree rebuilt into a fresh version-3 file whose root holds only `top`. The
  // file's bytes go in once as they are, after the new header and the name of `top` (Lead),
  // and the new tree after them: it names and points at the checked names and data blocks
  // where they lie in those bytes, and at nothing else. A block that several entries share is
  // thus held once, and the new file is never much larger than the pack, however its entries
  // overlap.
  QByteArray Rebuild(const std::string& topName) const {
    const std::u16string top = QString::fromStdString(topName).toStdU16String();
    QByteArray out(Lead(top) + mSize + TreeSize(), Qt::Uninitialized);
    std::memcpy(out.data() + Lead(top), mData, static_cast<size_t>(mSize));
    WriteAround(reinterpret_cast<uchar*>(out.data()), top);
    return out;
  }
  // Where the pack's bytes lie in the file Rebuild makes, and how many bytes its tree takes
  // after them.
  static qint64 Lead(const std::u16string& top) { return kRebuiltHeader + 6 + 2 * static_cast<qint64>(top.size()); }
  qint64 TreeSize() const { return kRebuiltNode * static_cast<qint64>(mNodes.size() + 1); }
  // The most TreeSize can be for a pack of `size` bytes whose first bytes are `head` (`got` of
  // them): every node of the checked tree is one of the file's tree, which runs from its offset
  // to the end. Read ahead of the pack, so that room for the new tree comes with it; a pack
  // that differs from its header as read then only costs a move.
  static qint64 TreeBound(const uchar* head, qint64 got, qint64 size) {
    if (got < 20 || std::memcmp(head, "qres", 4) != 0) return 0;
    const uint32_t version = Be32(head + 4);
    const uint64_t tree = Be32(head + 8);
    if (tree >= static_cast<uint64_t>(size)) return 0;
    const uint64_t nodes = (static_cast<uint64_t>(size) - tree) / (version >= 2 ? 22 : 14);
    return kRebuiltNode * static_cast<qint64>(std::min<uint64_t>(nodes, kMaxPackNodes + 1) + 1);
  }
  // Writes the file Rebuild makes into `out` (Lead + the pack's size + TreeSize bytes) around
  // the pack's bytes, which lie there already: a pack read straight into place is not copied.
  // Reads only the checked tree, not the bytes Check was given.
  void WriteAround(uchar* out, const std::u16string& top) const {
    const qint64 filePos = Lead(top) - kRebuiltHeader;  // in the names, after the name of `top`
    const qint64 treePos = Lead(top) + mSize;
    uchar* at = out;
    auto put16 = [&at](uint16_t v) {
      *at++ = static_cast<uchar>(v >> 8);
      *at++ = static_cast<uchar>(v);
    };
    auto put32 = [&put16](uint32_t v) {
      put16(static_cast<uint16_t>(v >> 16));
      put16(static_cast<uint16_t>(v));
    };
    auto put64 = [&put32](uint64_t v) {
      put32(static_cast<uint32_t>(v >> 32));
      put32(static_cast<uint32_t>(v));
    };
    uint32_t fileFlags = 0;
    for (const PackNode& n : mNodes)
      if (!n.Folder()) fileFlags |= n.flags & (kNodeZlib | kNodeZstd);
    std::memcpy(at, "qres", 4);
    at += 4;
    put32(3);
    put32(static_cast<uint32_t>(treePos));
    put32(static_cast<uint32_t>(kRebuiltHeader + filePos));  // data: the pack's bytes
    put32(static_cast<uint32_t>(kRebuiltHeader));            // names
    put32(fileFlags);
    put16(static_cast<uint16_t>(top.size()));
    put32(NameHash(top));
    for (char16_t c : top) put16(c);
    at = out + treePos;
    // Output node 0 is a new root with the single folder `top` (the pack's root) as node 1;
    // after that the pack's nodes follow breadth first, each folder's children consecutive
    // and sorted by hash as lookups need. The new root's name (never looked at) shares offset 0
    // with `top`.
    put32(0);
    put16(kNodeFolder);
    put32(1);
    put32(1);
    put64(0);
    std::vector<size_t> order = {0};
    order.reserve(mNodes.size());
    uint32_t next = 2;
    for (size_t i = 0; i < order.size(); ++i) {
      const PackNode& n = mNodes[order[i]];
      put32(i == 0 ? 0 : static_cast<uint32_t>(filePos + n.namePos));
      put16(n.flags);
      if (n.Folder()) {
        std::vector<size_t> kids = n.children;
        std::stable_sort(kids.begin(), kids.end(),
                         [this](size_t a, size_t b) { return mNodes[a].hash < mNodes[b].hash; });
        put32(static_cast<uint32_t>(kids.size()));
        put32(next);
        next += static_cast<uint32_t>(kids.size());
        order.insert(order.end(), kids.begin(), kids.end());
      } else {
        put16(n.territory);
        put16(n.language);
        put32(static_cast<uint32_t>(n.dataPos));  // the file's bytes are the data
      }
      put64(n.modified);
    }
  }

  // A picture of the checked pack: its id, and where its stored bytes lie in the pack's bytes
  // when the pack holds it as it is (otherwise a size of -1).
  struct Picture {
    int id = -1;
    qint64 pos = 0;
    qint64 size = -1;
  };
  // The pictures a module reads from the checked pack: the files of its folder "bitmap" named
  // "<id>.png", ascending by id. A picture packed, of a language of its own, or there in
  // several (which the resource system chooses between by the locale, or shows in none) comes
  // without bytes. Reads only the checked tree.
  std::vector<Picture> Pictures() const {
    std::vector<Picture> out;
    for (size_t folder : mNodes[0].children) {
      const PackNode& f = mNodes[folder];
      if (!f.Folder() || f.name != u"bitmap") continue;
      std::map<int, int> seen;
      for (size_t k : f.children)
        if (!mNodes[k].Folder())
          ++seen[PictureIdOf(QStringView(mNodes[k].name.data(), qsizetype(mNodes[k].name.size())))];
      for (size_t k : f.children) {
        const PackNode& n = mNodes[k];
        if (n.Folder()) continue;
        Picture p;
        p.id = PictureIdOf(QStringView(n.name.data(), qsizetype(n.name.size())));
        if (p.id < 0) continue;
        if (!(n.flags & (kNodeZlib | kNodeZstd)) && n.territory == kAnyTerritory && n.language == kLanguageC &&
            seen[p.id] == 1) {
          p.pos = n.dataPos + 4;
          p.size = n.dataLen;
        }
        out.push_back(p);
      }
    }
    std::sort(out.begin(), out.end(), [](const Picture& a, const Picture& b) { return a.id < b.id; });
    out.erase(std::unique(out.begin(), out.end(), [](const Picture& a, const Picture& b) { return a.id == b.id; }),
              out.end());
    return out;
  }

  const std::string& Why() const { return mWhy; }

 private:
  bool Fail(std::string why) {
    mWhy = std::move(why);
    return false;
  }
  uint64_t NodePos(uint64_t index) const { return mTree + index * static_cast<uint64_t>(mNodeSize); }

  std::string PathOf(size_t q) const {
    std::u16string path;
    for (size_t i = q; i != 0; i = mNodes[i].parent) path = u"/" + mNodes[i].name + path;
    return path.empty() ? "/" : QString::fromStdU16String(path).toStdString();
  }

  bool ReadNode(uint64_t index, bool root, PackNode& node) {
    if (index >= mTreeNodes) return Fail("node " + std::to_string(index) + " lies past the end of the file");
    const uchar* p = mData + NodePos(index);
    node.flags = Be16(p + 4);
    if (mVersion >= 2) node.modified = Be64(p + 14);
    if (root) {
      mIndexOf.push_back(index);
    } else if (!ReadName(Be32(p), index, node)) {
      return false;
    }
    // Put in words only for a refusal: most entries pass.
    const auto fail = [&](const std::string& what) {
      return Fail("entry \"" + QString::fromStdU16String(node.name).toStdString() + "\"" + what);
    };
    if (node.Folder()) {
      if (node.flags != kNodeFolder) return fail(" is a folder with unknown flags");
      return true;
    }
    if ((node.flags & ~(kNodeZlib | kNodeZstd)) || node.flags == (kNodeZlib | kNodeZstd))
      return fail(" has unknown flags");
    node.territory = Be16(p + 6);
    node.language = Be16(p + 8);
    const uint64_t pos = uint64_t{mDataBase} + Be32(p + 10);
    if (pos + 4 > static_cast<uint64_t>(mSize)) return fail(" has its data past the end of the file");
    node.dataPos = static_cast<qint64>(pos);
    node.dataLen = Be32(mData + pos);
    if (pos + 4 + node.dataLen > static_cast<uint64_t>(mSize))
      return fail(" claims " + std::to_string(node.dataLen) + " bytes past the end of the file");
    if (node.dataLen > kMaxEntrySize) return fail(" is larger than any theme picture");
    const uchar* d = mData + pos + 4;
    if (node.flags & kNodeZlib) {
      // Packed data starts with the size it unpacks to.
      if (node.dataLen < 4) return fail(" is packed but too short");
      if (Be32(d) > kMaxEntrySize) return fail(" unpacks to more than any theme picture");
    } else if (node.flags & kNodeZstd) {
      const uint64_t unpacked = ZstdContentSize(d, node.dataLen);
      if (unpacked == UINT64_MAX) return fail(" is packed but gives no size it unpacks to");
      if (unpacked > kMaxEntrySize) return fail(" unpacks to more than any theme picture");
    }
    return true;
  }

  bool ReadName(uint32_t offset, uint64_t index, PackNode& named) {
    std::u16string& name = named.name;
    const auto fail = [index, this](const std::string& what) {
      return Fail("the name of node " + std::to_string(index) + what);
    };
    const uint64_t pos = uint64_t{mNames} + offset;
    if (pos + 6 > static_cast<uint64_t>(mSize)) return fail(" lies past the end of the file");
    const uint16_t units = Be16(mData + pos);
    const uint32_t hash = Be32(mData + pos + 2);
    if (units == 0 || units > kMaxNameUnits) return fail(" has a bad length");
    if (pos + 6 + 2ull * units > static_cast<uint64_t>(mSize)) return fail(" runs past the end of the file");
    name.resize(units);
    for (uint16_t i = 0; i < units; ++i) name[i] = static_cast<char16_t>(Be16(mData + pos + 6 + 2 * i));
    for (size_t i = 0; i < name.size(); ++i) {
      const char16_t c = name[i];
      if (c == 0 || c == u'/' || c == u'\\') return fail(" holds a forbidden character");
      if (c >= 0xD800 && c < 0xDC00) {
        if (i + 1 >= name.size() || name[i + 1] < 0xDC00 || name[i + 1] >= 0xE000) return fail(" is not valid text");
        ++i;
      } else if (c >= 0xDC00 && c < 0xE000) {
        return fail(" is not valid text");
      }
    }
    if (name == u"." || name == u"..") return fail(" is not a plain name");
    if (hash != NameHash(name)) return fail(" does not match its hash");
    named.hash = hash;
    named.namePos = static_cast<qint64>(pos);
    return true;
  }

  // The size a packed frame declares in its header, UINT64_MAX when it has none.
  static uint64_t ZstdContentSize(const uchar* d, uint32_t len) {
    if (len < 6 || d[0] != 0x28 || d[1] != 0xB5 || d[2] != 0x2F || d[3] != 0xFD) return UINT64_MAX;
    const uchar fhd = d[4];
    if (fhd & 0x08) return UINT64_MAX;  // reserved bit
    const bool single = fhd & 0x20;
    static constexpr uint32_t kDictSize[4] = {0, 1, 2, 4};
    static constexpr uint32_t kSizeSize[4] = {0, 2, 4, 8};
    const uint32_t sizeBytes = (fhd >> 6) == 0 ? (single ? 1 : 0) : kSizeSize[fhd >> 6];
    if (sizeBytes == 0) return UINT64_MAX;
    const uint32_t at = 5 + (single ? 0 : 1) + kDictSize[fhd & 3];
    if (uint64_t{at} + sizeBytes > len) return UINT64_MAX;
    uint64_t v = 0;
    for (uint32_t i = 0; i < sizeBytes; ++i) v |= static_cast<uint64_t>(d[at + i]) << (8 * i);
    return sizeBytes == 2 ? v + 256 : v;
  }

  const uchar* mData;
  qint64 mSize;
  uint32_t mVersion = 0;
  uint32_t mTree = 0, mDataBase = 0, mNames = 0;
  uint32_t mNodeSize = 0;
  uint64_t mTreeNodes = 0;
  std::vector<PackNode> mNodes;
  std::vector<uint64_t> mIndexOf;  // each node's index in the file's tree
  std::string mWhy;
};

// A theme pack read from a checked resource file: a clean copy of its tree registered from
// memory under a top folder of its own, unregistered with the module.
class RccThemeModule : public FileResourceModule {
 public:
  RccThemeModule(std::string name, std::string top, QByteArray blob, const ResourceModule* fallback)
      : FileResourceModule(std::move(name), ":/" + top, fallback), mBlob(std::move(blob)) {}
  ~RccThemeModule() override { QResource::unregisterResource(Bytes()); }
  bool Register() { return QResource::registerResource(Bytes()); }

 private:
  const uchar* Bytes() const { return reinterpret_cast<const uchar*>(mBlob.constData()); }
  QByteArray mBlob;  // must stay as it is while registered
};

int IdOf(int id) { return id; }
int IdOf(const PackChecker::Picture& picture) { return picture.id; }

// Why a pack is refused for the size of a picture: the first of its `pictures` (ids, or the
// pictures of a checked pack, ascending by id) with more than kMaxPackGrowth times the pixels
// of the picture it stands over in `fallback`, `ownSize(picture)` giving the pack's own; empty
// when none has. Only the headers are read. A picture the fallback lacks is shown by no window
// (the windows ask for the built-in theme's pictures), and is left alone.
template <class Pictures, class OwnSize>
std::string OversizePicture(const Pictures& pictures, OwnSize ownSize, const ResourceModule& fallback) {
  for (const auto& picture : pictures) {
    const int id = IdOf(picture);
    const QSize own = ownSize(picture);
    if (own.isEmpty()) continue;
    const QSize base = fallback.ImageSize(id);
    if (base.isEmpty()) continue;
    const qint64 ownPixels = qint64{own.width()} * own.height();
    const qint64 basePixels = qint64{base.width()} * base.height();
    if (ownPixels <= basePixels * kMaxPackGrowth) continue;
    return "its picture " + std::to_string(id) + " is " + std::to_string(own.width()) + " x " +
           std::to_string(own.height()) + " pixels, more than " + std::to_string(kMaxPackGrowth) + " times the " +
           std::to_string(base.width()) + " x " + std::to_string(base.height()) +
           " of the built-in picture it stands over";
  }
  return std::string();
}

// One warning per refused file (and per change of it), however often it is asked for.
void WarnRefused(const QFileInfo& info, const std::string& why) {
  static std::mutex m;
  static std::set<std::tuple<std::string, qint64, qint64>> warned;
  std::lock_guard lock(m);
  const auto key =
      std::make_tuple(info.absoluteFilePath().toStdString(), info.size(), info.lastModified().toMSecsSinceEpoch());
  if (!warned.insert(key).second) return;
  qWarning("velmo: theme pack \"%s\" is damaged or unfit and is not used (%s); the built-in theme is used instead",
           qUtf8Printable(info.absoluteFilePath()), why.c_str());
}
}  // namespace

QByteArray RebuildThemePack(const QByteArray& bytes, const std::string& top, std::string* why) {
  PackChecker checker(bytes);
  if (!checker.Check()) {
    if (why) *why = checker.Why();
    return QByteArray();
  }
  return checker.Rebuild(top);
}

std::shared_ptr<ResourceModule> OpenThemeModule(const std::string& path, const ResourceModule* fallback,
                                                std::string* refused) {
  const QFileInfo info(Q(path));
  if (!info.exists()) return nullptr;
  const std::string name = info.completeBaseName().toStdString();
  auto refuse = [&](const std::string& why) -> std::shared_ptr<ResourceModule> {
    WarnRefused(info, why);
    if (refused) *refused = why;
    return nullptr;
  };
  if (info.isDir()) {
    auto module = std::make_shared<FileResourceModule>(name, info.absoluteFilePath().toStdString(), fallback);
    const QString pictures = Q(module->Root()) + "/bitmap/";
    const auto ownSize = [&](int id) { return PictureFileSize(pictures + QString::number(id) + ".png"); };
    if (fallback)
      if (std::string why = OversizePicture(module->ImageIds(), ownSize, *fallback); !why.empty()) return refuse(why);
    return module;
  }
  if (!info.isFile()) return nullptr;
  if (info.size() > kMaxThemeFileSize) return refuse("it is larger than any theme");
  // A pack file open already, as it is now and over the same fallback (a second unit of the
  // same theme), is shared: its pictures are decoded once for both.
  static std::mutex openLock;
  static std::map<std::tuple<std::string, qint64, qint64, uint64_t>, std::weak_ptr<ResourceModule>> openPacks;
  const auto key = std::make_tuple(info.absoluteFilePath().toStdString(), info.size(),
                                   info.lastModified().toMSecsSinceEpoch(), fallback ? fallback->Serial() : 0);
  {
    std::lock_guard lock(openLock);
    if (auto it = openPacks.find(key); it != openPacks.end())
      if (auto module = it->second.lock()) return module;
  }
  static std::atomic<uint64_t> counter{0};
  const std::string top = "velmo-theme-" + std::to_string(++counter);
  const std::u16string top16 = QString::fromStdString(top).toStdU16String();
  // The pack is read straight to where it lies in the copy that is registered, with room for
  // the new tree after it.
  const qint64 lead = PackChecker::Lead(top16);
  QByteArray blob;
  qint64 size = 0;
  {
    QFile f(info.absoluteFilePath());
    if (!f.open(QIODevice::ReadOnly | QIODevice::Unbuffered)) {
      if (refused) *refused = "it cannot be read (" + f.errorString().toStdString() + ")";
      return nullptr;
    }
    // What it held when looked at, never more.
    const qint64 wanted = info.size();
    uchar head[24];
    const qint64 got =
        std::max<qint64>(0, f.read(reinterpret_cast<char*>(head), std::min<qint64>(sizeof head, wanted)));
    blob = QByteArray(lead + wanted + PackChecker::TreeBound(head, got, wanted), Qt::Uninitialized);
    std::memcpy(blob.data() + lead, head, static_cast<size_t>(got));
    const qint64 rest = got < wanted ? f.read(blob.data() + lead + got, wanted - got) : 0;
    size = got + std::max<qint64>(0, rest);
  }
  PackChecker checker(reinterpret_cast<const uchar*>(blob.constData()) + lead, size);
  if (!checker.Check()) return refuse(checker.Why());
  blob.resize(lead + size + checker.TreeSize());  // may move the bytes: the checker is done with them
  checker.WriteAround(reinterpret_cast<uchar*>(blob.data()), top16);
  const uchar* packBytes = reinterpret_cast<const uchar*>(blob.constData()) + lead;  // the module keeps them there
  auto module = std::make_shared<RccThemeModule>(name, top, std::move(blob), fallback);
  if (!module->Register()) return refuse("the resource system refused it");
  if (fallback) {
    // The pictures' sizes come from the checked bytes where the pack stores them as they are.
    const QString pictures = Q(module->Root()) + "/bitmap/";
    const auto ownSize = [&](const PackChecker::Picture& p) {
      if (p.size >= 0)
        if (auto size = PngHeaderSize(packBytes + p.pos, p.size)) return *size;
      return ResourcePictureSize(pictures + QString::number(p.id) + ".png");
    };
    if (std::string why = OversizePicture(checker.Pictures(), ownSize, *fallback); !why.empty()) return refuse(why);
  }
  std::lock_guard lock(openLock);
  std::erase_if(openPacks, [](const auto& entry) { return entry.second.expired(); });
  openPacks[key] = module;
  return module;
}

ResourceModule* CurrentResourceModule() { return gCurrent; }
void SetCurrentResourceModule(ResourceModule* module) { gCurrent = module; }

}  // namespace velmo
