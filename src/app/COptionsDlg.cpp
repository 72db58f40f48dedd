/*
 * Shows the options as a list of check boxes and passes each change on as it is made. The
 * constructor reloads the options, adds one row per option, connects the change signal and then
 * sizes the window. From there a tick runs through OnItemChanged into SetOption, so closing the
 * dialog has nothing left to save. Row number and option index are the same number.
 */
#include "app/COptionsDlg.h"

#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

#include "app/COptionsList.h"

COptionsDlg::COptionsDlg(COptionsList* options, QWidget* parent) : QDialog(parent, Qt::Tool), mOptions(options) {
  setWindowTitle("Options");
  setObjectName("OptionsDlg");
  auto* layout = new QVBoxLayout(this);
  mList = new QListWidget(this);
  mList->setObjectName("Item");
  layout->addWidget(mList);
  mOk = new QPushButton("OK", this);
  mOk->setDefault(true);
  layout->addWidget(mOk, 0, Qt::AlignRight);
  connect(mOk, &QPushButton::clicked, this, &QDialog::accept);

  mInitialising = true;
  if (mOptions) {
    mOptions->Reload();
    for (uint32_t i = 0; i < mOptions->GetCount(); ++i) {
      // Giving the list as parent appends the item, so row i is option i. Sorting or inserting
      // rows would make OnItemChanged write the wrong option.
      auto* item = new QListWidgetItem(QString::fromStdString(mOptions->Entry(int(i)).mName), mList);
      item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable | Qt::ItemIsSelectable);
      item->setCheckState(mOptions->Entry(int(i)).mValue == 1 ? Qt::Checked : Qt::Unchecked);
    }
  }
  mInitialising = false;
  // Connected after the filling, since setCheckState above would otherwise signal changes nobody
  // made.
  connect(mList, &QListWidget::itemChanged, this, &COptionsDlg::OnItemChanged);
  // 135 by 103 dialog units at the usual 1.5 / 1.625 pixels per unit, or larger when the
  // desktop's font makes the switches longer: every one of them shows whole without scrolling
  // (as far as the screen has room).
  const int frame = 2 * mList->frameWidth();
  int rows = 0;
  for (int i = 0; i < mList->count(); ++i) rows += mList->sizeHintForRow(i);
  const QMargins margins = layout->contentsMargins();
  QSize fit(mList->sizeHintForColumn(0) + frame + 4 + margins.left() + margins.right(),
            rows + frame + 4 + layout->spacing() + mOk->sizeHint().height() + margins.top() + margins.bottom());
  // Each dimension takes the larger value: 240 by 300 becomes 270 by 300. The screen limit comes
  // last and so wins.
  fit = fit.expandedTo(QSize(270, 206));
  if (const QScreen* s = screen()) fit = fit.boundedTo(s->availableGeometry().size());
  resize(fit);
}

void COptionsDlg::OnItemChanged(QListWidgetItem* item) {
  if (mInitialising || !mOptions || !item) return;
  const int row = mList->row(item);
  if (row < 0) return;
  mOptions->SetOption(row, item->checkState() == Qt::Checked ? 1 : 0);
}
