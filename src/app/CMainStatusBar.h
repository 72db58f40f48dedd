#pragma once
// The main window's status bar: the message pane and the free-memory pane. Controls placed on
// it (the progress bar) draw without a background of their own.
#include <QStatusBar>

class QLabel;

class CMainStatusBar : public QStatusBar {
  Q_OBJECT
 public:
  explicit CMainStatusBar(QWidget* parent = nullptr);

  void SetMessage(const QString& text);
  QString Message() const;
  QLabel* MessagePane() const { return mMessage; }
  // The free-memory pane (command 32771): bordered with a text, or borderless and empty.
  void SetFreeMem(const QString& text, bool shown);
  QLabel* FreeMemPane() const { return mFreeMem; }
  // The message pane's rectangle in the status bar.
  QRect MessageRect() const;

 protected:
  void childEvent(QChildEvent* event) override;

 private:
  QLabel* mMessage;
  QLabel* mFreeMem;
};
