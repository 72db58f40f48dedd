#pragma once
// "New Folder": the name of a new disk folder.
#include <string>

#include "CItemDialog.h"

class QLineEdit;

namespace VELMO_NS {

class CNewFolderDlg : public CItemDialog {
 public:
  explicit CNewFolderDlg(QWidget* parent = nullptr);
  ~CNewFolderDlg() override;

  std::string mName;

  void accept() override;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  QLineEdit* mpNameEdit;
};

}  // namespace VELMO_NS
