/*
 * Asks for a folder name: mName fills the edit when the dialog is shown and receives the entry
 * when it is accepted.
 */
#include "devices/common/dialogs/CNewFolderDlg.h"

#include <QLineEdit>
#include <QVBoxLayout>

namespace VELMO_NS {

CNewFolderDlg::CNewFolderDlg(QWidget* parent) : CItemDialog(parent, true) {
  setWindowTitle(QStringLiteral("New Folder"));
  auto* layout = new QVBoxLayout(this);
  mpNameEdit = MakeNameEdit(this, kMaxNameLength, true);
  layout->addWidget(mpNameEdit);
  layout->addLayout(MakeOkCancel());
}

CNewFolderDlg::~CNewFolderDlg() = default;

void CNewFolderDlg::showEvent(QShowEvent* event) {
  ShowName(mpNameEdit, mName);
  CItemDialog::showEvent(event);
}

void CNewFolderDlg::accept() {
  // A refused name skips the base accept, which leaves the dialog open.
  if (!ReadName(mpNameEdit, &mName)) return;
  CItemDialog::accept();
}

}  // namespace VELMO_NS
