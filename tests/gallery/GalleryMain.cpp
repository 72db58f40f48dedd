// One family's gallery: `gallery_<family> OUTDIR` writes OUTDIR/<window class>.png for every
// registered window; `--list` prints the class names. Exits non-zero when a window could not
// be opened or written.
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QImage>
#include <QTemporaryDir>
#include <cstdio>
#include <cstring>

#include "CComCtrls.h"
#include "CContainerFrame.h"
#include "Gallery.h"

namespace gallery {

std::vector<Entry>& Entries() {
  static std::vector<Entry> entries;
  return entries;
}

Registrar::Registrar(std::string name, std::function<CContainerFrame*()> open) {
  Entries().push_back({std::move(name), std::move(open)});
}

void Settle(int milliseconds) {
  QElapsedTimer t;
  t.start();
  while (t.elapsed() < milliseconds) QApplication::processEvents(QEventLoop::AllEvents, 10);
}

}  // namespace gallery

int main(int argc, char** argv) {
  if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  // Settings and scratch folders of a throw-away user: the gallery leaves no trace.
  QTemporaryDir home;
  if (home.isValid()) {
    const QByteArray h = home.path().toLocal8Bit();
    qputenv("HOME", h);
    qputenv("XDG_CONFIG_HOME", h + "/.config");
    qputenv("XDG_DATA_HOME", h + "/.local/share");
    qputenv("XDG_CACHE_HOME", h + "/.cache");
  }
  QApplication app(argc, argv);
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s OUTDIR | --list\n", argv[0]);
    return 2;
  }
  if (std::strcmp(argv[1], "--list") == 0) {
    for (const auto& e : gallery::Entries()) std::printf("%s\n", e.name.c_str());
    return 0;
  }
  const QString out = QString::fromLocal8Bit(argv[1]);
  QDir().mkpath(out);
  CComCtrls::Init();
  gallery::SetUpFamily();
  int failures = 0;
  for (const auto& e : gallery::Entries()) {
    CContainerFrame* frame = e.open();
    if (!frame || !frame->IsCreated()) {
      std::fprintf(stderr, "%s: the window did not open\n", e.name.c_str());
      ++failures;
      continue;
    }
    frame->show();
    gallery::Settle(300);
    QImage img = frame->grab().toImage();
    // A shaped window shows only what its mask keeps (the offscreen platform ignores masks).
    if (!frame->mask().isEmpty()) {
      img = img.convertToFormat(QImage::Format_ARGB32);
      const QRegion mask = frame->mask();
      for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
          if (!mask.contains(QPoint(x, y))) img.setPixel(x, y, 0);
    }
    const QString path = out + "/" + QString::fromStdString(e.name) + ".png";
    if (img.isNull() || !img.save(path)) {
      std::fprintf(stderr, "%s: could not write %s\n", e.name.c_str(), qPrintable(path));
      ++failures;
      continue;
    }
    std::printf("%s\n", qPrintable(path));
  }
  gallery::TearDownFamily();
  CComCtrls::Shutdown();
  return failures ? 1 : 0;
}
