#pragma once
// "New Program": the name of a new program and its number of keygroups (1..128 on the newer
// family, 1..99 on the older); the newer family also asks for the program type, where a drum
// program always has 128 keygroups.
#include <cstdint>
#include <string>

#include "CItemDialog.h"

class QLineEdit;
class QRadioButton;

namespace VELMO_NS {

class CNewProgramDlg : public CItemDialog {
 public:
#if VELMO_FAMILY_k34
  static constexpr unsigned kMaxKeygroups = 99;
#else
  static constexpr unsigned kMaxKeygroups = 128;
#endif
  explicit CNewProgramDlg(QWidget* parent = nullptr);
  ~CNewProgramDlg() override;

  std::string mName;
  uint32_t mNumKeygroups = 0;
#if !VELMO_FAMILY_k34
  int32_t mProgramType = 0;  // 0 KEYGROUP, 1 DRUM
#endif

  void accept() override;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
#if !VELMO_FAMILY_k34
  void OnKeygroup();
  void OnDrum();
  QRadioButton* mpKeygroupButton;
  QRadioButton* mpDrumButton;
#endif
  QLineEdit* mpNameEdit;
  QLineEdit* mpCountEdit;
};

}  // namespace VELMO_NS
