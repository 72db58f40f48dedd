/*
 * Connects the program's file saving, warnings and transfers to the user interface through one
 * shared host object, and copes when that host is absent. Questions asked during a save leave
 * their answers in member flags, so that a "yes to all" or an abort affects the files that follow.
 * A failed transfer leaves its reason and its lost unit here, for later code to take, test and
 * finally clear. Opening a sample in an editor joins these parts: it fetches the sample into a
 * cache folder, lets a watcher follow the file and then starts the editor.
 */
#include "framework/COSConnect.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <system_error>

#include "framework/BoxCaption.h"
#include "framework/CBaseDevice.h"
#include "framework/CFile.h"
#include "framework/CHub.h"
#include "framework/CNode.h"
#include "framework/COSHost.h"
#include "framework/CVelmoException.h"
#include "framework/DebugLog.h"
#include "platform/Paths.h"
#include "platform/Profile.h"
#include "platform/SaveNames.h"

namespace fs = std::filesystem;

namespace {

// Shared by all COSConnect objects and held as a plain pointer that is not deleted here. It may be
// null, so each use tests it first.
COSHost* sHost = nullptr;
int sFatalExitCode = 0;
bool sCursorSaved = false;  // ShowBusy: a cursor is saved (the wait cursor shows)

const char* const kCaption = kBoxCaption;
const char* const kEditCaption = kBoxCaption;

size_t LastSeparator(const std::string& s) { return s.find_last_of("/\\"); }

// Removes white space from the end only. The cast to unsigned char is needed because isspace is
// undefined for negative char values, which bytes above 127 can be.
std::string TrimRight(std::string s) {
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.pop_back();
  return s;
}

void Log(const char* text) {
  if (DebugLog::s_this) DebugLog::s_this->DebugOut("%s", text);
}

}  // namespace

COSConnect::COSConnect() = default;
COSConnect::COSConnect(CHub* hub) : mpHub(hub) {}
COSConnect::~COSConnect() = default;

void COSConnect::SetHost(COSHost* host) { sHost = host; }
COSHost* COSConnect::GetHost() { return sHost; }
int COSConnect::GetFatalExitCode() { return sFatalExitCode; }
void COSConnect::ResetFatalExitCode() { sFatalExitCode = 0; }

// ---- File-name utilities ----

std::string COSConnect::GetFilenameFromPath(std::string* path) {
  // Both slash kinds count as separators. Without one, the whole text is the name; with one at the
  // end, as in "a/b/", the result is empty.
  if (!path) return {};
  const size_t sep = LastSeparator(*path);
  return sep == std::string::npos ? *path : path->substr(sep + 1);
}

// The separator itself is dropped: "a/b.wav" gives "a". Text without a separator comes back whole,
// not empty.
std::string COSConnect::GetPathFromFullPath(std::string* path) {
  if (!path) return {};
  const size_t sep = LastSeparator(*path);
  return sep == std::string::npos ? *path : path->substr(0, sep);
}

std::string COSConnect::RemoveExtensionFromFileName(std::string* path) {
  // The folder part is cut off first, so a dot in a folder name is not taken for the extension.
  // Only the last dot counts: "x/kick.v2.wav" gives "kick.v2".
  std::string name = GetFilenameFromPath(path);
  const size_t dot = name.rfind('.');
  return dot == std::string::npos ? name : name.substr(0, dot);
}

// Keeps the dot and turns the letters to upper case, so "kick.wav" gives ".WAV". A name without a
// dot comes back whole in upper case.
std::string COSConnect::GetExtensionFromFilename(std::string* name) {
  if (!name) return {};
  const size_t dot = name->rfind('.');
  std::string ext = dot == std::string::npos ? *name : name->substr(dot);
  for (char& c : ext) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return ext;
}

// A name is refused when it is empty or holds nothing but white space; no other character is
// checked.
uchar COSConnect::IsValidName(std::string name) { return TrimRight(std::move(name)).empty() ? 0 : 1; }

// ---- Reporting ----

