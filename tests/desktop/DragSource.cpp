// Another program of the desktop tests: it drags exactly the data that a file manager, a web
// browser or an editor puts on a drag, so that the program's drop targets meet those payloads
// across processes.
//
//   velmo_drag_source --out FILE --payload TYPE DATAFILE [--payload TYPE DATAFILE ...]
//       A window titled "Velmo Drag Source". A press and a move on it start a drag that offers
//       each TYPE with the bytes of its DATAFILE, as they are (no conversion: a list may hold
//       CRLF line ends, comment lines, hosts and any percent-encoded byte). When the drag ends,
//       one line is appended to FILE: "drag copy", "drag move", "drag link" or "drag none"
//       (refused or abandoned), so that a case sees what the target answered.
#include <QApplication>
#include <QDrag>
#include <QFile>
#include <QLabel>
#include <QMimeData>
#include <QMouseEvent>
#include <QVBoxLayout>
#include <utility>
#include <vector>

namespace {

class SourceWindow : public QWidget {
 public:
  SourceWindow(QString out, std::vector<std::pair<QString, QByteArray>> payload)
      : mOut(std::move(out)), mPayload(std::move(payload)) {
    setWindowTitle(QStringLiteral("Velmo Drag Source"));
    auto* layout = new QVBoxLayout(this);
    QStringList types;
    for (const auto& p : mPayload) types << p.first;
    auto* label = new QLabel(QStringLiteral("Drag %1 from here").arg(types.join(QStringLiteral(", "))));
    label->setAlignment(Qt::AlignCenter);
    label->setWordWrap(true);
    layout->addWidget(label);
  }

 protected:
  void mousePressEvent(QMouseEvent* e) override { mPress = e->position().toPoint(); }
  void mouseMoveEvent(QMouseEvent* e) override {
    if (!(e->buttons() & Qt::LeftButton)) return;
    if ((e->position().toPoint() - mPress).manhattanLength() < QApplication::startDragDistance()) return;
    auto* data = new QMimeData;
    for (const auto& p : mPayload) data->setData(p.first, p.second);
    auto* drag = new QDrag(this);
    drag->setMimeData(data);
    const Qt::DropAction result = drag->exec(Qt::CopyAction | Qt::MoveAction | Qt::LinkAction, Qt::CopyAction);
    const char* word = result == Qt::CopyAction   ? "copy"
                       : result == Qt::MoveAction ? "move"
                       : result == Qt::LinkAction ? "link"
                                                  : "none";
    QFile log(mOut);
    if (log.open(QIODevice::Append | QIODevice::Text)) log.write(QByteArray("drag ") + word + '\n');
  }

 private:
  QString mOut;
  std::vector<std::pair<QString, QByteArray>> mPayload;
  QPoint mPress;
};

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QStringList args = app.arguments();
  args.removeFirst();
  QString out;
  std::vector<std::pair<QString, QByteArray>> payload;
  for (qsizetype i = 0; i < args.size(); ++i) {
    if (args[i] == QLatin1String("--out") && i + 1 < args.size()) {
      out = args[++i];
    } else if (args[i] == QLatin1String("--payload") && i + 2 < args.size()) {
      QFile file(args[i + 2]);
      if (!file.open(QIODevice::ReadOnly)) return 2;
      payload.emplace_back(args[i + 1], file.readAll());
      i += 2;
    } else {
      return 2;
    }
  }
  if (out.isEmpty() || payload.empty()) return 2;
  SourceWindow window(out, std::move(payload));
  window.resize(300, 160);
  window.show();
  return app.exec();
}
