/*
 * Shows the preference table as checkable rows and writes each toggle back through the table index
 * its row carries. The rows are rebuilt from the table before the dialog appears, so they start
 * from its present values, and mFilling keeps OnItemChanged from writing to the table during that
 * rebuild. The table is borrowed, not owned, and must outlive the dialog; a null one gives an
 * empty list.
 */
#include "devices/common/model/CCheckListDlg.h"

#include <cstring>

#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "devices/common/model/FamilyContract.h"

namespace VELMO_NS {

CCheckListDlg::CCheckListDlg(CK34Prefs* prefs, QWidget* parent) : CItemDialog(parent, false), mpPrefs(prefs) {
  setWindowTitle(QStringLiteral("K34 properties"));
  auto* layout = new QVBoxLayout(this);
  mpList = new QListWidget(this);
  mpList->setObjectName(QStringLiteral("list"));
  mpList->setMinimumWidth(300);
  layout->addWidget(mpList);
  auto* row = new QHBoxLayout;
  auto* ok = new QPushButton(QStringLiteral("OK"), this);
  ok->setObjectName(QStringLiteral("ok"));
  ok->setDefault(true);
  connect(ok, &QPushButton::clicked, this, &QDialog::accept);
  row->addStretch(1);
  row->addWidget(ok);
  layout->addLayout(row);
  connect(mpList, &QListWidget::itemChanged, this, [this](QListWidgetItem* item) { OnItemChanged(item); });
}

CCheckListDlg::~CCheckListDlg() = default;

void CCheckListDlg::showEvent(QShowEvent* event) {
  Fill();
  CItemDialog::showEvent(event);
}

void CCheckListDlg::Fill() {
  mFilling = 1;
  mpList->clear();
  if (mpPrefs) {
    for (size_t i = 0; i < mpPrefs->GetCount(); ++i) {
      const SPrefDesc* pref = mpPrefs->GetPref(i);
      if (!pref) continue;
      // The length is bounded by the array, so a name that fills mName without a closing zero is
      // not read past its end.
      auto* item = new QListWidgetItem(
          QString::fromLatin1(pref->mName, static_cast<int>(strnlen(pref->mName, sizeof pref->mName))));
      item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
      item->setCheckState(pref->mValue ? Qt::Checked : Qt::Unchecked);
      // Null entries get no row, so row and table index can differ: with entry 1 null, row 1
      // carries index 2.
      item->setData(Qt::UserRole, static_cast<int>(i));
      mpList->addItem(item);
    }
  }
  mFilling = 0;
}

void CCheckListDlg::OnItemChanged(QListWidgetItem* item) {
  if (mFilling || !item || !mpPrefs) return;
  const int index = item->data(Qt::UserRole).toInt();
  if (index < 0) return;
  SPrefDesc* pref = mpPrefs->GetPref(static_cast<size_t>(index));
  if (pref) pref->mValue = item->checkState() == Qt::Checked ? 1 : 0;
}

}  // namespace VELMO_NS
