#pragma once
// "The file  is already in the Sample Pool": "Use that version" (result 1) or "Transfer a new
// copy " (result 1021, the default button); Esc gives 2.
#include <QDialog>

class QPushButton;

class CAlreadyInPoolDlg : public QDialog {
 public:
  enum : int { kUseThatVersion = 1, kCancel = 2, kTransferNewCopy = 1021 };
  explicit CAlreadyInPoolDlg(QWidget* parent = nullptr);
  QPushButton* GetUseButton() const { return mpUse; }
  QPushButton* GetTransferButton() const { return mpTransfer; }

 protected:
  void reject() override;

 private:
  QPushButton* mpUse;
  QPushButton* mpTransfer;
};
