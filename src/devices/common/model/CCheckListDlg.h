#pragma once
// The preference list ("K34 properties"): one line with a check box per preference of the
// device's table. Every change of a check box is written into the table at once, so the
// values hold however the dialog is closed; filling the list on opening changes nothing.
#include "devices/common/dialogs/CItemDialog.h"

class QListWidget;
class QListWidgetItem;

namespace VELMO_NS {

class CK34Prefs;

class CCheckListDlg : public CItemDialog {
 public:
  explicit CCheckListDlg(CK34Prefs* prefs, QWidget* parent = nullptr);
  ~CCheckListDlg() override;

  QListWidget* GetList() const { return mpList; }

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void Fill();
  void OnItemChanged(QListWidgetItem* item);

  QListWidget* mpList;
  CK34Prefs* mpPrefs;
  unsigned char mFilling = 0;
};

}  // namespace VELMO_NS
