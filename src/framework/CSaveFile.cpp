#include "framework/CSaveFile.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <random>
#include <set>

#include "framework/CHub.h"
#include "framework/CNode.h"
#include "framework/COSConnect.h"
#include "framework/CVelmoException.h"
#include "framework/DebugLog.h"

namespace {

constexpr size_t kMaxFileName = 255;  // bytes of one path component
constexpr size_t kRandomChars = 6;
constexpr int kMaxAttempts = 64;
// Links followed from the destination before the chain counts as a loop (the kernel's own
// limit for a path).
constexpr int kMaxLinks = 40;

std::string SystemText(int error) { return error ? std::strerror(error) : std::string(); }

// The file a save to `destination` replaces: the destination itself, or, when it is a symbolic
// link, the file its chain of links ends at, so that the link stays a link and its target gets
// the new bytes. A link whose target does not exist names the file to make. False (with errno
// set) for a chain that does not end.
bool FinalTarget(const std::string& destination, std::string* target) {
  std::string path = destination;
  for (int followed = 0;; ++followed) {
    struct stat link {};
    // Anything but a link (a missing file included) is the file to write: a path that cannot
    // be written fails where the file is made, with that reason.
    if (::lstat(path.c_str(), &link) != 0 || !S_ISLNK(link.st_mode)) {
      *target = path;
      return true;
    }
    if (followed == kMaxLinks) {
      errno = ELOOP;
      return false;
    }
    std::string named(static_cast<size_t>(link.st_size > 0 ? link.st_size : 255) + 1, '\0');
    ssize_t length = 0;
    // A link may change between the two calls (or report no size): read until it fits.
    while ((length = ::readlink(path.c_str(), named.data(), named.size())) >= static_cast<ssize_t>(named.size()))
      named.resize(named.size() * 2);
    if (length <= 0) {
      if (length == 0) errno = ENOENT;
      return false;
    }
    named.resize(static_cast<size_t>(length));
    // A relative target is read from the folder the link is in.
    const size_t slash = path.find_last_of('/');
    path = named.front() == '/' || slash == std::string::npos ? named : path.substr(0, slash + 1) + named;
  }
}

// The files being written and not committed yet. A process that ends without unwinding (the
// window toolkit calls exit() when the display goes away, maybe in the middle of a transfer)
// would leave them hidden beside their destinations: the exit removes them.
struct PendingFiles {
  std::mutex lock;
  std::set<std::string> paths;
};

PendingFiles& Pending() {
  static PendingFiles* pending = new PendingFiles();  // used at exit: never destroyed
  return *pending;
}

void RemovePendingAtExit() {
  PendingFiles& p = Pending();
  std::lock_guard<std::mutex> hold(p.lock);
  for (const std::string& path : p.paths) ::unlink(path.c_str());
  p.paths.clear();
}

void NotePending(const std::string& path) {
  static std::once_flag registered;
  std::call_once(registered, [] { std::atexit(RemovePendingAtExit); });
  PendingFiles& p = Pending();
  std::lock_guard<std::mutex> hold(p.lock);
  p.paths.insert(path);
}

void ForgetPending(const std::string& path) {
  PendingFiles& p = Pending();
  std::lock_guard<std::mutex> hold(p.lock);
  p.paths.erase(path);
}

}  // namespace

void CSaveFile::RemoveUnfinished() noexcept { RemovePendingAtExit(); }

