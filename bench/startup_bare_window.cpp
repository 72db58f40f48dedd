// A bare Qt main window: the yardstick the program's start-up is timed against.
#include <QApplication>
#include <QMainWindow>
#include <QTimer>
#include <cstdlib>

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QMainWindow window;
  window.setWindowTitle("Velmo");
  window.resize(800, 560);
  window.show();
  if (const char* ms = std::getenv("VELMO_QUIT_AFTER_MS")) QTimer::singleShot(std::atoi(ms), &app, &QApplication::quit);
  return app.exec();
}
