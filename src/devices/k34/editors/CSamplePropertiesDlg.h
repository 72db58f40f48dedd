#pragma once
// "<name>   Properties": a sample's loop mode, root pitch and tuning, which the user may
// change, and its length, rate and memory type. "OK" sends each change through the sample's
// own setters (loop mode, semitone, fine tune, root note, in that order); the sample keeps a
// value only when the unit confirms it. Without a sample the dialog stays empty.
#include <QString>
#include <optional>

#include "devices/common/dialogs/CItemDialog.h"

class QComboBox;
class QLabel;
class QLineEdit;

namespace VELMO_NS {

class CSample;

class CSamplePropertiesDlg : public CItemDialog {
 public:
  static constexpr const char* kLoopModes[6] = {"No Looping",    "One Shot",    "Loop in Rel",
                                                "Loop till Rel", "LIR->Retrig", "Play->Retrig"};

  CSamplePropertiesDlg(QWidget* parent, CSample* sample);
  ~CSamplePropertiesDlg() override;

  void accept() override;

  // A typed tune as the C library's decimal conversion reads it (leading blanks, a sign,
  // digits; no digits is 0); nothing when the number lies outside [minimum, maximum], so a
  // value is never wrapped into the range.
  static std::optional<int> ReadTune(const QString& text, int minimum, int maximum);

 private:
  CSample* mpSample;
  QComboBox* mpLoopMode;
  QLineEdit* mpPitch;
  QLineEdit* mpSemitone;
  QLineEdit* mpFineTune;
  QLabel* mpLength;
  QLabel* mpRate;
  QLabel* mpMemoryType;
};

}  // namespace VELMO_NS
