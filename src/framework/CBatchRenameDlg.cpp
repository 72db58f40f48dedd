#include "CBatchRenameDlg.h"

#include <QDialogButtonBox>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

CBatchRenameDlg::CBatchRenameDlg(const std::string& name, QWidget* parent) : QDialog(parent) {
  setWindowTitle("Batch Rename");
  auto* layout = new QVBoxLayout(this);
  mpEdit = new QLineEdit(QString::fromStdString(name), this);
  mpEdit->selectAll();
  layout->addWidget(mpEdit);
  auto* buttons = new QDialogButtonBox(this);
  QPushButton* ok = buttons->addButton("OK", QDialogButtonBox::AcceptRole);
  buttons->addButton("Cancel", QDialogButtonBox::RejectRole);
  ok->setDefault(true);
  layout->addWidget(buttons);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

std::string CBatchRenameDlg::GetName() const { return mpEdit->text().toStdString(); }
