#pragma once
// "New Folder": the name of a new disk folder (at most the 58 characters a folder request
// carries).
#include <string>

#include "devices/common/dialogs/CItemDialog.h"
#include "devices/common/protocol/OlderProtocolSysEx.h"

class QLineEdit;

namespace VELMO_NS {

class CNewFolderDlg : public CItemDialog {
 public:
  static constexpr size_t kMaxNameLength = kOlderNameLimit;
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
