#pragma once
// The overwrite question: the text, then "Yes" (1, the default), "No" (2), "Yes to all" (101)
// and "Abort" (102); always on top.
#include <QDialog>
#include <string>

class QLabel;
class QPushButton;

class COverwriteDlg : public QDialog {
 public:
  enum : int { kYes = 1, kNo = 2, kYesToAll = 101, kAbort = 102 };
  explicit COverwriteDlg(const std::string& text, QWidget* parent = nullptr);
  QPushButton* GetButton(int result) const;
  QLabel* GetLabel() const { return mpText; }

 protected:
  void reject() override;

 private:
  QLabel* mpText;
  QPushButton* mpYes;
  QPushButton* mpNo;
  QPushButton* mpYesToAll;
  QPushButton* mpAbort;
};
