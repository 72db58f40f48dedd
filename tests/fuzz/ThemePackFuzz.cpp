// Theme packs as files dropped into a theme folder: arbitrary bytes go through the opening
// path the program uses; an accepted pack then gives every picture, cursor, icon and string it
// holds, and a lookup of ids it lacks falls back without touching anything else. The bytes are
// also checked and rebuilt on their own, as a pack is before it is registered.
#include <unistd.h>

#include <QByteArray>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QRegularExpression>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "fuzz/FuzzProcess.h"
#include "platform/ResourceModule.h"

namespace {
const std::string& PackPath() {
  static const std::string path = fuzz::Folder() + "/pack.rcc";
  return path;
}

// The ids of the entries below `folder` of the pack, file name up to the first '.' or '-'.
template <typename F>
void ForEachId(const QString& folder, F f) {
  QDirIterator it(folder, QDir::Files);
  while (it.hasNext()) {
    bool ok = false;
    const int id = QFileInfo(it.next()).fileName().section(QRegularExpression("[.-]"), 0, 0).toInt(&ok);
    if (ok) f(id);
  }
}
}  // namespace

// Cursors and icons are pixmaps, which need the GUI application (headless here).
extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  static QGuiApplication app(*argc, *argv);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 1 << 20) return 0;
  {
    QFile f(QString::fromStdString(PackPath()));
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) return 0;
    f.write(reinterpret_cast<const char*>(data), static_cast<qint64>(size));
  }
  // Over a built-in module, as the program opens every pack: each picture of the pack is then
  // measured against the one it stands in for.
  auto pack = velmo::OpenThemeModule(PackPath(), velmo::BuiltinModule("NVComCtrls"));
  if (pack) {
    const auto* file = dynamic_cast<const velmo::FileResourceModule*>(pack.get());
    const QString root = QString::fromStdString(file ? file->Root() : std::string());
    ForEachId(root + "/bitmap", [&](int id) {
      (void)pack->ImageSize(id);
      (void)pack->Image(id);
    });
    ForEachId(root + "/cursor", [&](int id) { (void)pack->FindCursor(id); });
    ForEachId(root + "/icon", [&](int id) { (void)pack->Icon(id); });
    for (int id : {0, 1, 128, 276, 13005, 13570, 13601}) {
      (void)pack->Image(id);
      (void)pack->String(id);
      (void)pack->HasString(id);
    }
  }
  // The check and rebuild on their own: a pack is rebuilt, or refused with a reason.
  std::string why;
  const QByteArray rebuilt = velmo::RebuildThemePack(
      QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size)), "top", &why);
  if (rebuilt.isEmpty() == why.empty()) __builtin_trap();
  // The built-in pictures stay readable whatever the pack held.
  if (velmo::BuiltinModule("NVComCtrls")->Image(276).isNull()) __builtin_trap();
  std::remove(PackPath().c_str());
  return 0;
}
