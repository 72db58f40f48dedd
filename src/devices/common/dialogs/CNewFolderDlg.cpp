#include "CNewFolderDlg.h"

#include <QLineEdit>
#include <QVBoxLayout>

namespace VELMO_NS {

CNewFolderDlg::CNewFolderDlg(QWidget* parent) : CItemDialog(parent, true) {
  setWindowTitle(QStringLiteral("New Folder"));
  auto* layout = new QVBoxLayout(this);
  mpNameEdit = new QLineEdit(this);
  mpNameEdit->setObjectName(QStringLiteral("name"));
  layout->addWidget(mpNameEdit);
  layout->addLayout(MakeOkCancel());
}

CNewFolderDlg::~CNewFolderDlg() = default;

void CNewFolderDlg::showEvent(QShowEvent* event) {
  mpNameEdit->setText(QString::fromStdString(mName));
  CItemDialog::showEvent(event);
}

void CNewFolderDlg::accept() {
  mName = mpNameEdit->text().toStdString();
  CItemDialog::accept();
}

}  // namespace VELMO_NS
