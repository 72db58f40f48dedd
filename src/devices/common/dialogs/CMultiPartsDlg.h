#pragma once
// "Multi Parts": how many parts to add to a multi, 1..maximum (newer family).
#include "devices/common/dialogs/CKeygroupCountDlg.h"

namespace VELMO_NS {

class CMultiPartsDlg : public CKeygroupCountDlg {
 public:
  explicit CMultiPartsDlg(unsigned short maximum, QWidget* parent = nullptr);
  ~CMultiPartsDlg() override;
};

}  // namespace VELMO_NS
