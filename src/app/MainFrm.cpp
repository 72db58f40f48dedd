#include "MainFrm.h"

CMainFrame::CMainFrame(QWidget* parent) : QMainWindow(parent) {
  setWindowTitle("Velmo");
  resize(800, 560);
}
