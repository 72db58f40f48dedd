#pragma once
// The program's file dialogs end here. A file dialog often comes right before a long transfer
// on the user-interface thread, which lets nothing else run until it ends: whatever the dialog
// leaves on screen when it returns (the completion popup of its file-name field, the dialog
// itself, the parts of the program's windows it covered, not yet repainted) would stay drawn
// for the whole transfer. So before a dialog's result is answered, the dialog is put away whole.
#include <string>

class QDialog;
class QWidget;

namespace velmo {

// Runs `dialog` modally, puts it away (PutAwayDialog) and answers its result.
int RunModalDialog(QDialog& dialog);

// Gives `box` (a message box or dialog about to be shown modally) the always-on-top hint when
// another window of the program shown now has it (an editor or the editor list kept on top):
// under such a window the box would be hidden from the user while it blocks the program.
void KeepAboveWindowsOnTop(QWidget& box);

// Closes every popup still out (a completer's list, a combo's list, a menu, a tool tip: after a
// modal dialog ended, they are the dialog's), hides the dialog, repaints the program's windows
// that the dialog or a popup covered, and lets the window system's answers to that (the hides,
// the exposes) run once, without user input.
void PutAwayDialog(QDialog& dialog);

// The folder a file dialog opens at: `stored` (the folder last used) when it names an
// existing folder from the root, else the user's home folder. Never the process's current
// folder, which is the root or anything else when the program was started by a launcher.
std::string StartFolder(const std::string& stored);

// A file to open (save false) or to save under, asked with the program's own file dialog,
// starting in `folder` and showing `filter` (Qt's "Name (*.ext)" form); empty when cancelled.
// When saving, a name typed without an extension gets `defaultSuffix` (when given) before the
// dialog asks whether to replace an existing file, so that it asks about the file written.
std::string ChooseFile(bool save, const std::string& folder, const std::string& filter, QWidget* parent = nullptr,
                       const std::string& defaultSuffix = std::string());

}  // namespace velmo
