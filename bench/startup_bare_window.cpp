// A bare Qt main window showing one line of text: the yardstick the program's start-up is timed
// against. The line matters: any window with a label pays for the system's font database, and
// so does the program; the yardstick pays for it too. Started and
// ended the same way as the program (VELMO_QUIT_AFTER_MS, VELMO_STARTUP_MARK; with
// VELMO_STARTUP_MARK=idle it marks the first idle pass after its first paint and ends there).
#include <QApplication>
#include <QLabel>
#include <QMainWindow>
#include <QTimer>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "platform/FirstIdle.h"

namespace {
void Mark(const char* what) {
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  std::fprintf(stderr, "%s %lld\n", what, static_cast<long long>(now.tv_sec) * 1000000 + now.tv_nsec / 1000);
}
}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QMainWindow window;
  window.setWindowTitle("Velmo");
  window.resize(800, 560);
  window.setCentralWidget(new QLabel("No sampler attached", &window));
  window.show();
  const char* mark = std::getenv("VELMO_STARTUP_MARK");
  if (mark && std::strcmp(mark, "idle") == 0) {
    velmo::FirstIdleAfterPaint::Run(
        &window,
        [] {
          Mark("startup-mark");
          Mark("startup-units");
          QApplication::quit();
        },
        true);
  } else if (const char* ms = std::getenv("VELMO_QUIT_AFTER_MS")) {
    QTimer::singleShot(std::atoi(ms), &app, [] {
      if (std::getenv("VELMO_STARTUP_MARK")) Mark("startup-mark");
      QApplication::quit();
    });
  }
  return app.exec();
}