void COSConnect::OnException(CVelmoException* e) {
  if (!e) return;
  // Guards against re-entry: an exception reported while the box below is still open raises no
  // second box. The fatal check further down is outside this guard and still runs.
  if (!mReporting) {
    mReporting = 1;
    if (e->GetCode() >= eNVErrFirstUnknown) {
      if (sHost)
        sHost->MessageBox(COSHost::BoxOwner::Application, kCaption, "Unknown Velmo exception thrown",
                          COSHost::BoxIcon::Warning);
    } else if (DebugLog::s_this) {
      DebugLog::s_this->DebugOut("Exception %u (%s) at %s:%ld\n", unsigned(e->GetCode()), e->GetErrorText(),
                                 e->GetMessage().c_str(), e->GetLine());
    }
    mReporting = 0;
  }
  if (e->GetLevel() == eNVLevelFatal) {
    // A fatal error ends the program with a failure code, also when it happens before the
    // event loop runs (the shell checks GetFatalExitCode before it starts the loop).
    sFatalExitCode = kFatalExitCode;
    if (sHost) {
      sHost->MessageBox(COSHost::BoxOwner::Application, kCaption, "Fatal exception in Velmo",
                        COSHost::BoxIcon::Critical);
      sHost->QuitApplication(kFatalExitCode);
    }
  }
}

// Status text, progress and timers are dropped until ConnectMainFrame has supplied a main window.
void COSConnect::OnStatusText(std::string text) {
  if (mpMainWnd && sHost) sHost->SetStatusText(text);
}

void COSConnect::ShowProgress(unsigned short percent, std::string* text) {
  if (mpMainWnd && sHost) sHost->ShowProgress(percent, text);
}

void COSConnect::SetTimer(unsigned short id, uint32_t periodMs) {
  if (mpMainWnd && sHost) sHost->StartTimer(id, periodMs);
}

void COSConnect::ConnectMainFrame(QWidget* mainWindow) { mpMainWnd = mainWindow; }

void COSConnect::ShowBusy(bool busy) {
  if (busy && !sCursorSaved) {
    sCursorSaved = true;
    if (sHost) sHost->SetBusyCursor(true);
  } else {
    sCursorSaved = false;
    if (sHost) sHost->SetBusyCursor(false);
  }
}

// The answer is 1 whether or not a box was shown. Without a window in focus the text is dropped,
// which callers can foresee with WarningWaitsForWindow.
uchar COSConnect::WarnUser(std::string text, uchar) {
  if (mWarnUser && sHost && sHost->HasFocusWindow())
    sHost->MessageBox(COSHost::BoxOwner::FocusWindow, kCaption, text, COSHost::BoxIcon::Warning);
  return 1;
}

bool COSConnect::WarningWaitsForWindow() const { return mWarnUser && sHost && !sHost->HasFocusWindow(); }

// The two silent cases differ: with warnings switched off the answer is yes, but with warnings on
// and nobody to ask it is no.
uchar COSConnect::GetConfirmation(std::string text) {
  if (!mWarnUser) return 1;
  if (!sHost || !sHost->HasFocusWindow()) return 0;
  return sHost->OkCancelBox(kCaption, text, COSHost::BoxIcon::Question) ? 1 : 0;
}

uchar COSConnect::DoOverwriteFile(std::string path, uchar warn) {
  // Within one save, a file is asked about once: an item saved again (a sample that two saved
  // programs use) finds its file written by this save, or kept by the user's answer.
  if (const std::optional<bool> earlier = velmo::SaveDecision(path)) return *earlier ? 1 : 0;
  std::error_code ec;
  // The question is asked only when warn is set and the file exists. A failed existence check sets
  // ec instead of throwing and counts as no file.
  const uchar write = !warn || !fs::exists(path, ec)
                          ? 1
                          : WarnOverwrite("Do you want to overwrite this file : " + GetFilenameFromPath(&path) + " ?");
  velmo::NoteSaveDecision(path, write != 0);
  return write;
}

uchar COSConnect::WarnOverwrite(std::string text) {
  // After "yes to all" mAskOverwrite is 0, so later calls end here with a yes.
  if (!mAskOverwrite || !mWarnUser) return 1;
  // Nobody to ask: keep the file.
  if (!sHost) return 0;
  switch (sHost->OverwriteDialog(text)) {
    case COSHost::kOverwriteYes: return 1;
    case COSHost::kOverwriteYesToAll: mAskOverwrite = 0; return 1;
    // An abort refuses this file and also raises two flags: mAbortOp says to stop, and
    // mAbortChosen records that the user chose it, which NotTriedWithLostUnit relies on.
    case COSHost::kOverwriteAbort:
      mAbortOp = 1;
      mAbortChosen = 1;
      return 0;
    default: return 0;
  }
}

