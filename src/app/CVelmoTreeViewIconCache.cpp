/*
 * Hands out small integer indices for pictures and turns an index back into an icon or pixmap. The
 * loading lookups first make sure the generic picture holds index 0, then search for a known key,
 * and only on a miss load the picture and append it. Indices are positions in vectors that only
 * grow until the test reset, so one held by a view stays valid. Remembering the key is a separate
 * last step, which can be refused while the new index is still returned.
 */
#include "app/CVelmoTreeViewIconCache.h"

#include <QApplication>
#include <QFileIconProvider>
#include <QMimeDatabase>
#include <QPainter>

#include "app/CPrompt.h"
#include "platform/ResourceModule.h"

namespace {

constexpr uint32_t kFolderCode = 0x666F6C64;  // "fold"

// Drawn when the program's own generic picture is missing, so the views never show holes.
QPixmap DrawGeneric(int size) {
  QPixmap pm(size, size);
  pm.fill(Qt::transparent);
  QPainter p(&pm);
  p.setRenderHint(QPainter::Antialiasing);
  // One sixteenth of the picture, so the drawing scales: at size 32, u is 2 and the page starts at
  // (6, 3), 20 wide and 26 high.
  const qreal u = size / 16.0;
  QRectF page(3 * u, 1.5 * u, 10 * u, 13 * u);
  p.setPen(QPen(QColor(60, 60, 70), u));
  p.setBrush(QColor(235, 238, 245));
  p.drawRoundedRect(page, u, u);
  p.setPen(QPen(QColor(70, 110, 170), u));
  for (int i = 0; i < 3; ++i) p.drawLine(QPointF(5 * u, (5 + 3 * i) * u), QPointF(11 * u, (5 + 3 * i) * u));
  return pm;
}

QPixmap Scaled(const QImage& img, int size) {
  if (img.isNull()) return {};
  if (img.width() == size && img.height() == size) return QPixmap::fromImage(img);
  // The aspect ratio is kept, so the result can be smaller than a square: 48x24 asked for at 16
  // becomes 16x8.
  return QPixmap::fromImage(img.scaled(size, size, Qt::KeepAspectRatio, Qt::SmoothTransformation));
}

// An icon resource at 16 and 32 pixels; a size the module lacks is scaled from the other.
bool LoadIcon(const velmo::ResourceModule* m, uint32_t id, QPixmap* small, QPixmap* large) {
  const int rid = static_cast<int>(id & 0xFFFF);
  QImage s = m->IconImage(rid, 16), l = m->IconImage(rid, 32);
  // Past this check at least one image exists, so the fallbacks below cannot both be null. On
  // failure the output pixmaps stay untouched.
  if (s.isNull() && l.isNull()) return false;
  *small = Scaled(s.isNull() ? l : s, 16);
  *large = Scaled(l.isNull() ? s : l, 32);
  return true;
}

}  // namespace

CVelmoTreeViewIconCache& CVelmoTreeViewIconCache::Instance() {
  static CVelmoTreeViewIconCache cache;
  return cache;
}

CVelmoTreeViewIconCache::CVelmoTreeViewIconCache() = default;

std::function<void(const QString&)>& CVelmoTreeViewIconCache::WarnHook() {
  static std::function<void(const QString&)> hook = [](const QString& text) {
    CPrompt::Message("Velmo", text.toStdString(), CPrompt::Icon::Warning, QApplication::activeWindow());
  };
  return hook;
}

// The made-up file name is enough because MatchExtension looks at the name alone; no such file has
// to exist.
std::function<QIcon(const QString&)>& CVelmoTreeViewIconCache::ThemeIconHook() {
  static std::function<QIcon(const QString&)> hook = [](const QString& extension) {
    // The theme's picture of the extension's MIME type, else of its generic type.
    const QMimeType type = QMimeDatabase().mimeTypeForFile("velmo-type" + extension, QMimeDatabase::MatchExtension);
    QIcon icon = QIcon::fromTheme(type.iconName());
    if (icon.isNull()) icon = QIcon::fromTheme(type.genericIconName());
    return icon;
  };
  return hook;
}

// A null module also counts as set and keeps the built-in one from being used. Call this before
// the first picture is loaded, since index 0 is not made again afterwards.
void CVelmoTreeViewIconCache::SetProgramModule(velmo::ResourceModule* module) {
  mProgramModule = module;
  mProgramModuleSet = true;
}

velmo::ResourceModule* CVelmoTreeViewIconCache::ProgramModule() {
  if (!mProgramModuleSet) {
    mProgramModule = velmo::BuiltinModule("Velmo");
    mProgramModuleSet = true;
  }
  return mProgramModule;
}

void CVelmoTreeViewIconCache::EnsureGeneric() {
  if (!mSmall.empty()) return;
  QPixmap s, l;
  // The result can be ignored: a failed load leaves both pixmaps null, and each null one is drawn
  // instead.
  if (auto* m = ProgramModule()) LoadIcon(m, kGenericIcon, &s, &l);
  if (s.isNull()) s = DrawGeneric(16);
  if (l.isNull()) l = DrawGeneric(32);
  Append(s, l);
}

// The three vectors grow together, so one index fits them all.
int CVelmoTreeViewIconCache::Append(const QPixmap& small, const QPixmap& large) {
  mSmall.push_back(small);
  mLarge.push_back(large.isNull() ? small.scaled(32, 32) : large);
  QIcon icon;
  icon.addPixmap(mSmall.back());
  icon.addPixmap(mLarge.back());
  mIcons.push_back(icon);
  return static_cast<int>(mSmall.size()) - 1;
}

