// The other program of the desktop tests: it stands in for a file manager or a DAW.
//
//   velmo_drop_target --out DIR [--drag FILE] [--geometry X,Y,W,H]
//       A window titled "Velmo Drop Target" that takes drops of "text/uri-list" the way a file
//       manager does: it asks for the list only on the drop, then copies every file that
//       arrived into DIR/arrived/ at once (the source may rewrite its scratch files later) and
//       appends one line per drop to DIR/drops.txt: "drop N" followed by the N local paths.
//       A drop with an empty or missing list is recorded as "drop 0". With --drag FILE, a
//       press and a move on the window start a drag of FILE as "text/uri-list".
//   velmo_drop_target --screenshot PNG
//       Saves a picture of the whole desktop (every monitor) and ends.
//   velmo_drop_target --grab PNG X Y W H
//       Saves a picture of that rectangle of the screen and ends.
//   velmo_drop_target --find-colour RRGGBB X Y W H
//       Prints "x y" of the middle of the pixels of that colour (within 24 per channel) in
//       the rectangle of the screen, or nothing and exit status 1 when there are none.
#include <QApplication>
#include <QDir>
#include <QDrag>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QMimeData>
#include <QMouseEvent>
#include <QPixmap>
#include <QScreen>
#include <QTextStream>
#include <QUrl>
#include <QVBoxLayout>
#include <cstdio>
#include <cstdlib>

namespace {

class TargetWindow : public QWidget {
 public:
  TargetWindow(QString outDir, QString dragFile) : mOut(std::move(outDir)), mDragFile(std::move(dragFile)) {
    setWindowTitle(QStringLiteral("Velmo Drop Target"));
    setAcceptDrops(true);
    auto* layout = new QVBoxLayout(this);
    mLabel = new QLabel(mDragFile.isEmpty() ? QStringLiteral("Drop files here")
                                            : QStringLiteral("Drag %1 from here").arg(QFileInfo(mDragFile).fileName()));
    mLabel->setAlignment(Qt::AlignCenter);
    layout->addWidget(mLabel);
    QDir().mkpath(mOut + QStringLiteral("/arrived"));
  }

 protected:
  void dragEnterEvent(QDragEnterEvent* e) override {
    // Like a file manager: the list is judged by its announced format, not read before the drop.
    if (e->mimeData()->formats().contains(QStringLiteral("text/uri-list"))) e->acceptProposedAction();
  }
  void dragMoveEvent(QDragMoveEvent* e) override { e->acceptProposedAction(); }
  void dropEvent(QDropEvent* e) override {
    const QList<QUrl> urls = e->mimeData()->urls();
    QStringList paths;
    for (const QUrl& url : urls) {
      if (!url.isLocalFile()) continue;
      const QString path = url.toLocalFile();
      paths << path;
      const QString copy = mOut + QStringLiteral("/arrived/") + QFileInfo(path).fileName();
      QFile::remove(copy);
      QFile::copy(path, copy);
    }
    QFile log(mOut + QStringLiteral("/drops.txt"));
    if (log.open(QIODevice::Append | QIODevice::Text)) {
      QTextStream out(&log);
      out << "drop " << paths.size() << '\n';
      for (const QString& p : paths) out << p << '\n';
    }
    mLabel->setText(QStringLiteral("%1 file(s) arrived").arg(paths.size()));
    e->acceptProposedAction();
  }
  void mousePressEvent(QMouseEvent* e) override { mPress = e->position().toPoint(); }
  void mouseMoveEvent(QMouseEvent* e) override {
    if (mDragFile.isEmpty() || !(e->buttons() & Qt::LeftButton)) return;
    if ((e->position().toPoint() - mPress).manhattanLength() < QApplication::startDragDistance()) return;
    auto* drag = new QDrag(this);
    auto* data = new QMimeData;
    data->setUrls({QUrl::fromLocalFile(QFileInfo(mDragFile).absoluteFilePath())});
    drag->setMimeData(data);
    drag->exec(Qt::CopyAction);
  }

 private:
  QString mOut;
  QString mDragFile;
  QLabel* mLabel = nullptr;
  QPoint mPress;
};

// A picture of the whole desktop (every monitor's area together), its pixels in the desktop's
// own coordinates as the window system gives them. The toolkit grabs the root window from the
// primary monitor's top left, which is not the desktop's when monitors lie left of or above it.
QPixmap GrabDesktop() {
  QScreen* screen = QGuiApplication::primaryScreen();
  if (!screen) return QPixmap();
  const QRect desktop = screen->virtualGeometry();
  const QPoint origin = screen->geometry().topLeft();
  return screen->grabWindow(0, desktop.x() - origin.x(), desktop.y() - origin.y(), desktop.width(), desktop.height());
}

int Screenshot(const QString& path) {
  const QPixmap shot = GrabDesktop();
  return !shot.isNull() && shot.save(path) ? 0 : 1;
}

int Grab(const QStringList& args) {
  if (args.size() < 5) return 2;
  QScreen* screen = QGuiApplication::primaryScreen();
  if (!screen) return 1;
  const QPoint origin = screen->geometry().topLeft();
  const QPixmap shot = screen->grabWindow(0, args[1].toInt() - origin.x(), args[2].toInt() - origin.y(),
                                          args[3].toInt(), args[4].toInt());
  return !shot.isNull() && shot.save(args[0]) ? 0 : 1;
}

int FindColour(const QStringList& args) {
  if (args.size() < 5) return 2;
  const QRgb want = args[0].toUInt(nullptr, 16);
  const QRect area(args[1].toInt(), args[2].toInt(), args[3].toInt(), args[4].toInt());
  const QImage image = GrabDesktop().toImage().convertToFormat(QImage::Format_RGB32);
  if (image.isNull()) return 1;
  long sx = 0, sy = 0, n = 0;
  const QRect clipped = area.intersected(image.rect());
  for (int y = clipped.top(); y <= clipped.bottom(); ++y)
    for (int x = clipped.left(); x <= clipped.right(); ++x) {
      const QRgb p = image.pixel(x, y);
      if (std::abs(qRed(p) - qRed(want)) <= 24 && std::abs(qGreen(p) - qGreen(want)) <= 24 &&
          std::abs(qBlue(p) - qBlue(want)) <= 24) {
        sx += x;
        sy += y;
        ++n;
      }
    }
  if (n == 0) return 1;
  std::printf("%ld %ld\n", sx / n, sy / n);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QStringList args = app.arguments();
  args.removeFirst();
  if (args.value(0) == QLatin1String("--screenshot")) return Screenshot(args.value(1));
  if (args.value(0) == QLatin1String("--grab")) return Grab(args.mid(1));
  if (args.value(0) == QLatin1String("--find-colour")) return FindColour(args.mid(1));
  QString out, drag;
  QRect geometry(700, 80, 300, 200);
  for (int i = 0; i + 1 < args.size(); i += 2) {
    if (args[i] == QLatin1String("--out")) out = args[i + 1];
    if (args[i] == QLatin1String("--drag")) drag = args[i + 1];
    if (args[i] == QLatin1String("--geometry")) {
      const QStringList g = args[i + 1].split(QLatin1Char(','));
      if (g.size() == 4) geometry = QRect(g[0].toInt(), g[1].toInt(), g[2].toInt(), g[3].toInt());
    }
  }
  if (out.isEmpty()) {
    std::fprintf(stderr, "usage: velmo_drop_target --out DIR [--drag FILE] [--geometry X,Y,W,H]\n");
    return 2;
  }
  TargetWindow window(out, drag);
  window.setGeometry(geometry);
  window.show();
  return app.exec();
}
