#pragma once
// "New Program": the name of a new program (as long as the unit keeps it) and its number of
// keygroups (1..128 on the newer family, 1..99 on the older); the newer family also asks for
// the program type, where a drum program always has 128 keygroups.
#include <cstdint>
#include <string>

#include "devices/common/dialogs/CItemDialog.h"
#include "protocol/FamilyTraits.h"

class QLineEdit;
class QRadioButton;

namespace VELMO_NS {

class CNewProgramDlg : public CItemDialog {
 public:
  static constexpr unsigned kMaxKeygroups = FamilyTraits::kMaxProgramKeygroups;
  static constexpr size_t kMaxNameLength = FamilyTraits::kProgramNameLimit;
  explicit CNewProgramDlg(QWidget* parent = nullptr);
  ~CNewProgramDlg() override;

  std::string mName;
  uint32_t mNumKeygroups = 0;
  int32_t mProgramType = 0;  // 0 KEYGROUP, 1 DRUM (asked for only where the family has types)

  void accept() override;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void OnKeygroup();
  void OnDrum();
  QRadioButton* mpKeygroupButton = nullptr;
  QRadioButton* mpDrumButton = nullptr;
  QLineEdit* mpNameEdit;
  QLineEdit* mpCountEdit;
};

}  // namespace VELMO_NS
