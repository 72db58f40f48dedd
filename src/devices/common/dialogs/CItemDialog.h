#pragma once
// Base of the plug-ins' small item dialogs: a modal dialog with a small tool-window caption
// and the number checks of their count fields. A count that is no whole number, or lies
// outside its range, shows the standard message and keeps the dialog open with the focus on
// the field.
#include <QDialog>
#include <QString>
#include <cstddef>
#include <functional>
#include <string>

#include "platform/EnterRepeats.h"

class QLineEdit;
class QPushButton;
class QBoxLayout;

namespace VELMO_NS {

class CItemDialog : public QDialog {
 public:
  // How a failed check is shown; tests replace it (an empty function restores the box).
  static void SetValidationMessageHandler(std::function<void(const QString&)> handler);
  static void ShowValidationMessage(const QString& text);

  // The window with the keyboard focus, and the program's main window (either may be null).
  static QWidget* FocusWindow();
  static QWidget* MainWindow();

 protected:
  CItemDialog(QWidget* parent, bool toolCaption);
  // Reads a whole number in [minimum, maximum] from the edit; on failure shows the message,
  // focuses the edit and answers false.
  static bool ReadCount(QLineEdit* edit, long minimum, long maximum, unsigned* out);
  // A digits-only edit.
  static QLineEdit* MakeCountEdit(QWidget* parent, const char* objectName);
  // The edit of a name the unit keeps: its characters only (`diskName`: of a file or folder on
  // its disk), at most `maxChars` of them as the user types (CItemNameValidator).
  static QLineEdit* MakeNameEdit(QWidget* parent, size_t maxChars, bool diskName = false);
  // Shows a proposed name whole, also one longer than the field's limit.
  static void ShowName(QLineEdit* edit, const std::string& name);
  // Reads the name from the edit; a name without a visible character shows the message,
  // focuses the edit and answers false.
  static bool ReadName(QLineEdit* edit, std::string* out);
  // "OK" (default) and "Cancel" in one row, connected to accept and reject.
  QBoxLayout* MakeOkCancel(QPushButton** ok = nullptr, QPushButton** cancel = nullptr);
  // The dialog opens with the focus in its first field and that field's text selected, so that
  // what the user types replaces the proposal. Subclasses fill their fields first, then call it.
  void showEvent(QShowEvent* event) override;
  // A held Enter (the key that opened the dialog from the browser, still down) repeats: only a
  // press of its own confirms the dialog, never what the user has not seen.
  // The fields and buttons take the keys first: the repeats are told apart before they do.
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  velmo::EnterRepeats mEnterRepeats;
};

}  // namespace VELMO_NS
