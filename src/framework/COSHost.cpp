#include "framework/COSHost.h"

#include <QDesktopServices>
#include <QMimeDatabase>
#include <QStandardPaths>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QUrl>

#include "platform/Paths.h"

std::string COSHost::UploadCacheDir() { return velmo::Paths::UploadCacheDir(); }

bool COSHost::StartDetached(const std::string& program, const std::vector<std::string>& args) {
  QStringList list;
  for (const auto& a : args) list << QString::fromStdString(a);
  return QProcess::startDetached(QString::fromStdString(program), list);
}

namespace {
// Whether the desktop names an application for the file's type. Opening the file would start
// the desktop's opener even when it has none, which then only complains on standard error.
bool DesktopHasApplicationFor(const std::string& path) {
  const QString query = QStandardPaths::findExecutable(QStringLiteral("xdg-mime"));
  if (query.isEmpty()) return true;  // no way to ask: the opener decides
  const QString type = QMimeDatabase().mimeTypeForFile(QString::fromStdString(path)).name();
  QProcess p;
  p.start(query, {QStringLiteral("query"), QStringLiteral("default"), type});
  if (!p.waitForFinished(3000)) {
    p.kill();
    p.waitForFinished(1000);
    return true;
  }
  return p.exitStatus() == QProcess::NormalExit && !p.readAllStandardOutput().trimmed().isEmpty();
}
}  // namespace

bool COSHost::OpenWithSystem(const std::string& path) {
  if (!DesktopHasApplicationFor(path)) return false;
  return QDesktopServices::openUrl(QUrl::fromLocalFile(QString::fromStdString(path)));
}
