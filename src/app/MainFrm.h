#pragma once
#include <QMainWindow>

// The program's main window (placeholder until the shell lands).
class CMainFrame : public QMainWindow {
  Q_OBJECT
 public:
  explicit CMainFrame(QWidget* parent = nullptr);
};
