#pragma once
// "Loading to : <node path>": picks one or more files to load into a node, with the check box
// "Load dependant items", whose state is kept for the rest of the run.
#include <QFileDialog>

class CNode;
class QCheckBox;

class CLoadFromDlg : public QFileDialog {
  Q_OBJECT
 public:
  // filter: the node's load filter (`CNode::GetLoadFilterStr`; null or "" for every file).
  CLoadFromDlg(CNode* node, const char* filter, const QString& startFolder, QWidget* parent = nullptr);

  // The folder the dialog shows (the one it ended in, after it closed).
  QString Folder() const { return directory().absolutePath(); }
  QCheckBox* LoadDependantsBox() const { return mDependants; }

  static uchar sLoadDependants;
  // A node's load filter, pairs of a label and its patterns, each text ended by a 0 and the
  // list by an empty text ("Samples (*.wav;*.aif)\0*.wav;*.aif\0All\0*.*\0"), as Qt name
  // filters ("Samples (*.wav *.aif)", "All (*)"), with "All Files (*)" after them when no pair
  // takes every file.
  static QStringList NameFilters(const char* filter);

 protected:
  // The dialog lists a file whose name is not UTF-8 with replacement characters, and its own
  // check would then call the listed file missing: such a file is taken when it is on disk.
  void accept() override;

 private:
  QCheckBox* mDependants = nullptr;
};
