/*
 * Collects a name and a size for a multi. The constructor builds either three size buttons or a
 * parts edit, and the later methods tell the two layouts apart by whether mpPartsEdit is null.
 * Showing the dialog copies the public members into the controls, and accepting copies them back.
 */
#include "devices/common/dialogs/CNewMultiDlg.h"

#include <algorithm>

#include <QButtonGroup>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>

namespace VELMO_NS {

CNewMultiDlg::CNewMultiDlg(QWidget* parent) : CItemDialog(parent, true) {
  setWindowTitle(QStringLiteral("New Multi"));
  auto* layout = new QVBoxLayout(this);
  mpNameEdit = MakeNameEdit(this, kMaxNameLength);
  layout->addWidget(mpNameEdit);
  if (FamilyTraits::kMultiSizeButtons) {
    auto* row = new QHBoxLayout;
    auto* group = new QButtonGroup(this);
    const char* const texts[3] = {"32", "64", "128"};
    for (int i = 0; i < 3; ++i) {
      mpButtons[i] = new QRadioButton(QString::fromLatin1(texts[i]), this);
      mpButtons[i]->setObjectName(QStringLiteral("parts%1").arg(texts[i]));
      group->addButton(mpButtons[i], i);
      row->addWidget(mpButtons[i]);
    }
    layout->addLayout(row);
  } else {
    auto* form = new QFormLayout;
    mpPartsEdit = MakeCountEdit(this, "parts");
    form->addRow(new QLabel(QStringLiteral("No. Parts :"), this), mpPartsEdit);
    layout->addLayout(form);
  }
  layout->addLayout(MakeOkCancel());
}

CNewMultiDlg::~CNewMultiDlg() = default;

void CNewMultiDlg::showEvent(QShowEvent* event) {
  // The proposed name is shown whole; the limit applies to what is typed from here on.
  ShowName(mpNameEdit, mName);
  // The number is shown as given; the bounds 1 and 128 come in on accept. A button index outside
  // 0..2, such as the initial -1, checks no button.
  if (mpPartsEdit) mpPartsEdit->setText(QString::number(mNumParts));
  else if (mPartButton >= 0 && mPartButton < 3) mpButtons[mPartButton]->setChecked(true);
  CItemDialog::showEvent(event);
}

void CNewMultiDlg::accept() {
  // The name waits in a local, so a refused part count leaves mName untouched.
  std::string name;
  if (!ReadName(mpNameEdit, &name)) return;
  if (mpPartsEdit) {
    unsigned parts = 0;
    if (!ReadCount(mpPartsEdit, 1, 128, &parts)) return;
    mNumParts = parts;
  } else {
    // Stays -1 if no button is checked, and the dialog still closes as accepted.
    mPartButton = -1;
    for (int i = 0; i < 3; ++i)
      if (mpButtons[i]->isChecked()) mPartButton = i;
  }
  mName = name;
  CItemDialog::accept();
}

}  // namespace VELMO_NS