uchar COSConnect::GetNameForBatchRename(std::string* name, size_t maxChars) {
  if (!name || !sHost) return 0;
  return sHost->BatchRenameDialog(name, maxChars) ? 1 : 0;
}

// ---- Files and preferences ----

std::string COSConnect::GetPathToTempFolder(std::string name) {
  // The folder is created before the path is handed out, so the caller can open a file there
  // directly.
  const std::string dir = velmo::Paths::K34TempDir();
  velmo::Paths::EnsureDir(dir);
  return velmo::JoinSafe(dir, name);
}

uchar COSConnect::ReadPref(CBaseDevice* device, SPrefDesc* pref) {
  if (pref) {
    const std::string section = device ? device->GetName() : std::string();
    // A missing entry reads as 1. Only the low byte is kept, so a stored 256 reads as 0.
    pref->mValue = static_cast<uchar>(velmo::Profile::App().GetInt(section, pref->mName, 1) & 0xFF);
  }
  return 1;
}

void COSConnect::WritePref(CBaseDevice* device, SPrefDesc* pref) {
  if (!pref) return;
  const std::string section = device ? device->GetName() : std::string();
  velmo::Profile::App().WriteInt(section, pref->mName, pref->mValue);
}

void COSConnect::EditNode(CNode* node) {
  if (!node) return;
  if (node->IsBusy()) {
    Log("node busy !!\n");
    return;
  }
  // Only nodes whose file type is that of ".wav" go on; others are ignored without a message.
  if (node->GetFileType() != FileTypeCode(".wav")) return;

  const std::string cacheDir = sHost ? sHost->UploadCacheDir() : velmo::Paths::UploadCacheDir();
  velmo::Paths::EnsureDir(cacheDir);
  // The name comes from the unit: one safe path component inside the cache folder.
  const std::string path = velmo::JoinSafe(cacheDir, TrimRight(node->GetName()) + ".wav");

  std::error_code ec;
  bool existed = fs::exists(path, ec);
  bool upload = !existed;
  if (existed) {
    // Without a host the answer is cancel, so a copy already in the cache is left alone.
    const int answer = sHost ? sHost->AlreadyInPoolDialog() : COSHost::kPoolCancel;
    if (answer == COSHost::kPoolTransferNewCopy) {
      const bool watcher = sHost && sHost->HasWatcher();
      // The watcher is paused while the file is removed and started again before the failure
      // return, so a failed removal does not leave it stopped.
      if (watcher) sHost->WatcherStop();
      const bool removed = fs::remove(path, ec) && !ec;
      if (removed && watcher) sHost->WatcherRemoveFile(path);
      if (watcher) sHost->WatcherStart();
      if (!removed) return;
      upload = true;
    } else if (answer != COSHost::kPoolUseThatVersion) {
      return;
    }
  }

  CFile file;
  std::string error;
  // modeNoTruncate keeps the contents of a cached copy the user chose to reuse; modeCreate makes
  // the file when there is none.
  if (!file.Open(path, CFile::modeCreate | CFile::modeReadWrite | CFile::modeNoTruncate, &error)) {
    if (sHost)
      sHost->MessageBox(COSHost::BoxOwner::None, kEditCaption,
                        path + ": " + error +
                            "\nThis is probably because the file is already in the sample editor. You may have "
                            "to close the file before transfering the sample",
                        COSHost::BoxIcon::Warning);
    return;
  }
  if (upload) {
    Log("Uploading File \n");
    uchar ok = 0;
    try {
      ok = node->Upload(&file);
      // Closing is part of the attempt: a CFileException from Close counts as a failed transfer
      // and takes the clean-up path below.
      if (ok) file.Close();
    } catch (CFileException&) {
      ok = 0;
    } catch (CVelmoException&) {
      // The transfer failed or was cancelled: nothing half-written may reach the editor.
      file.CloseQuietly();
      fs::remove(path, ec);
      throw;
    }
    if (!ok) {
      file.CloseQuietly();
      fs::remove(path, ec);
      // Taking the reason also empties it, so it is not shown again for a later transfer.
      const std::string reason = TakeTransferError();
      WarnUser(
          "Couldn't get the sample " + node->GetName() + " from the sampler" + (reason.empty() ? "" : "\n" + reason),
          0);
      return;
    }
  }
  file.CloseQuietly();

  // The file is watched only after it is complete and closed, together with the device ID of the
  // unit it came from.
  if (sHost && sHost->HasWatcher()) sHost->WatcherAddFile(path, node->GetDeviceID());

  velmo::Profile& profile = velmo::Profile::App();
  std::string editor = profile.GetString("velmo", "Sample editor path", "");
  // A stored editor that no longer exists is cleared from the profile, so the message appears once
  // and the system association is used from then on.
  if (!editor.empty() && !fs::exists(editor, ec)) {
    if (sHost)
      sHost->MessageBox(COSHost::BoxOwner::None, kEditCaption,
                        "Sample editor not available - defaulting to system association", COSHost::BoxIcon::Warning);
    profile.WriteString("velmo", "Sample editor path", "");
    editor.clear();
  }
  if (!sHost) return;
  if (!editor.empty()) {
    if (!sHost->StartDetached(editor, {path}))
      sHost->MessageBox(COSHost::BoxOwner::None, kEditCaption, "The sample editor " + editor + " could not be started.",
                        COSHost::BoxIcon::Warning);
    return;
  }
  if (sHost->OpenWithSystem(path)) return;
  // Nothing on this desktop opens the file: the user chooses the editor, and the sample goes
  // to it straight away.
  std::string shown = path;
  if (!sHost->OkCancelBox(kEditCaption,
                          "No sample editor has been chosen, and no application on this desktop opens " +
                              GetFilenameFromPath(&shown) +
                              ".\n\nChoose Sample Editor now? (It is kept for the next samples too.)",
                          COSHost::BoxIcon::Question))
    return;
  editor = sHost->ChooseSampleEditor();
  if (editor.empty()) return;
  if (!sHost->StartDetached(editor, {path}))
    sHost->MessageBox(COSHost::BoxOwner::None, kEditCaption, "The sample editor " + editor + " could not be started.",
                      COSHost::BoxIcon::Warning);
}

