#pragma once
// "Batch Rename": one edit field holding the base name, OK and Cancel.
#include <cstddef>
#include <QDialog>
#include <string>

class QLineEdit;

class CBatchRenameDlg : public QDialog {
 public:
  // The base name takes at most maxChars characters of the unit's (0: no limit); "OK" waits
  // for a base that shows a character.
  explicit CBatchRenameDlg(const std::string& name, QWidget* parent = nullptr, size_t maxChars = 0);
  std::string GetName() const;
  QLineEdit* GetEdit() const { return mpEdit; }

 private:
  QLineEdit* mpEdit;
};
