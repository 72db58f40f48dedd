/*
 * Asks for a base name and keeps OK disabled while the text is not usable. The edit field is set
 * up by the name validator, the same helper that judges the text on every change. After the dialog
 * closes, the caller reads the name with GetName().
 */
#include "framework/CBatchRenameDlg.h"

#include <QDialogButtonBox>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

#include "framework/CItemNameValidator.h"
#include "platform/TitleBar.h"

CBatchRenameDlg::CBatchRenameDlg(const std::string& name, QWidget* parent, size_t maxChars) : QDialog(parent) {
  setWindowTitle("Batch Rename");
  auto* layout = new QVBoxLayout(this);
  mpEdit = new QLineEdit(this);
  CItemNameValidator::Apply(mpEdit, maxChars);
  CItemNameValidator::SayWhyOnEnter(mpEdit);  // OK waits for a name
  CItemNameValidator::ShowName(mpEdit, QString::fromStdString(name));
  mpEdit->selectAll();
  layout->addWidget(mpEdit);
  auto* buttons = new QDialogButtonBox(this);
  QPushButton* ok = buttons->addButton("OK", QDialogButtonBox::AcceptRole);
  buttons->addButton("Cancel", QDialogButtonBox::RejectRole);
  ok->setDefault(true);
  auto usable = [this, ok] { ok->setEnabled(CItemNameValidator::IsUsable(GetName())); };
  // Called once by hand: the starting name was set before the connection below exists, so no
  // signal reports it.
  usable();
  connect(mpEdit, &QLineEdit::textChanged, this, usable);
  layout->addWidget(buttons);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  // Takes the wider of title and contents, so neither is cut off.
  setMinimumWidth(std::max(velmo::TitleFitWidth(*this), minimumSizeHint().width()));
}

std::string CBatchRenameDlg::GetName() const { return mpEdit->text().toStdString(); }
