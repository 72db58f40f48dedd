#pragma once
// The popup that asks how a dropped keygroup file is used: "Append " the given number of
// copies, "Replace" the keygroup under the drop point, or "Cancel". It ends with the Append
// button's id (20023 on the newer family, 10023 on the older), 1 for Replace or 2 for Cancel.
#include <cstdint>

#include "devices/common/dialogs/CItemDialog.h"
#include "protocol/FamilyTraits.h"

class QLineEdit;
class QPushButton;

namespace VELMO_NS {

class CAppendReplaceDlg : public CItemDialog {
 public:
  static constexpr int kAppendId = FamilyTraits::kAppendId;
  static constexpr int kReplaceId = 1;
  static constexpr int kCancelId = 2;

  explicit CAppendReplaceDlg(QWidget* parent = nullptr);
  ~CAppendReplaceDlg() override;

  uint32_t mCount = 1;
  unsigned char mReplaceAllowed = 0;
  int32_t mKeygroup = 0;
  unsigned short mMaxCount = 0;
  // 0 greys Append and its count (a drum program of the newer family takes no keygroups).
  unsigned char mAppendAllowed = 1;

  void reject() override;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void OnAppend();
  QPushButton* mpAppend;
  QPushButton* mpReplace;
  QPushButton* mpCancel;
  QLineEdit* mpCountEdit;
};

}  // namespace VELMO_NS
