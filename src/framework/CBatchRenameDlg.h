#pragma once
// "Batch Rename": one edit field holding the base name, OK and Cancel.
#include <QDialog>
#include <string>

class QLineEdit;

class CBatchRenameDlg : public QDialog {
 public:
  explicit CBatchRenameDlg(const std::string& name, QWidget* parent = nullptr);
  std::string GetName() const;
  QLineEdit* GetEdit() const { return mpEdit; }

 private:
  QLineEdit* mpEdit;
};
