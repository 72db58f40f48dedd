/*
 * Fills a form from a sample and, on OK, writes the editable fields back through the sample's
 * setters. The constructor makes the widgets first and reads the sample afterwards, so the form
 * exists even without one. On acceptance each field is judged by itself: one that cannot be used
 * is skipped and the others are still sent.
 */
#include "editors/CSamplePropertiesDlg.h"

#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include <algorithm>
#include <cctype>
#include <cstdio>

#include "platform/TitleBar.h"
#include "model/CSample.h"

namespace VELMO_NS {

namespace {
// Writes a sign and at least two digits: 5 becomes "+05", -12 stays "-12" and 0 becomes "+00".
// ReadTune accepts this form again.
QString Signed2(int v) {
  char text[16];
  std::snprintf(text, sizeof text, "%+.2d", v);
  return QString::fromLatin1(text);
}
}  // namespace

CSamplePropertiesDlg::CSamplePropertiesDlg(QWidget* parent, CSample* sample)
    : CItemDialog(parent, false), mpSample(sample) {
  setWindowTitle(QStringLiteral("[name] Properties"));
  auto* layout = new QVBoxLayout(this);
  auto* form = new QFormLayout;
  auto line = [this](const char* name) {
    auto* edit = new QLineEdit(this);
    edit->setObjectName(QString::fromLatin1(name));
    return edit;
  };
  // The placeholder text stays visible only when there is no sample to replace it.
  auto label = [this](const char* name, const char* placeholder) {
    auto* text = new QLabel(QString::fromLatin1(placeholder), this);
    text->setObjectName(QString::fromLatin1(name));
    text->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    return text;
  };
  mpLoopMode = new QComboBox(this);
  mpLoopMode->setObjectName(QStringLiteral("loopMode"));
  mpPitch = line("pitch");
  mpSemitone = line("semitone");
  mpFineTune = line("fineTune");
  mpLength = label("length", "3.82 secs");
  mpRate = label("rate", "44100");
  mpMemoryType = label("memoryType", "RAM");
  form->addRow(QStringLiteral("Loop mode:"), mpLoopMode);
  form->addRow(QStringLiteral("Pitch:"), mpPitch);
  form->addRow(QStringLiteral("Semi tune:"), mpSemitone);
  form->addRow(QStringLiteral("Fine tune:"), mpFineTune);
  form->addRow(QStringLiteral("Length:"), mpLength);
  form->addRow(QStringLiteral("Rate:"), mpRate);
  form->addRow(QStringLiteral("Sample Type:"), mpMemoryType);
  layout->addLayout(form);
  layout->addLayout(MakeOkCancel());

  if (!mpSample) return;
  for (const char* mode : kLoopModes) mpLoopMode->addItem(QString::fromLatin1(mode));
  const uint32_t mode = mpSample->GetPlaybackMode();
  // A mode of 6 or more has no entry and selects nothing. The current text is then empty and
  // matches no name in accept, so OK leaves such a mode as it is.
  mpLoopMode->setCurrentIndex(mode < std::size(kLoopModes) ? int(mode) : -1);
  mpLength->setText(QString::fromStdString(mpSample->GetLengthString()));
  mpRate->setText(QString::number(mpSample->GetSampleRate()));
  mpMemoryType->setText(QString::fromStdString(mpSample->GetMemoryTypeString()));
  mpPitch->setText(QString::fromStdString(GetNoteName(mpSample->GetRootNote())));
  mpSemitone->setText(Signed2(mpSample->GetSemitoneTune()));
  mpFineTune->setText(Signed2(mpSample->GetCentTune()));
  setWindowTitle(QString::fromStdString(mpSample->GetName()) + QStringLiteral("   Properties"));
  // The fields alone make a window whose title bar cuts the sample's name short; it is kept
  // wide enough for the whole caption (never wider than the screen).
  setMinimumWidth(std::max(velmo::TitleFitWidth(*this), minimumSizeHint().width()));
}

CSamplePropertiesDlg::~CSamplePropertiesDlg() = default;

// Reading stops at the first character that is not a digit, so "12abc" gives 12 and "abc" gives 0.
// With limits of -50 and 50, "-60" gives no value rather than -50.
std::optional<int> CSamplePropertiesDlg::ReadTune(const QString& text, int minimum, int maximum) {
  const std::string s = text.toStdString();
  size_t i = 0;
  while (i < s.size() && std::isspace(static_cast<unsigned char>(s[i]))) ++i;
  bool negative = false;
  // The increment steps past the sign whichever it is, while the comparison records whether it was
  // a minus.
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) negative = s[i++] == '-';
  long long value = 0;
  for (; i < s.size() && std::isdigit(static_cast<unsigned char>(s[i])); ++i) {
    value = value * 10 + (s[i] - '0');
    // Stopping here also keeps a very long row of digits from overflowing the number.
    if (value > 1000000) break;  // far outside any tune
  }
  if (negative) value = -value;
  if (value < minimum || value > maximum) return std::nullopt;
  return static_cast<int>(value);
}

void CSamplePropertiesDlg::accept() {
  if (mpSample) {
    const QString mode = mpLoopMode->currentText();
    // The mode sent is the position of the matching text in kLoopModes, so the list's order is the
    // numbering of the modes.
    for (size_t i = 0; i < std::size(kLoopModes); ++i)
      if (mode == QLatin1String(kLoopModes[i])) mpSample->SetPlaybackMode(static_cast<uint8_t>(i));
    // The limits lie within int8_t, so the cast cannot change the number. A tune out of range
    // leaves the sample's setting alone.
    if (auto semis = ReadTune(mpSemitone->text(), -36, 36)) mpSample->SetSemitoneTune(static_cast<int8_t>(*semis));
    if (auto cents = ReadTune(mpFineTune->text(), -50, 50)) mpSample->SetCentTune(static_cast<int8_t>(*cents));
    // Upper-casing makes the typed case irrelevant. A result of 0 sends nothing, so the root note
    // stays as it was.
    if (const uint8_t note = GetNoteFromName(mpPitch->text().toUpper().toStdString())) mpSample->SetRootNote(note);
  }
  // The base closes the dialog last, whether or not each field could be used.
  CItemDialog::accept();
}

}  // namespace VELMO_NS
