#pragma once
// What COSConnect needs of the program's user interface and session: message boxes, the
// three dialogs, the status line and progress bar, window timers, the busy cursor, the
// sample-file watcher, the upload-cache folder, starting programs and ending the program.
//
// The shell implements it over its main window (and the dialogs of COSConnectDialogs.h) and
// installs it with COSConnect::SetHost before it creates the hub; tests install a scripted
// fake. Every operation runs on the user-interface thread.
#include <cstdint>
#include <string>
#include <vector>

class CNode;
class QWidget;

class COSHost {
 public:
  virtual ~COSHost() = default;

  enum class BoxIcon { None, Information, Warning, Question, Critical };
  // Who owns a message box: the window that has the keyboard focus (task-modal), the
  // application's main window, or nobody.
  enum class BoxOwner { FocusWindow, Application, None };

  // ---- Message boxes ----
  // True when some window of the program has the keyboard focus.
  virtual bool HasFocusWindow() = 0;
  // A window of the program takes files dropped from another program (null when it is done):
  // that program may keep the keyboard until the window manager hands it over, yet the
  // questions and warnings of the drop belong to this window and are shown over it.
  virtual void SetDropWindow(QWidget* window) { (void)window; }
  // A message box with one OK button.
  virtual void MessageBox(BoxOwner owner, const std::string& caption, const std::string& text, BoxIcon icon) = 0;
  // The one box that tells that a unit's link ended with a USB error (`text`); the transfers
  // that fail with the unit say no more. A host that sums up failed transfers may show it once
  // the operation is over, naming in it the files that failed with the unit (`device`, only
  // compared: it is deleted on the next idle pass). Shown at once here.
  virtual void UnitLostBox(const CNode* device, const std::string& caption, const std::string& text) {
    (void)device;
    MessageBox(BoxOwner::FocusWindow, caption, text, BoxIcon::Warning);
  }
  // An OK/Cancel box over the focus window; true for OK.
  virtual bool OkCancelBox(const std::string& caption, const std::string& text, BoxIcon icon) = 0;

  // ---- Dialogs ----
  // Results of the overwrite dialog.
  enum : int { kOverwriteYes = 1, kOverwriteNo = 2, kOverwriteYesToAll = 101, kOverwriteAbort = 102 };
  // The overwrite question ("Yes", "No", "Yes to all", "Abort"), always on top, owned by the
  // editor surface, search window or browser view under the mouse, else by the main window.
  virtual int OverwriteDialog(const std::string& text) = 0;
  // Results of the already-in-the-sample-pool dialog.
  enum : int { kPoolUseThatVersion = 1, kPoolCancel = 2, kPoolTransferNewCopy = 1021 };
  virtual int AlreadyInPoolDialog() = 0;
  // The batch rename dialog showing *name; the field's text is written back (OK or not).
  // The base name takes at most maxChars characters (0: no limit). True for OK.
  virtual bool BatchRenameDialog(std::string* name, size_t maxChars) = 0;

  // ---- Main window ----
  virtual void SetStatusText(const std::string& text) = 0;
  // Progress bar: a percentage and a text; 100 ends it. Returns after the window showed it.
  virtual void ShowProgress(unsigned short percent, const std::string* text) = 0;
  // Starts (or restarts) the window timer of that id; its ticks go to CHub::OnTimer.
  virtual void StartTimer(uint16_t id, uint32_t periodMs) = 0;
  // Shows the wait cursor (true) or the normal cursor again (false).
  virtual void SetBusyCursor(bool busy) = 0;

  // ---- Sample-file watcher (of files handed to the external editor) ----
  virtual bool HasWatcher() = 0;
  virtual void WatcherStop() = 0;
  virtual void WatcherStart() = 0;
  virtual void WatcherAddFile(const std::string& path, unsigned char deviceID) = 0;
  virtual void WatcherRemoveFile(const std::string& path) = 0;

  // ---- Files and programs ----
  // The folder samples are handed to the external editor in (velmo::Paths::UploadCacheDir()).
  virtual std::string UploadCacheDir();
  // Starts a program with an argument list (no shell involved); false when it cannot start.
  virtual bool StartDetached(const std::string& program, const std::vector<std::string>& args);
  // Opens a file with the program the desktop associates with it; false when the desktop has
  // none for the file's type or cannot start it.
  virtual bool OpenWithSystem(const std::string& path);
  // Lets the user choose the sample editor program (the "Choose Sample Editor" command);
  // answers its path, stored as the sample editor, or "" when the user chose none.
  virtual std::string ChooseSampleEditor() { return {}; }

  // ---- Session ----
  // Ends the program with that (non-zero) exit code after the current event; when the event
  // loop does not run yet, the shell checks COSConnect::GetFatalExitCode() before it starts.
  virtual void QuitApplication(int exitCode) = 0;
};
