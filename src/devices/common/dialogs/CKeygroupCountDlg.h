#pragma once
// "Keygroups": how many keygroups to add, 1..maximum (the caller passes how many more fit).
// With a maximum below 1 no count is valid and only Cancel closes it.
#include <cstdint>

#include "devices/common/dialogs/CItemDialog.h"

class QLineEdit;
class QLabel;

namespace VELMO_NS {

class CKeygroupCountDlg : public CItemDialog {
 public:
  explicit CKeygroupCountDlg(unsigned short maximum, QWidget* parent = nullptr);
  ~CKeygroupCountDlg() override;

  uint32_t mCount = 1;
  unsigned short mMax;

  void accept() override;

 protected:
  void showEvent(QShowEvent* event) override;
  QLabel* mpLabel;
  QLineEdit* mpCountEdit;
};

}  // namespace VELMO_NS
