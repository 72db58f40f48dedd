#include <QApplication>
#include <QTimer>
#include <clocale>
#include <cstdlib>

#include "CComCtrls.h"
#include "MainFrm.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  std::setlocale(LC_NUMERIC, "C");
  CComCtrls::Init();
  CMainFrame frame;
  frame.show();
  // VELMO_QUIT_AFTER_MS lets scripts and tests start the program and have it end by itself.
  if (const char* ms = std::getenv("VELMO_QUIT_AFTER_MS")) QTimer::singleShot(std::atoi(ms), &app, &QApplication::quit);
  return app.exec();
}
