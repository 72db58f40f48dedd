/*
 * Lets the user enter one count and hands it back in mCount. Showing the dialog copies mCount into
 * the edit, so a proposal other than 1 has to be set before that.
 */
#include "devices/common/dialogs/CKeygroupCountDlg.h"

#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace VELMO_NS {

CKeygroupCountDlg::CKeygroupCountDlg(unsigned short maximum, QWidget* parent)
    : CItemDialog(parent, true), mMax(maximum) {
  setWindowTitle(QStringLiteral("Keygroups"));
  auto* layout = new QVBoxLayout(this);
  auto* form = new QFormLayout;
  mpLabel = new QLabel(QStringLiteral("No. Keygroups :"), this);
  mpCountEdit = MakeCountEdit(this, "count");
  form->addRow(mpLabel, mpCountEdit);
  layout->addLayout(form);
  layout->addLayout(MakeOkCancel());
}

CKeygroupCountDlg::~CKeygroupCountDlg() = default;

void CKeygroupCountDlg::showEvent(QShowEvent* event) {
  mpCountEdit->setText(QString::number(mCount));
  CItemDialog::showEvent(event);
}

void CKeygroupCountDlg::accept() {
  unsigned count = 0;
  // A refused count returns before the base accept, so the dialog stays open and mCount keeps its
  // old value.
  if (!ReadCount(mpCountEdit, 1, mMax, &count)) return;
  mCount = count;
  CItemDialog::accept();
}

}  // namespace VELMO_NS