// Index 511 is still recorded; 512 is the first to warn and be refused.
bool CVelmoTreeViewIconCache::Record(int index) {
  if (index >= kMaxRecorded) {
    if (auto& warn = WarnHook()) warn("Increase imageMap array !");
    return false;
  }
  return true;
}

int CVelmoTreeViewIconCache::FindIcon(velmo::ResourceModule* module, uint32_t id) const {
  if (!module) return -1;
  auto it = mByResource.find({module->Serial(), id});
  return it == mByResource.end() ? -1 : it->second;
}

// A failed load is not remembered, so a missing picture is looked for again on each call.
int CVelmoTreeViewIconCache::IndexForIcon(velmo::ResourceModule* module, uint32_t id) {
  EnsureGeneric();
  if (id == 0 || module == nullptr) return -1;
  if (int found = FindIcon(module, id); found >= 0) return found;
  QPixmap s, l;
  if (!LoadIcon(module, id, &s, &l)) return -1;
  const int index = Append(s, l);
  if (Record(index)) mByResource[{module->Serial(), id}] = index;
  return index;
}

// The highest byte comes first: 0x2E776176 gives ".WAV", and 0x2E707300 gives ".PS" because its
// zero byte is skipped.
QString CVelmoTreeViewIconCache::FileTypeText(uint32_t code) {
  QString text;
  for (int shift = 24; shift >= 0; shift -= 8) {
    const char c = static_cast<char>((code >> shift) & 0xFF);
    if (c != 0) text.append(QChar::fromLatin1(c));
  }
  return text.toUpper();
}

int CVelmoTreeViewIconCache::FindFileType(uint32_t code) const {
  auto it = mByFileType.find(code);
  return it == mByFileType.end() ? -1 : it->second;
}

int CVelmoTreeViewIconCache::IndexForFileType(uint32_t code) {
  EnsureGeneric();
  if (int found = FindFileType(code); found >= 0) return found;
  if (mNoThemeIcon.count(code)) return -1;
  QIcon icon;
  if (code == kFolderCode) {
    icon = QFileIconProvider().icon(QFileIconProvider::Folder);
  } else {
    QString ext = FileTypeText(code).toLower();
    if (ext.isEmpty()) return -1;
    // A code may come without its dot, but the hook expects one: "wav" becomes ".wav".
    if (!ext.startsWith('.')) ext.prepend('.');
    // Only the theme's own picture of the type: a plain desktop file picture would hide the
    // node's own picture, which the caller shows instead.
    if (auto& lookup = ThemeIconHook()) icon = lookup(ext);
  }
  const QPixmap s = icon.isNull() ? QPixmap() : icon.pixmap(16, 16);
  // An icon that is not null can still yield no pixmap, so the pixmap decides whether this code
  // counts as a miss.
  if (s.isNull()) {
    mNoThemeIcon.insert(code);
    return -1;
  }
  const QPixmap l = icon.pixmap(32, 32);
  const int index = Append(s, l);
  if (Record(index)) mByFileType[code] = index;
  return index;
}

// Kept in its own member without Record, so it is remembered even past the limit.
int CVelmoTreeViewIconCache::IndexForPlainFile() {
  EnsureGeneric();
  if (mPlainFile >= 0) return mPlainFile;
  const QIcon icon = QFileIconProvider().icon(QFileIconProvider::File);
  const QPixmap s = icon.isNull() ? QPixmap() : icon.pixmap(16, 16);
  if (s.isNull()) return -1;
  mPlainFile = Append(s, icon.pixmap(32, 32));
  return mPlainFile;
}

// A lookup's -1 can be passed straight in and gives a null icon.
QIcon CVelmoTreeViewIconCache::Icon(int index) const {
  if (index < 0 || index >= static_cast<int>(mIcons.size())) return {};
  return mIcons[static_cast<size_t>(index)];
}

QPixmap CVelmoTreeViewIconCache::Small(int index) const {
  if (index < 0 || index >= static_cast<int>(mSmall.size())) return {};
  return mSmall[static_cast<size_t>(index)];
}

QPixmap CVelmoTreeViewIconCache::Large(int index) const {
  if (index < 0 || index >= static_cast<int>(mLarge.size())) return {};
  return mLarge[static_cast<size_t>(index)];
}

// Without a separate selected picture the plain icon serves. With normal at -1, only the selected
// state gets pictures.
QIcon CVelmoTreeViewIconCache::SelectableIcon(int normal, int selected) {
  if (selected < 0 || selected == normal) return Icon(normal);
  auto it = mSelectable.find({normal, selected});
  if (it != mSelectable.end()) return it->second;
  QIcon icon;
  if (normal >= 0) {
    icon.addPixmap(Small(normal), QIcon::Normal);
    icon.addPixmap(Large(normal), QIcon::Normal);
  }
  icon.addPixmap(Small(selected), QIcon::Selected);
  icon.addPixmap(Large(selected), QIcon::Selected);
  mSelectable.emplace(std::make_pair(normal, selected), icon);
  return icon;
}

// The program module and the hooks stay as set; the emptied vectors make the next lookup build
// index 0 again.
void CVelmoTreeViewIconCache::ResetForTests() {
  mSmall.clear();
  mLarge.clear();
  mIcons.clear();
  mByResource.clear();
  mByFileType.clear();
  mNoThemeIcon.clear();
  mPlainFile = -1;
  mSelectable.clear();
}
