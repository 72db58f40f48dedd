/*
 * Collects a name, a keygroup count and, where the family has program types, the choice between
 * keygroup and drum. Showing the dialog loads the controls from the public members and accepting
 * stores them back. In between, the type buttons already change mProgramType and mNumKeygroups, so
 * these two may differ from what the caller set even after a cancel.
 */
#include "devices/common/dialogs/CNewProgramDlg.h"

#include <QButtonGroup>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>

namespace VELMO_NS {

CNewProgramDlg::CNewProgramDlg(QWidget* parent) : CItemDialog(parent, true) {
  setWindowTitle(QStringLiteral("New Program"));
  auto* layout = new QVBoxLayout(this);
  mpNameEdit = MakeNameEdit(this, kMaxNameLength);
  layout->addWidget(mpNameEdit);
  if (FamilyTraits::kProgramHasType) {
    auto* row = new QHBoxLayout;
    auto* group = new QButtonGroup(this);
    mpKeygroupButton = new QRadioButton(QStringLiteral("KEYGROUP"), this);
    mpKeygroupButton->setObjectName(QStringLiteral("keygroup"));
    mpDrumButton = new QRadioButton(QStringLiteral("DRUM"), this);
    mpDrumButton->setObjectName(QStringLiteral("drum"));
    group->addButton(mpKeygroupButton, 0);
    group->addButton(mpDrumButton, 1);
    row->addWidget(mpKeygroupButton);
    row->addWidget(mpDrumButton);
    layout->addLayout(row);
    // The clicked signal comes from a press, not from setChecked, so checking a button in
    // showEvent does not run these handlers.
    connect(mpKeygroupButton, &QRadioButton::clicked, this, [this] { OnKeygroup(); });
    connect(mpDrumButton, &QRadioButton::clicked, this, [this] { OnDrum(); });
  }
  auto* form = new QFormLayout;
  mpCountEdit = MakeCountEdit(this, "keygroups");
  form->addRow(new QLabel(QStringLiteral("No. Keygroups :"), this), mpCountEdit);
  layout->addLayout(form);
  layout->addLayout(MakeOkCancel());
}

CNewProgramDlg::~CNewProgramDlg() = default;

void CNewProgramDlg::showEvent(QShowEvent* event) {
  ShowName(mpNameEdit, mName);
  mpCountEdit->setText(QString::number(mNumKeygroups));
  if (mpKeygroupButton && mpDrumButton) {
    // The dialog opens as given; the drum rule applies once a button is pressed.
    (mProgramType == 1 ? mpDrumButton : mpKeygroupButton)->setChecked(true);
    // A drum choice from an earlier showing may have left the edit disabled.
    mpCountEdit->setEnabled(true);
  }
  CItemDialog::showEvent(event);
}

void CNewProgramDlg::OnKeygroup() {
  mProgramType = 0;
  mpCountEdit->setEnabled(true);
  mpCountEdit->setText(QString::number(mNumKeygroups));
}

// With 40 typed, DRUM stores 40 and shows kMaxKeygroups in a disabled edit, and KEYGROUP then
// brings 40 back. A second press on DRUM finds the edit disabled and so cannot overwrite the 40
// with the maximum.
void CNewProgramDlg::OnDrum() {
  // Keep what was typed so far, for a return to KEYGROUP.
  if (mpCountEdit->isEnabled()) {
    bool ok = false;
    const unsigned typed = mpCountEdit->text().toUInt(&ok);
    if (ok) mNumKeygroups = typed;
  }
  mProgramType = 1;
  mpCountEdit->setEnabled(false);
  mpCountEdit->setText(QString::number(kMaxKeygroups));
}

void CNewProgramDlg::accept() {
  std::string name;
  if (!ReadName(mpNameEdit, &name)) return;
  // Both reads must succeed before mName or mNumKeygroups is written.
  unsigned count = 0;
  // The edit is read whether it is enabled or not: a drum program gets its 128.
  if (!ReadCount(mpCountEdit, 1, kMaxKeygroups, &count)) return;
  mNumKeygroups = count;
  mName = name;
  // Without type buttons mProgramType keeps the caller's value.
  if (mpDrumButton) mProgramType = mpDrumButton->isChecked() ? 1 : 0;
  CItemDialog::accept();
}

}  // namespace VELMO_NS
