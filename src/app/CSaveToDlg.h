#pragma once
// "Saving : <node path>": picks the folder nodes are saved into, with the check boxes "Save
// samples", "Save programs" (each shown only when the save can hold such items) and "Warn
// overwrite". The boxes' states are kept for the rest of the run.
#include <QFileDialog>

#include "framework/VelmoTypes.h"

class QCheckBox;

class CSaveToDlg : public QFileDialog {
  Q_OBJECT
 public:
  CSaveToDlg(SaveToData* data, const QString& startFolder, QWidget* parent = nullptr);

  // The folder chosen (valid after the dialog was accepted).
  QString Folder() const { return mFolder; }
  QCheckBox* SaveSamplesBox() const { return mSamples; }
  QCheckBox* SaveProgramsBox() const { return mPrograms; }
  QCheckBox* WarnOverwriteBox() const { return mWarn; }

  // The check states shared by every use of the dialog in this run (all 1 at start).
  static uchar sSavePrograms;
  static uchar sSaveSamples;
  static uchar sWarnOverwrite;
  // The caption shared by the program's file dialogs.
  static QString& Title();

  void accept() override;

 private:
  SaveToData* mData;
  QString mFolder;
  QCheckBox* mSamples = nullptr;
  QCheckBox* mPrograms = nullptr;
  QCheckBox* mWarn = nullptr;
};
