// A bare Qt main window: the yardstick the program's start-up is timed against. Started and
// ended the same way as the program (VELMO_QUIT_AFTER_MS, VELMO_STARTUP_MARK).
#include <QApplication>
#include <QMainWindow>
#include <QTimer>
#include <cstdio>
#include <cstdlib>
#include <ctime>

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QMainWindow window;
  window.setWindowTitle("Velmo");
  window.resize(800, 560);
  window.show();
  if (const char* ms = std::getenv("VELMO_QUIT_AFTER_MS"))
    QTimer::singleShot(std::atoi(ms), &app, [] {
      if (std::getenv("VELMO_STARTUP_MARK")) {
        timespec now{};
        clock_gettime(CLOCK_REALTIME, &now);
        std::fprintf(stderr, "startup-mark %lld\n", static_cast<long long>(now.tv_sec) * 1000000 + now.tv_nsec / 1000);
      }
      QApplication::quit();
    });
  return app.exec();
}
