#pragma once
// The popup that asks how a dropped keygroup file is used: "Append " the given number of
// copies, "Replace" the keygroup under the drop point, or "Cancel". It ends with the Append
// button's id (20023 on the newer family, 10023 on the older), 1 for Replace or 2 for Cancel.
#include <cstdint>

#include "CItemDialog.h"

class QLineEdit;
class QPushButton;

namespace VELMO_NS {

class CAppendReplaceDlg : public CItemDialog {
 public:
#if VELMO_FAMILY_k34
  static constexpr int kAppendId = 10023;
#else
  static constexpr int kAppendId = 20023;
#endif
  static constexpr int kReplaceId = 1;
  static constexpr int kCancelId = 2;

  explicit CAppendReplaceDlg(QWidget* parent = nullptr);
  ~CAppendReplaceDlg() override;

  uint32_t mCount = 1;
  unsigned char mReplaceAllowed = 0;
  int32_t mKeygroup = 0;
  unsigned short mMaxCount = 0;
#if !VELMO_FAMILY_k34
  unsigned char mAppendAllowed = 1;
#endif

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
