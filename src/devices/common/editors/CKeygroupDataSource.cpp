#include "devices/common/editors/CKeygroupDataSource.h"

#include <QDrag>
#include <QWidget>
#include <cstdio>
#include <filesystem>
#include <system_error>

#include "editors/EditorTraits.h"
#include "framework/CNode.h"
#include "platform/Paths.h"

namespace VELMO_NS {

namespace {

constexpr const char* kUriList = "text/uri-list";

}  // namespace

const char* const CKeygroupDataSource::kExtension = EditorTraits::kKeygroupExtension;

std::string CKeygroupDataSource::FilePath() const {
  if (!mpKeygroup || !mpKeygroup->GetProgram()) return {};
  std::string folder = EditorTraits::KeygroupFolder();
  if (folder.empty()) return {};
  while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  const std::string name = mpKeygroup->GetProgram()->GetName() + "kg" +
                           std::to_string(EditorTraits::KeygroupNumber(mpKeygroup)) + kExtension;
  return velmo::JoinSafe(folder, name);
}

QList<QUrl> CKeygroupDataSource::RenderFileList() const {
  const std::string path = FilePath();
  if (path.empty()) return {};
  if (!EditorTraits::WriteKeygroupFile(mpKeygroup, path)) {
    // The other program gets no file and cannot say why: the user is told, once for the drag,
    // which asks for the list several times (each ask writes the file anew).
    if (!mFailureTold) CNode::ReportTransferFailure(mpKeygroup->GetProgram(), path);
    mFailureTold = true;
    return {};
  }
  return {QUrl::fromLocalFile(QString::fromStdString(path))};
}

QStringList CKeygroupDataSource::formats() const {
  return mpKeygroup ? QStringList{QString::fromLatin1(kUriList)} : QStringList{};
}

bool CKeygroupDataSource::hasFormat(const QString& mimeType) const {
  return mpKeygroup && mimeType == QLatin1String(kUriList);
}

QVariant CKeygroupDataSource::retrieveData(const QString& mimeType, QMetaType type) const {
  if (!hasFormat(mimeType)) return {};
  const QList<QUrl> urls = RenderFileList();
  if (urls.isEmpty()) return {};
  if (type.id() == QMetaType::QByteArray) {
    QByteArray bytes;
    for (const QUrl& u : urls) bytes += u.toEncoded() + "\r\n";
    return bytes;
  }
  QVariantList list;
  for (const QUrl& u : urls) list.append(u);
  return list;
}

const CKeygroupDataSource* CKeygroupDataSource::FromMime(const QMimeData* data) {
  return dynamic_cast<const CKeygroupDataSource*>(data);
}

CKeygroupDataSource::Runner& CKeygroupDataSource::DragRunner() {
  static Runner runner;
  return runner;
}

Qt::DropAction CKeygroupDataSource::StartDrag(QWidget* source, CKeygroupData* keygroup) {
  if (!keygroup) return Qt::IgnoreAction;
  // The drag lives on the heap: under X11 another program asks for the file list after the
  // drop, when exec() has already returned, and the platform's drag keeps the drag (and its
  // data) alive until that target is done. A drag on the stack would be gone by then and the
  // target would get an empty list.
  auto* drag = new QDrag(source);
  drag->setMimeData(new CKeygroupDataSource(keygroup));  // the drag owns it
  const Qt::DropActions allowed = Qt::CopyAction | Qt::LinkAction;
  if (const Runner& run = DragRunner()) {
    const Qt::DropAction result = run(drag, allowed);
    delete drag;
    return result;
  }
  return drag->exec(allowed, Qt::CopyAction);
}

}  // namespace VELMO_NS
