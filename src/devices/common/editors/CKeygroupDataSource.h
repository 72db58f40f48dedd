#pragma once
// A keygroup dragged out of a program editor as a file. The drag offers one file list
// ("text/uri-list") and writes the file only when a drop target asks for the list: the newer
// family asks the unit for its own dump of the keygroup (".wkg"), the older family writes its
// keygroup clipboard file (".nvg"). The file lies in the plug-in's scratch folder and is named
// after the program and the keygroup number ("Pianokg3.wkg"); a program name from the unit
// becomes one safe file name. When the file cannot be made whole the target gets no files and
// no partial file is left behind, and the user is told, once for the drag. Each request writes
// the file anew.
#include <QList>
#include <QMimeData>
#include <QUrl>
#include <functional>
#include <string>

class QDrag;
class QWidget;

namespace VELMO_NS {

class CKeygroupData;

class CKeygroupDataSource : public QMimeData {
 public:
  static const char* const kExtension;  // ".wkg" or ".nvg"

  explicit CKeygroupDataSource(CKeygroupData* keygroup = nullptr) : mpKeygroup(keygroup) {}

  // The dragged keygroup (not owned).
  CKeygroupData* mpKeygroup = nullptr;

  // Where the file goes; empty without a keygroup, a program or a scratch folder.
  std::string FilePath() const;
  // Writes the file; its URL, or an empty list when it could not be written whole.
  QList<QUrl> RenderFileList() const;

  QStringList formats() const override;
  bool hasFormat(const QString& mimeType) const override;

  // The keygroup drag of this plug-in behind a drop's data, or null.
  static const CKeygroupDataSource* FromMime(const QMimeData* data);

  // Runs a keygroup drag from `source` (copy or link allowed) until it ends; the data source
  // goes with the drag. Tests replace the runner, which gets the drag to run and the actions
  // it allows.
  static Qt::DropAction StartDrag(QWidget* source, CKeygroupData* keygroup);
  using Runner = std::function<Qt::DropAction(QDrag*, Qt::DropActions)>;
  static Runner& DragRunner();

 protected:
  QVariant retrieveData(const QString& mimeType, QMetaType type) const override;

 private:
  mutable bool mFailureTold = false;  // a file that could not be written was told of
};

}  // namespace VELMO_NS
