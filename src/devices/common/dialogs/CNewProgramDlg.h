#pragma once
// "New Program": the name of a new program (as long as the unit keeps it) and its number of
// keygroups (1..128 on the newer family, 1..99 on the older); the newer family also asks for
// the program type, where a drum program always has 128 keygroups.
#include <cstdint>
#include <string>

#include "CItemDialog.h"
#include "devices/common/protocol/OlderProtocolSysEx.h"

class QLineEdit;
class QRadioButton;

namespace VELMO_NS {

class CNewProgramDlg : public CItemDialog {
 public:
#if VELMO_FAMILY_k34
  static constexpr unsigned kMaxKeygroups = 99;
  static constexpr size_t kMaxNameLength = kOlderNameLimit;  // what a program request carries
#else
  static constexpr unsigned kMaxKeygroups = 128;
  static constexpr size_t kMaxNameLength = 32;  // what the unit keeps of an item's name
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
