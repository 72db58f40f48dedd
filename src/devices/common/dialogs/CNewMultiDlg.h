#pragma once
// "New Multi": the name of a new multi (at most 30 characters) and its size. The newer
// family asks for the number of parts (1..128); the older one offers three buttons "32",
// "64", "128" and gives back the index of the chosen one.
#include <cstdint>
#include <string>

#include "CItemDialog.h"

class QLineEdit;
class QRadioButton;

namespace VELMO_NS {

class CNewMultiDlg : public CItemDialog {
 public:
  static constexpr int kMaxNameLength = 30;
  explicit CNewMultiDlg(QWidget* parent = nullptr);
  ~CNewMultiDlg() override;

  std::string mName;
#if VELMO_FAMILY_k34
  int32_t mPartButton = -1;  // 0 "32", 1 "64", 2 "128"
#else
  uint32_t mNumParts = static_cast<uint32_t>(-1);
#endif

  void accept() override;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  QLineEdit* mpNameEdit;
#if VELMO_FAMILY_k34
  QRadioButton* mpButtons[3];
#else
  QLineEdit* mpPartsEdit;
#endif
};

}  // namespace VELMO_NS
