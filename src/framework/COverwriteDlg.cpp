/*
 * Asks the overwrite question with four buttons, each of which ends the dialog through done() with
 * its own result code. Dismissing it without a button goes through reject() and counts as "No", so
 * the caller gets one of the four codes either way.
 */
#include "framework/COverwriteDlg.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

COverwriteDlg::COverwriteDlg(const std::string& text, QWidget* parent) : QDialog(parent) {
  setWindowTitle("Velmo");
  setWindowFlags(windowFlags() | Qt::WindowStaysOnTopHint);
  auto* layout = new QVBoxLayout(this);
  mpText = new QLabel(QString::fromStdString(text), this);
  mpText->setWordWrap(true);
  layout->addWidget(mpText);
  auto* row = new QHBoxLayout;
  mpYes = new QPushButton("Yes", this);
  mpNo = new QPushButton("No", this);
  mpYesToAll = new QPushButton("Yes to all", this);
  mpAbort = new QPushButton("Abort", this);
  // Qt makes buttons in a dialog auto-default, so a focused one would take Enter; with that off,
  // Enter answers "Yes".
  for (QPushButton* b : {mpNo, mpYesToAll, mpAbort}) b->setAutoDefault(false);
  mpYes->setDefault(true);
  row->addWidget(mpYes);
  row->addWidget(mpNo);
  row->addWidget(mpYesToAll);
  row->addWidget(mpAbort);
  layout->addLayout(row);
  connect(mpYes, &QPushButton::clicked, this, [this] { done(kYes); });
  connect(mpNo, &QPushButton::clicked, this, [this] { done(kNo); });
  connect(mpYesToAll, &QPushButton::clicked, this, [this] { done(kYesToAll); });
  connect(mpAbort, &QPushButton::clicked, this, [this] { done(kAbort); });
}

// Maps a result code back to its button; other codes give null.
QPushButton* COverwriteDlg::GetButton(int result) const {
  switch (result) {
    case kYes: return mpYes;
    case kNo: return mpNo;
    case kYesToAll: return mpYesToAll;
    case kAbort: return mpAbort;
    default: return nullptr;
  }
}

// Esc answers "No".
void COverwriteDlg::reject() { done(kNo); }
