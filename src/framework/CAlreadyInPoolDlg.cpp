/*
 * Asks a two-way question and closes through done() with a different code for each answer, so the
 * caller reads the choice from the dialog's result.
 */
#include "framework/CAlreadyInPoolDlg.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

CAlreadyInPoolDlg::CAlreadyInPoolDlg(QWidget* parent) : QDialog(parent) {
  setWindowTitle("Velmo");
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(new QLabel("The file  is already in the Sample Pool", this));
  auto* row = new QHBoxLayout;
  mpUse = new QPushButton("Use that version", this);
  mpTransfer = new QPushButton("Transfer a new copy ", this);
  // With auto-default left on, this button would take over Enter whenever it had the focus.
  mpUse->setAutoDefault(false);
  mpTransfer->setDefault(true);
  row->addWidget(mpUse);
  row->addWidget(mpTransfer);
  layout->addLayout(row);
  connect(mpUse, &QPushButton::clicked, this, [this] { done(kUseThatVersion); });
  connect(mpTransfer, &QPushButton::clicked, this, [this] { done(kTransferNewCopy); });
}

// QDialog's own reject() would answer 0, which is none of the enum's values.
void CAlreadyInPoolDlg::reject() { done(kCancel); }