// The first reason wins until it is taken: later ones are refused with false, since they often
// only follow from the first.
bool COSConnect::NoteTransferError(const std::string& reason) {
  if (!mTransferError.empty() || reason.empty()) return false;
  mTransferError = reason;
  return true;
}

std::string COSConnect::TakeTransferError() {
  std::string reason;
  reason.swap(mTransferError);
  // Counts only calls that really returned a reason.
  if (!reason.empty()) ++mTransferErrorsTaken;
  return reason;
}

// Each unit is listed once. The pointers serve only for comparison and are not dereferenced
// through this list.
void COSConnect::NoteUnitLost(const CNode* device) {
  if (device && std::find(mLostUnits.begin(), mLostUnits.end(), device) == mLostUnits.end())
    mLostUnits.push_back(device);
}

bool COSConnect::IsOfLostUnit(CNode* node) const {
  if (!node || mLostUnits.empty()) return false;
  auto lost = [this](const CNode* n) { return std::find(mLostUnits.begin(), mLostUnits.end(), n) != mLostUnits.end(); };
  // The node is alive (the caller holds it); the device it names is asked only when the node
  // itself is no lost device.
  return lost(node) || lost(node->GetDeviceNode());
}

// True means that the caller should skip this file because its unit is gone, and that the
// application has been told. False means not skipped here, which covers both a normal save and one
// stopped for another reason.
bool COSConnect::NotTriedWithLostUnit(CNode* node, const std::string& path) {
  // The link of a lost unit sets the abort flag. A flag set for any other reason stops the save:
  // the user's Esc or "Abort" without a word; a failed transfer (a full disk) leaves the rest
  // unwritten, which the failure summary is to say.
  if (!mAbortOp) return false;
  if (!IsOfLostUnit(node)) {
    if (!mAbortChosen && !mUserCancelled) mRestNotSaved = 1;
    return false;
  }
  std::string copy = path;
  // The callback receives pointers to local data, which are valid only until it returns.
  VelmoDownloadData skipped;
  skipped.mpPath = &copy;
  skipped.mpDevice = node;
  DebugLog::Out("not tried, its unit lost: %s\n", path.c_str());
  if (mpHub) mpHub->DoCallback(eCBTransferNotTried, &skipped);
  return true;
}

// Forgets the errors and lost units of earlier transfers. The abort flags mAbortOp and
// mAbortChosen are not touched here.
void COSConnect::ClearTransferState() {
  mUserCancelled = 0;
  mRestNotSaved = 0;
  mTransferError.clear();
  mLostUnits.clear();
}
