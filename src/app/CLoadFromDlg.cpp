#include "app/CLoadFromDlg.h"

#include <QCheckBox>
#include <QGridLayout>

#include "framework/CNode.h"
#include "app/CSaveToDlg.h"
#include "platform/FileDialogs.h"

uchar CLoadFromDlg::sLoadDependants = 1;

QStringList CLoadFromDlg::NameFilters(const QString& filter) {
  QStringList out;
  const QStringList parts = filter.split('|');
  for (int i = 0; i + 1 < parts.size(); i += 2) {
    const QString desc = parts[i].trimmed();
    QString patterns = parts[i + 1].trimmed();
    if (desc.isEmpty() && patterns.isEmpty()) continue;
    patterns.replace(';', ' ');
    if (patterns == "*.*") patterns = "*";
    out << (desc + " (" + patterns + ")");
  }
  if (out.isEmpty()) out << "All Files (*)";
  return out;
}

CLoadFromDlg::CLoadFromDlg(CNode* node, const QString& filter, const QString& startFolder, QWidget* parent)
    : QFileDialog(parent) {
  setOption(QFileDialog::DontUseNativeDialog, true);
  setFileMode(QFileDialog::ExistingFiles);
  setAcceptMode(QFileDialog::AcceptOpen);
  setNameFilters(NameFilters(filter));
  // Not the process's current folder: the root when started from a launcher.
  setDirectory(QString::fromStdString(velmo::StartFolder(startFolder.toStdString())));

  CSaveToDlg::Title() = QString::fromStdString("Loading to : " + (node ? node->GetNodePath() : std::string()));
  setWindowTitle(CSaveToDlg::Title());

  mDependants = new QCheckBox("Load dependant items", this);
  mDependants->setChecked(sLoadDependants != 0);
  if (auto* grid = qobject_cast<QGridLayout*>(layout())) grid->addWidget(mDependants, grid->rowCount(), 0, 1, -1);
  connect(mDependants, &QCheckBox::toggled, this, [](bool on) { sLoadDependants = on ? 1 : 0; });
}
