#pragma once
// "Select a sample editor : ": picks the program samples are handed to, or (with "Use system
// association") none, so that the desktop's program for the file type is used.
#include <QFileDialog>

class QLineEdit;
class QPushButton;

class CFindSampleEditorDlg : public QFileDialog {
  Q_OBJECT
 public:
  CFindSampleEditorDlg(const QString& startFolder, QWidget* parent = nullptr);

  // The chosen program; empty for the system association.
  QString Chosen() const { return mChosen; }
  QString Folder() const { return directory().absolutePath(); }
  QLineEdit* CurrentEdit() const { return mCurrent; }
  QPushButton* SystemButton() const { return mSystem; }

  void accept() override;

 private:
  QString mChosen;
  bool mUseSystem = false;
  QLineEdit* mCurrent = nullptr;
  QPushButton* mSystem = nullptr;
};
