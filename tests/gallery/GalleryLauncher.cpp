// `gallery OUTDIR`: runs the gallery of each family (the programs beside this one), so that
// OUTDIR receives one PNG per editor window of both families. `--list` lists every window.
#include <QCoreApplication>
#include <QDir>
#include <QProcess>
#include <cstdio>

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s OUTDIR | --list\n", argv[0]);
    return 2;
  }
  const QString dir = QCoreApplication::applicationDirPath();
  int rc = 0;
  for (const char* family : {"gallery_w26", "gallery_k34"}) {
    QProcess p;
    p.setProcessChannelMode(QProcess::ForwardedChannels);
    p.start(QDir(dir).filePath(family), {QString::fromLocal8Bit(argv[1])});
    if (!p.waitForStarted(10000) || !p.waitForFinished(120000) || p.exitStatus() != QProcess::NormalExit ||
        p.exitCode() != 0) {
      std::fprintf(stderr, "%s failed\n", family);
      rc = 1;
    }
  }
  return rc;
}
