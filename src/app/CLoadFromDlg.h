#pragma once
// "Loading to : <node path>": picks one or more files to load into a node, with the check box
// "Load dependant items", whose state is kept for the rest of the run.
#include <QFileDialog>

class CNode;
class QCheckBox;

class CLoadFromDlg : public QFileDialog {
  Q_OBJECT
 public:
  // filter: the node's load filter, "description|patterns|..." pairs ("" for every file).
  CLoadFromDlg(CNode* node, const QString& filter, const QString& startFolder, QWidget* parent = nullptr);

  // The folder the dialog shows (the one it ended in, after it closed).
  QString Folder() const { return directory().absolutePath(); }
  QCheckBox* LoadDependantsBox() const { return mDependants; }

  static uchar sLoadDependants;
  // "Samples|*.wav;*.aif|All|*" → Qt name filters ("Samples (*.wav *.aif)", "All (*)").
  static QStringList NameFilters(const QString& filter);

 private:
  QCheckBox* mDependants = nullptr;
};
