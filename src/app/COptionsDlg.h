#pragma once
// "Options": the switches of the options list as a check list; every change is written and
// applied at once, and OK only closes the dialog.
#include <QDialog>

class COptionsList;
class QListWidget;
class QListWidgetItem;
class QPushButton;

class COptionsDlg : public QDialog {
  Q_OBJECT
 public:
  explicit COptionsDlg(COptionsList* options, QWidget* parent = nullptr);
  QListWidget* List() const { return mList; }
  QPushButton* OkButton() const { return mOk; }

 private:
  void OnItemChanged(QListWidgetItem* item);

  QListWidget* mList = nullptr;
  COptionsList* mOptions = nullptr;
  bool mInitialising = false;
  QPushButton* mOk = nullptr;
};