std::string CSaveFile::TempNameFor(const std::string& destinationName) {
  static constexpr char kChars[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  thread_local std::mt19937_64 random{std::random_device{}() ^ static_cast<uint64_t>(::getpid())};
  // "." + name + "." + random part; a long name is cut, never inside a UTF-8 character.
  std::string stem = destinationName;
  const size_t room = kMaxFileName - 2 - kRandomChars;
  if (stem.size() > room) {
    size_t cut = room;
    while (cut > 0 && (static_cast<unsigned char>(stem[cut]) & 0xC0) == 0x80) --cut;
    stem.resize(cut);
  }
  std::string name = "." + stem + ".";
  std::uniform_int_distribution<size_t> pick(0, sizeof kChars - 2);
  for (size_t i = 0; i < kRandomChars; ++i) name += kChars[pick(random)];
  return name;
}

CSaveFile::~CSaveFile() { Discard(); }

bool CSaveFile::Create(const std::string& destination) {
  Discard();
  mError.clear();
  if (!FinalTarget(destination, &mTarget)) {
    mError = SystemText(errno);
    return false;
  }
  // The new file is made beside the file it replaces, so that the rename stays inside one
  // folder (and one file system).
  const size_t slash = mTarget.find_last_of('/');
  const std::string folder = slash == std::string::npos ? std::string() : mTarget.substr(0, slash + 1);
  const std::string name = slash == std::string::npos ? mTarget : mTarget.substr(slash + 1);
  if (name.empty()) {
    mError = SystemText(EISDIR);
    return false;
  }
  struct stat existing {};
  mReplaces = ::stat(mTarget.c_str(), &existing) == 0;
  if (mReplaces && S_ISDIR(existing.st_mode)) {
    mError = SystemText(EISDIR);
    return false;
  }
  // O_EXCL: a name some file already has is never opened, let alone emptied; another is tried.
  for (int attempt = 0; attempt < kMaxAttempts; ++attempt) {
    const std::string temp = folder + TempNameFor(name);
    std::string error;
    if (Open(temp, modeCreate | modeReadWrite | modeExclusive, &error)) {
      mTemp = temp;
      NotePending(mTemp);
      SetFilePath(destination);
      // A file that replaces another keeps the other's permissions.
      if (mReplaces && S_ISREG(existing.st_mode)) ::fchmod(Handle(), existing.st_mode & 07777);
      return true;
    }
    if (errno != EEXIST) {
      mError = error;
      return false;
    }
  }
  mError = SystemText(EEXIST);
  return false;
}

void CSaveFile::Write(const void* buffer, uint32_t count) {
  try {
    CFile::Write(buffer, count);
  } catch (const CFileException& e) {
    mError = e.GetError() ? SystemText(e.GetError()) : e.GetErrorMessage();
    throw;
  }
}

bool CSaveFile::Commit() {
  if (mTemp.empty()) {
    if (mError.empty()) mError = SystemText(EBADF);
    return false;
  }
  try {
    // Only a file that replaces another is forced to the disk before the rename: a crash of
    // the machine could otherwise leave neither the old file nor the new one. A new file
    // loses nothing the user had.
    if (mReplaces) Flush();
    Close();  // a failed close (disk full on a network disk) fails the save
  } catch (const CFileException& e) {
    mError = SystemText(e.GetError());
    Discard();
    return false;
  }
  if (std::rename(mTemp.c_str(), mTarget.c_str()) != 0) {
    mError = SystemText(errno);
    Discard();
    return false;
  }
  ForgetPending(mTemp);
  mTemp.clear();
  return true;
}

void CSaveFile::Discard() noexcept {
  CloseQuietly();
  if (mTemp.empty()) return;
  if (::unlink(mTemp.c_str()) != 0 && errno != ENOENT)
    DebugLog::Out("could not remove %s: %s\n", mTemp.c_str(), std::strerror(errno));
  ForgetPending(mTemp);
  mTemp.clear();
}

bool SaveWhole(const std::string& destination, const std::function<bool(CFile&)>& fill, std::string* reason) {
  CSaveFile file;
  std::string error;
  bool ok = file.Create(destination);
  if (ok) {
    try {
      ok = fill(file) && file.Commit();
    } catch (const CFileException& e) {
      // A write of the file's own keeps its reason; another file's failure brings its own.
      error = e.GetError() ? SystemText(e.GetError()) : e.GetErrorMessage();
      ok = false;
    }
  }
  if (ok) return true;
  file.Discard();
  if (!file.Error().empty()) error = file.Error();
  if (!error.empty()) DebugLog::Out("saving %s failed: %s\n", destination.c_str(), error.c_str());
  if (reason) *reason = error;
  return false;
}

bool SaveThrough(const std::string& destination, const std::function<bool(CFile&)>& fill, std::string* reason) {
  std::string error;
  if (SaveWhole(destination, fill, &error)) return true;
  if (!error.empty() && CNode::mpHub && CHub::mpOSConnect) CHub::mpOSConnect->NoteTransferError(error);
  if (reason) *reason = error;
  return false;
}

bool SaveThroughReported(CNode* node, const std::string& destination, const std::function<bool(CFile&)>& fill) {
  bool ok = false;
  try {
    ok = SaveThrough(destination, fill);
  } catch (const CVelmoException& e) {
    if (e.GetCode() != eNVErrOpCancelled) CNode::ReportTransferFailure(node, destination);
    throw;
  }
  if (!ok) CNode::ReportTransferFailure(node, destination);
  return ok;
}
