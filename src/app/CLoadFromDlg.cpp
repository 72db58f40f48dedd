#include "app/CLoadFromDlg.h"

#include <cstring>
#include <filesystem>
#include <system_error>

#include <QCheckBox>
#include <QFileInfo>
#include <QGridLayout>

#include "framework/CNode.h"
#include "app/CSaveToDlg.h"
#include "platform/FileDialogs.h"
#include "platform/LocalPaths.h"

uchar CLoadFromDlg::sLoadDependants = 1;

QStringList CLoadFromDlg::NameFilters(const char* filter) {
  QStringList out;
  bool every = false;
  const char* p = filter;
  while (p && *p) {
    QString label = QString::fromUtf8(p).trimmed();
    p += std::strlen(p) + 1;
    if (!*p) break;  // a label without patterns ends the list
    QString patterns = QString::fromUtf8(p).trimmed();
    p += std::strlen(p) + 1;
    patterns.replace(';', ' ');
    if (patterns == "*.*") patterns = "*";
    // The dialog reads the patterns from the label's last brackets: a label that shows its
    // patterns already shows them as the dialog reads them, once.
    const qsizetype open = label.lastIndexOf('(');
    if (label.endsWith(')') && open >= 0) label.truncate(open);
    out << (label.trimmed() + " (" + patterns + ")");
    every = every || patterns == "*";
  }
  // Every file stays one choice away: a unit takes kinds of file that a node's list may leave out.
  if (!every) out << "All Files (*)";
  return out;
}

CLoadFromDlg::CLoadFromDlg(CNode* node, const char* filter, const QString& startFolder, QWidget* parent)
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

void CLoadFromDlg::accept() {
  const QStringList files = selectedFiles();
  bool found = false;
  for (const QString& file : files) {
    if (QFileInfo::exists(file)) continue;
    std::error_code ec;
    if (!file.contains(QChar(0xFFFD)) || !std::filesystem::is_regular_file(velmo::ChosenFileOnDisk(file), ec)) {
      QFileDialog::accept();  // its own word on a name that is not there
      return;
    }
    found = true;
  }
  if (found) QDialog::accept();
  else QFileDialog::accept();
}
