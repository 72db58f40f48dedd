/*
 * Turns Qt's file dialog into a folder picker with a row of check boxes added to its layout. The
 * boxes start from static states that accept() writes back, so the choices carry over to the next
 * dialog.
 */
#include "app/CSaveToDlg.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>

#include "framework/CNode.h"
#include "platform/FileDialogs.h"

uchar CSaveToDlg::sSavePrograms = 1;
uchar CSaveToDlg::sSaveSamples = 1;
uchar CSaveToDlg::sWarnOverwrite = 1;

QString& CSaveToDlg::Title() {
  static QString title;
  return title;
}

CSaveToDlg::CSaveToDlg(SaveToData* data, const QString& startFolder, QWidget* parent)
    : QFileDialog(parent), mData(data) {
  // The added row needs the widget dialog's own grid layout; a native dialog would not show it.
  setOption(QFileDialog::DontUseNativeDialog, true);
  setOption(QFileDialog::ShowDirsOnly, true);
  setOption(QFileDialog::DontResolveSymlinks, true);
  setFileMode(QFileDialog::Directory);
  setAcceptMode(QFileDialog::AcceptOpen);
  setLabelText(QFileDialog::Accept, "Save to");
  // Not the process's current folder: the root when started from a launcher.
  setDirectory(QString::fromStdString(velmo::StartFolder(startFolder.toStdString())));

  std::string path = (data && data->mpNode) ? data->mpNode->GetNodePath() : std::string();
  Title() = QString::fromStdString("Saving : " + path);
  setWindowTitle(Title());

  auto* row = new QHBoxLayout();
  mSamples = new QCheckBox("Save samples", this);
  mPrograms = new QCheckBox("Save programs", this);
  mWarn = new QCheckBox("Warn overwrite", this);
  row->addWidget(mSamples);
  row->addWidget(mPrograms);
  row->addWidget(mWarn);
  row->addStretch(1);
  if (auto* grid = qobject_cast<QGridLayout*>(layout()))
    grid->addLayout(row, grid->rowCount(), 0, 1, grid->columnCount());

  mSamples->setChecked(sSaveSamples != 0);
  mPrograms->setChecked(sSavePrograms != 0);
  mWarn->setChecked(sWarnOverwrite != 0);
  // Without data both boxes show. A hidden box still holds the shared state, and accept() stores
  // it back unchanged.
  mPrograms->setVisible(!data || data->mSavePrograms != 0);
  mSamples->setVisible(!data || data->mSaveSamples != 0);
}

void CSaveToDlg::accept() {
  sSavePrograms = mPrograms->isChecked() ? 1 : 0;
  sSaveSamples = mSamples->isChecked() ? 1 : 0;
  sWarnOverwrite = mWarn->isChecked() ? 1 : 0;
  const QStringList chosen = selectedFiles();
  // With nothing selected, the folder on display is taken. This comes before the base accept(),
  // which can close the dialog and signal its listeners, so Folder() is already valid for them.
  mFolder = chosen.isEmpty() ? directory().absolutePath() : chosen.first();
  QFileDialog::accept();
}
