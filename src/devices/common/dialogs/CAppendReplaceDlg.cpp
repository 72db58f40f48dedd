/*
 * Puts up the popup and turns the user's choice into a result code. The caller fills the public
 * fields first, showEvent turns them into texts and enabled states, and the buttons or Esc end the
 * dialog through done(). mCount carries the proposed number in and, after Append alone, the
 * checked number out.
 */
#include "devices/common/dialogs/CAppendReplaceDlg.h"

#include <QCursor>
#include <QGridLayout>
#include <QLineEdit>
#include <QPushButton>

namespace VELMO_NS {

CAppendReplaceDlg::CAppendReplaceDlg(QWidget* parent) : CItemDialog(parent, false) {
  setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
  auto* grid = new QGridLayout(this);
  mpAppend = new QPushButton(QStringLiteral("Append "), this);
  mpAppend->setObjectName(QStringLiteral("append"));
  mpAppend->setFlat(true);
  mpAppend->setDefault(true);
  mpReplace = new QPushButton(QStringLiteral("Replace 99"), this);
  mpReplace->setObjectName(QStringLiteral("replace"));
  mpReplace->setFlat(true);
  mpCancel = new QPushButton(QStringLiteral("Cancel"), this);
  mpCancel->setObjectName(QStringLiteral("cancel"));
  mpCancel->setFlat(true);
  mpCountEdit = MakeCountEdit(this, "count");
  grid->addWidget(mpAppend, 0, 0);
  grid->addWidget(mpCountEdit, 0, 1);
  grid->addWidget(mpReplace, 1, 0);
  grid->addWidget(mpCancel, 2, 0);
  connect(mpAppend, &QPushButton::clicked, this, [this] { OnAppend(); });
  connect(mpReplace, &QPushButton::clicked, this, [this] { done(kReplaceId); });
  connect(mpCancel, &QPushButton::clicked, this, [this] { done(kCancelId); });
}

CAppendReplaceDlg::~CAppendReplaceDlg() = default;

void CAppendReplaceDlg::showEvent(QShowEvent* event) {
  if (mReplaceAllowed) {
    mpReplace->setText(QStringLiteral("Replace %1").arg(mKeygroup));
    mpReplace->setEnabled(true);
  } else {
    mpReplace->setText(QStringLiteral("Replace"));
    mpReplace->setEnabled(false);
  }
  mpAppend->setEnabled(mAppendAllowed != 0);
  mpCountEdit->setEnabled(mAppendAllowed != 0);
  mpCountEdit->setText(QString::number(mCount));
  move(QCursor::pos() + QPoint(4, 4));
  // Comes after the enabling above, because the base looks for an enabled widget to focus.
  CItemDialog::showEvent(event);
  raise();
  activateWindow();
}

void CAppendReplaceDlg::OnAppend() {
  if (!mpAppend->isEnabled()) return;
  unsigned count = 0;
  // A refused entry leaves the popup open and mCount unchanged. While mMaxCount is 0 the range 1
  // to 0 is empty and no entry passes, so the caller must set it.
  if (!ReadCount(mpCountEdit, 1, mMaxCount, &count)) return;
  mCount = count;
  done(kAppendId);
}

// Esc arrives here; the stock reject would end with 0, which is none of the three ids.
void CAppendReplaceDlg::reject() { done(kCancelId); }

}  // namespace VELMO_NS
