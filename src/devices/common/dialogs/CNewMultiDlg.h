#pragma once
// "New Multi": the name of a new multi (at most 30 characters) and its size. The newer
// family asks for the number of parts (1..128); the older one offers three buttons "32",
// "64", "128" and gives back the index of the chosen one.
#include <cstdint>
#include <string>

#include "devices/common/dialogs/CItemDialog.h"
#include "protocol/FamilyTraits.h"

class QLineEdit;
class QRadioButton;

namespace VELMO_NS {

class CNewMultiDlg : public CItemDialog {
 public:
  static constexpr int kMaxNameLength = 30;
  explicit CNewMultiDlg(QWidget* parent = nullptr);
  ~CNewMultiDlg() override;

  std::string mName;
  // The size, as the family asks for it: the chosen button, or the number of parts.
  int32_t mPartButton = -1;  // 0 "32", 1 "64", 2 "128"
  uint32_t mNumParts = static_cast<uint32_t>(-1);

  void accept() override;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  QLineEdit* mpNameEdit;
  QRadioButton* mpButtons[3] = {};   // with FamilyTraits::kMultiSizeButtons
  QLineEdit* mpPartsEdit = nullptr;  // without
};

}  // namespace VELMO_NS
