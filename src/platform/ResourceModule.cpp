#include "ResourceModule.h"

#include <QFile>
#include <QFileInfo>
#include <QPixmap>
#include <QResource>
#include <atomic>
#include <charconv>

namespace velmo {

namespace {
ResourceModule* gCurrent = nullptr;
std::atomic<uint64_t> gSerial{1};

// Theme files larger than this are refused: no theme comes near it, and it keeps a damaged or
// foreign file from being mapped whole.
constexpr qint64 kMaxThemeFileSize = 256ll * 1024 * 1024;

QString Q(const std::string& s) { return QString::fromStdString(s); }

QImage LoadPng(const QString& path) {
  if (!QFile::exists(path)) return QImage();
  QImage img(path);
  return img;
}
}  // namespace

ResourceModule::ResourceModule() : mSerial(gSerial++) {}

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
  if (img.isNull() && mFallback) return mFallback->Image(id);
  return img;
}

const std::map<int, std::string>& FileResourceModule::Strings() const {
  std::call_once(mStringsOnce, [this] {
    QFile f(Q(mRoot) + "/strings.txt");
    if (f.size() > 1024 * 1024) return;  // no string table is that big
    if (f.open(QIODevice::ReadOnly)) mStrings = ParseStringTable(f.readAll().toStdString());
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
// A theme pack read from a registered .rcc file; the file is unregistered with the module.
class RccThemeModule : public FileResourceModule {
 public:
  RccThemeModule(std::string name, std::string file, std::string root, const ResourceModule* fallback)
      : FileResourceModule(std::move(name), ":" + root, fallback), mFile(std::move(file)), mMapRoot(std::move(root)) {}
  ~RccThemeModule() override { QResource::unregisterResource(Q(mFile), Q(mMapRoot)); }

 private:
  std::string mFile;
  std::string mMapRoot;
};
}  // namespace

std::shared_ptr<ResourceModule> OpenThemeModule(const std::string& path, const ResourceModule* fallback) {
  const QFileInfo info(Q(path));
  if (!info.exists()) return nullptr;
  const std::string name = info.completeBaseName().toStdString();
  if (info.isDir()) return std::make_shared<FileResourceModule>(name, info.absoluteFilePath().toStdString(), fallback);
  if (!info.isFile() || info.size() < 20 || info.size() > kMaxThemeFileSize) return nullptr;
  {
    QFile f(info.absoluteFilePath());
    if (!f.open(QIODevice::ReadOnly) || f.read(4) != QByteArray("qres")) return nullptr;
  }
  static std::atomic<uint64_t> counter{0};
  const std::string root = "/velmo-theme/" + std::to_string(++counter);
  const std::string file = info.absoluteFilePath().toStdString();
  if (!QResource::registerResource(Q(file), Q(root))) return nullptr;
  return std::make_shared<RccThemeModule>(name, file, root, fallback);
}

ResourceModule* CurrentResourceModule() { return gCurrent; }
void SetCurrentResourceModule(ResourceModule* module) { gCurrent = module; }

}  // namespace velmo
