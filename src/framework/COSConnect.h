#pragma once
// The framework's one door to the operating system and the user interface: warnings and
// questions, the overwrite question with its abort and yes-to-all state, status text and
// progress, window timers, the busy cursor, device preferences in the profile, the temporary
// folder, file-name utilities, the hand-off of a sample to the external sample editor and the
// reporting of framework exceptions. The hub makes the one object (CHub::mpOSConnect); the
// user interface behind it is the COSHost installed with SetHost.
#include <cstdint>
#include <string>
#include <vector>

#include "framework/VelmoTypes.h"

class CHub;
class CNode;
class CBaseDevice;
class CVelmoException;
class COSHost;
class QWidget;

class COSConnect {
 public:
  // Exit code of the program after a fatal exception.
  static constexpr int kFatalExitCode = 3;

  COSConnect();
  explicit COSConnect(CHub* hub);
  virtual ~COSConnect();
  COSConnect(const COSConnect&) = delete;
  COSConnect& operator=(const COSConnect&) = delete;

  // The user interface of the program (process-wide; null until the shell installs one).
  static void SetHost(COSHost* host);
  static COSHost* GetHost();
  // Set once a fatal exception was reported; the shell checks it before its event loop runs.
  static int GetFatalExitCode();
  static void ResetFatalExitCode();  // for tests

  // ---- Flags ----
  void SetWarnUser(uchar warn) { mWarnUser = warn; }
  uchar GetWarnUser() const { return mWarnUser; }
  // Re-arms the overwrite question and clears the abort flag (the start of each batch).
  void SetOverwriteFlag() {
    mAskOverwrite = 1;
    mAbortOp = 0;
    mAbortChosen = 0;
  }
  uchar GetOverwriteFlag() const { return mAskOverwrite; }
  uchar GetAbortOpFlag() const { return mAbortOp; }
  void SetAbortOpFlag(uchar abort) { mAbortOp = abort; }

  // ---- Why transfers fail ----
  // The user pressed Esc while an operation ran: whatever stops because of it is no error.
  void NoteUserCancel() { mUserCancelled = 1; }
  uchar UserCancelled() const { return mUserCancelled; }
  // Why the transfer that fails next failed (the unit's error text, a demo unit, a full disk),
  // for the one message that reports it; the first reason noted is kept. True when this
  // reason is the one kept.
  bool NoteTransferError(const std::string& reason);
  // The reason noted, which is then forgotten: the caller shows it.
  std::string TakeTransferError();
  // How many noted reasons have been taken to be shown so far: whoever noted one can tell
  // whether the user has been told it already.
  uint32_t TransferErrorsTaken() const { return mTransferErrorsTaken; }
  // A unit whose link ended with a USB error: its own box told the user, so the transfers
  // that fail with it are that one fault and are not reported again.
  void NoteUnitLost(const CNode* device);
  // Whether `node` (a device, or a node of one) belongs to a unit lost since the shell last
  // cleared the transfer state.
  bool IsOfLostUnit(CNode* node) const;
  // A save stopped by the abort flag because the unit of `node` was lost: the file it was to
  // write at `path` is not tried, and is named in that unit's box with the transfer that failed
  // with it (callback eCBTransferNotTried). True then: the caller skips the file and goes on
  // with the rest of its batch, so that every file the save would have written is named. False
  // when the unit is not lost (the caller stops as it always did); when the flag was set by a
  // failed transfer (a full disk), not by the user's Esc or "Abort", that the rest of the save
  // is not written is noted then (RestNotSaved).
  bool NotTriedWithLostUnit(CNode* node, const std::string& path);
  // A save stopped with files left because a transfer failed: the summary of the failures says
  // so, where the user would otherwise take the files it does not name for saved.
  uchar RestNotSaved() const { return mRestNotSaved; }
  // Forgets the cancel, the reason and the lost units (the shell, once an operation is over).
  void ClearTransferState();

  // ---- File-name utilities ("/" and "\" both separate folders) ----
  static std::string GetFilenameFromPath(std::string* path);
  static std::string GetPathFromFullPath(std::string* path);
  static std::string RemoveExtensionFromFileName(std::string* path);
  static std::string GetExtensionFromFilename(std::string* name);
  static uchar IsValidName(std::string name);

  // ---- Reporting and user interface ----
  void OnException(CVelmoException* e);
  void OnStatusText(std::string text);
  void ShowProgress(unsigned short percent, std::string* text);
  void SetTimer(unsigned short id, uint32_t periodMs);
  // The main window exists from here on (null: it is gone).
  void ConnectMainFrame(QWidget* mainWindow);
  QWidget* GetMainWindow() const { return mpMainWnd; }
  void ShowBusy(bool busy);
  uchar WarnUser(std::string text, uchar flag = 0);
  // Whether a warning asked for now would be dropped for want of a focused window to show it
  // over (none has the focus for a moment after a dialog closes): what must be told waits.
  bool WarningWaitsForWindow() const;
  uchar GetConfirmation(std::string text);
  uchar DoOverwriteFile(std::string path, uchar warn);
  uchar WarnOverwrite(std::string text);
  // The base name of a batch rename, at most maxChars characters (0: no limit).
  uchar GetNameForBatchRename(std::string* name, size_t maxChars = 0);

  // ---- Files and preferences ----
  // The per-user scratch folder ("K34Temp") + the name made into one safe path component.
  std::string GetPathToTempFolder(std::string name);
  uchar ReadPref(CBaseDevice* device, SPrefDesc* pref);
  void WritePref(CBaseDevice* device, SPrefDesc* pref);
  // Hands a sample node to the external sample editor.
  void EditNode(CNode* node);

  CHub* GetHub() const { return mpHub; }

 private:
  // Fields, in this order.
  uchar mAskOverwrite = 1;
  CHub* mpHub = nullptr;
  uchar mWarnUser = 1;
  uchar mAbortOp = 0;
  QWidget* mpMainWnd = nullptr;
  uchar mReporting = 0;
  uchar mUserCancelled = 0;
  std::string mTransferError;
  uint32_t mTransferErrorsTaken = 0;
  std::vector<const CNode*> mLostUnits;  // only compared, never called: they may be gone
  uchar mAbortChosen = 0;                // the abort flag is the user's "Abort"
  uchar mRestNotSaved = 0;
};
