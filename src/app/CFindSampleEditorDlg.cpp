/*
 * Adds a row to Qt's own file dialog that shows the stored editor path, with a button that takes
 * the system association instead. Both ways of closing go through accept(), which leaves the
 * result in mChosen.
 */
#include "app/CFindSampleEditorDlg.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "app/CSaveToDlg.h"
#include "platform/Profile.h"
#include "platform/FileDialogs.h"

CFindSampleEditorDlg::CFindSampleEditorDlg(const QString& startFolder, QWidget* parent) : QFileDialog(parent) {
  // The extra row goes into the dialog's widget layout, which a native dialog would not show.
  setOption(QFileDialog::DontUseNativeDialog, true);
  setFileMode(QFileDialog::ExistingFile);
  setAcceptMode(QFileDialog::AcceptOpen);
  setNameFilters({"Executables (*)", "All Files (*)"});
  // Not the process's current folder: the root when started from a launcher.
  setDirectory(QString::fromStdString(velmo::StartFolder(startFolder.toStdString())));
  CSaveToDlg::Title() = "Select a sample editor : ";
  setWindowTitle(CSaveToDlg::Title());

  auto* row = new QHBoxLayout();
  mSystem = new QPushButton("Use system association", this);
  auto* label = new QLabel("Current :", this);
  mCurrent = new QLineEdit(this);
  mCurrent->setReadOnly(true);
  const std::string current = velmo::Profile::App().GetString("velmo", "Sample editor path", "");
  mCurrent->setText(current.empty() ? QString("System association") : QString::fromStdString(current));
  row->addWidget(mSystem);
  row->addWidget(label);
  row->addWidget(mCurrent, 1);
  // rowCount() is one past the last row, so the new row lands below the existing ones, across all
  // columns.
  if (auto* grid = qobject_cast<QGridLayout*>(layout()))
    grid->addLayout(row, grid->rowCount(), 0, 1, grid->columnCount());

  connect(mSystem, &QPushButton::clicked, this, [this] {
    // Set before accept(), which reads it to skip the file selection.
    mUseSystem = true;
    accept();
  });
}

void CFindSampleEditorDlg::accept() {
  if (mUseSystem) {
    mChosen.clear();
    QDialog::accept();  // no file needed: the empty name stands for the system association
    return;
  }
  const QStringList files = selectedFiles();
  // Stored before the base class checks the file: a refused name stays here while the dialog
  // remains open, so it counts only once the dialog is accepted.
  mChosen = files.isEmpty() ? QString() : files.first();
  QFileDialog::accept();
}
