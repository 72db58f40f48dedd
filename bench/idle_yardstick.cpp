// The yardstick of bench/idle.sh: a bare Qt window that wakes as often as the program does
// while it is left alone, and does nothing else: with no argument its timers tick every
// 200 ms, every second and every 4 seconds (the device timers and the status line); with
// "panel" one more ticks every 20 ms and repaints a few pixels, as a display mirror does on
// its busiest page. It runs until it is ended.
#include <QApplication>
#include <QPainter>
#include <QTimer>
#include <QWidget>
#include <cstring>

namespace {

class Window : public QWidget {
 public:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.fillRect(rect(), mOdd ? Qt::darkGray : Qt::gray);
    mOdd = !mOdd;
  }

 private:
  bool mOdd = false;
};

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  Window window;
  window.setWindowTitle(QStringLiteral("Velmo Idle Yardstick"));
  window.resize(652, 244);
  window.show();
  QTimer fast, status, slow, panel;
  fast.start(200);
  status.start(1000);
  slow.start(4000);
  if (argc > 1 && std::strcmp(argv[1], "panel") == 0) {
    QObject::connect(&panel, &QTimer::timeout, &window, [&window] { window.update(100, 40, 16, 2); });
    panel.start(20);
  }
  return app.exec();
}
