#include "platform/Profile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QEvent>
#include <QSettings>
#include <QString>
#include <QStringList>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <limits>
#include <system_error>
#include <utility>
#include <vector>

#include "platform/Paths.h"

namespace velmo {

namespace {

QString Q(std::string_view s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }

bool SameNoCase(const QString& a, std::string_view b) { return a.compare(Q(b), Qt::CaseInsensitive) == 0; }

// A hand-written value with commas ("w26=1234:5678,1234:9abc") reads back as a list; the
// program always wants the text as written.
QString Text(const QVariant& v) {
  if (v.metaType().id() == QMetaType::QStringList) return v.toStringList().join(',');
  return v.toString();
}

// Who is told of a failed write, and whether one was told in this run: one box for every
// profile of the program (Velmo.ini and Data.ini share a folder, and fail together).
std::mutex gFailureLock;
Profile::WriteFailureHandler& FailureHandler() {
  static Profile::WriteFailureHandler handler;
  return handler;
}
bool gFailureTold = false;

void ReportWriteFailure(const std::string& path, const std::string& reason, bool ending) {
  Profile::WriteFailureHandler handler;
  {
    std::lock_guard lock(gFailureLock);
    if (!ending && FailureHandler()) {
      if (gFailureTold) return;
      gFailureTold = true;
      handler = FailureHandler();
    }
  }
  if (handler) return handler(path, reason);
  std::fprintf(stderr, "Velmo could not save its settings to %s: %s. The changes to the settings are lost.\n",
               path.c_str(), reason.c_str());
}

// The system's text for an error number, safe on any thread.
std::string SystemText(int error) { return std::error_code(error, std::generic_category()).message(); }

std::string Trimmed(const std::string& s) {
  const size_t b = s.find_first_not_of(" \t\r");
  if (b == std::string::npos) return {};
  return s.substr(b, s.find_last_not_of(" \t\r") - b + 1);
}

bool SameFile(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino && a.st_mtim.tv_sec == b.st_mtim.tv_sec &&
         a.st_mtim.tv_nsec == b.st_mtim.tv_nsec && a.st_size == b.st_size;
}

// Something other than a file or a folder under the profile's name (a pipe, a device, a link
// to one): opening it would wait for a writer, or read without end.
bool IsSpecial(const struct stat& st) { return !S_ISREG(st.st_mode) && !S_ISDIR(st.st_mode); }

bool IsSpecialFile(const std::string& path) {
  struct stat st {};
  return stat(path.c_str(), &st) == 0 && IsSpecial(st);
}

}  // namespace

// QSettings writes its file on its own once the event loop comes round after a change; while
// the profile holds its writes, that pass leaves the changes in memory (QSettings asks for no
// further pass until the next sync).
class Profile::Settings : public QSettings {
 public:
  Settings(const QString& path, Profile& owner) : QSettings(path, QSettings::IniFormat), mOwner(owner) {}

 protected:
  bool event(QEvent* e) override {
    if (e->type() != QEvent::UpdateRequest) return QSettings::event(e);
    std::lock_guard lock(mOwner.mMutex);
    if (mOwner.mHeld) return true;
    mOwner.WriteOut();  // what QSettings' own pass does, with the result checked
    return true;
  }

 private:
  Profile& mOwner;
};

Profile& Profile::App() {
  static Profile p(DefaultFolder() + "/Velmo.ini");
  return p;
}

Profile& Profile::Data() {
  static Profile p(DefaultFolder() + "/Data.ini");
  return p;
}

std::string Profile::DefaultFolder() { return Paths::ConfigDir(); }

// A profile that is no file is neither read nor written: the settings live in memory for the
// run, and the first write tells the user why they are not kept.
Profile::Profile(std::string path)
    : mPath(std::move(path)),
      mSettings(std::make_unique<Settings>(IsSpecialFile(mPath) ? QString() : Q(mPath), *this)) {
  RecoverUsbLines();
}

Profile::~Profile() {
  WaitForWrites();
  if (!mSettings) return;
  std::lock_guard lock(mMutex);
  WriteOut(true);  // the program has ended by now: a failure can only go to standard error
}

void Profile::SetWriteFailureHandler(WriteFailureHandler handler) {
  std::lock_guard lock(gFailureLock);
  FailureHandler() = std::move(handler);
}

void Profile::ForgetToldFailure() {
  std::lock_guard lock(gFailureLock);
  gFailureTold = false;
}

std::string Profile::WriteProblem(const std::string& path) {
  struct stat st {};
  if (stat(path.c_str(), &st) == 0) {
    if (S_ISDIR(st.st_mode)) return SystemText(EISDIR);
    if (IsSpecial(st)) return "Not a regular file";
  }
  const size_t slash = path.find_last_of('/');
  const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
  // The folders are made as the write makes them; the first that cannot be made says why.
  if (stat(folder.c_str(), &st) != 0) {
    const int missing = errno;
    if (missing != ENOENT) return SystemText(missing);
    for (size_t at = folder.find('/', 1);; at = folder.find('/', at + 1)) {
      const std::string part = folder.substr(0, at);
      if (mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) return SystemText(errno);
      if (at == std::string::npos) break;
    }
    if (stat(folder.c_str(), &st) != 0) return SystemText(errno);
  }
  if (!S_ISDIR(st.st_mode)) return SystemText(ENOTDIR);
  // The file itself, which the settings open for reading and writing before they write it
  // anew (a file of another user, or one made read-only, stays as it is).
  if (const int file = open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC); file >= 0) close(file);
  else if (errno != ENOENT) return SystemText(errno);
  // The lock the write takes beside the file.
  if (stat((path + ".lock").c_str(), &st) == 0 && S_ISDIR(st.st_mode)) return SystemText(EISDIR);
  // A new file beside it, as the write makes one before it takes the file's place.
  std::string probe = folder + "/.velmo-write-XXXXXX";
  const int fd = mkstemp(probe.data());
  if (fd < 0) return SystemText(errno);
  const bool wrote = write(fd, "x", 1) == 1;
  const int error = wrote ? 0 : errno;
  close(fd);
  unlink(probe.c_str());
  return wrote ? std::string() : SystemText(error);
}

// A write that failed leaves the file as it was: the same file, unchanged, or still none.
bool Profile::Written(bool existed, const struct stat& before) const {
  if (mSettings->status() == QSettings::NoError) return true;
  // QSettings keeps the first problem it met (a damaged file read, a write that failed
  // earlier) for good: only the file tells whether this write reached it.
  struct stat after {};
  if (stat(mPath.c_str(), &after) != 0 || !S_ISREG(after.st_mode)) return false;
  return !existed || !SameFile(before, after);
}

void Profile::WriteOut(bool ending) {
  const bool changed = mChanged;
  struct stat before {};
  const bool found = stat(mPath.c_str(), &before) == 0;
  // Something other than a file put in the profile's place while the program runs (another
  // program's pipe, a link to a device): the settings read the file back before they write it,
  // which would wait for a writer or read without end. The values stay in memory, still to be
  // written should a file come back.
  if (found && IsSpecial(before) && !mSettings->fileName().isEmpty()) {
    if (changed) ReportWriteFailure(mPath, "Not a regular file", ending);
    return;
  }
  mChanged = false;
  const bool existed = changed && found;
  mSettings->sync();
  if (!changed || Written(existed, before)) return;
  std::string reason = WriteProblem(mPath);
  // Nothing in the way and no failed write either: QSettings had nothing to write after all.
  if (reason.empty() && mSettings->status() != QSettings::AccessError) return;
  ReportWriteFailure(mPath, reason.empty() ? "the file could not be written" : reason, ending);
}

// A hand-written [usb] list is the one part of the profile the program cannot make again. A
// damaged file (a line cut off in an open quote or after a line-joining backslash) makes the
// reader take the lines below for part of that line, and the next write would drop the list:
// the lines of the section "[usb]" as they stand in the file are put back, each value that
// the reader did not find in that section.
void Profile::RecoverUsbLines() {
  if (mSettings->fileName().isEmpty()) return;  // no file behind it (see the constructor)
  std::ifstream in(mPath, std::ios::binary);
  if (!in) return;
  constexpr size_t kMaxLines = 100000, kMaxLine = 4096;
  bool inUsb = false;
  std::string line;
  for (size_t n = 0; n < kMaxLines && std::getline(in, line); ++n) {
    if (line.size() > kMaxLine) {
      inUsb = false;
      continue;
    }
    line = Trimmed(line);
    if (!line.empty() && line[0] == '[') {
      inUsb = QString::fromUtf8(line).compare("[usb]", Qt::CaseInsensitive) == 0;
      continue;
    }
    const size_t eq = line.find('=');
    if (!inUsb || eq == std::string::npos) continue;
    const std::string name = Trimmed(line.substr(0, eq));
    std::string value = Trimmed(line.substr(eq + 1));
    if (value.size() >= 2 && value.front() == '"' && value.back() == '"') value = value.substr(1, value.size() - 2);
    // Only plain names: QSettings would nest a name with a slash and unescape a percent.
    if (name.empty() || name.find_first_of("/\\%\"") != std::string::npos) continue;
    if (Has("usb", name)) continue;
    WriteString("usb", name, value);
  }
}

std::string Profile::EscapeSection(std::string_view section) {
  if (section.empty()) return "%00";
  static const char* hex = "0123456789ABCDEF";
  std::string out;
  for (unsigned char c : section) {
    // QSettings treats '/' and '\' as nesting and folds case of nothing, so keep only plain
    // characters; lower-case letters are folded so that the section compares without case.
    if ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == ' ' || c == '_' || c == '-' || c == '.' || c == '(' ||
        c == ')') {
      out += static_cast<char>(c);
    } else if (c >= 'a' && c <= 'z') {
      out += static_cast<char>(c - 'a' + 'A');
    } else {
      out += '%';
      out += hex[c >> 4];
      out += hex[c & 15];
    }
  }
  return out;
}

// The stored spelling of a section that matches without case, or its escaped form. A user who
// writes the profile by hand may spell "[usb]" where the program writes "[USB]"; both are one
// section.
QString Profile::FindGroup(std::string_view section) const {
  const QString escaped = Q(EscapeSection(section));
  const QStringList groups = mSettings->childGroups();
  if (groups.contains(escaped)) return escaped;
  for (const QString& g : groups)
    if (g.compare(escaped, Qt::CaseInsensitive) == 0) return g;
  return escaped;
}

// The stored spelling of a value name that matches without case, or the name itself.
std::string Profile::FindKey(std::string_view section, std::string_view name) const {
  mSettings->beginGroup(FindGroup(section));
  const QStringList keys = mSettings->childKeys();
  mSettings->endGroup();
  for (const QString& k : keys)
    if (SameNoCase(k, name)) return k.toStdString();
  return std::string(name);
}

int32_t Profile::GetInt(std::string_view section, std::string_view name, int32_t def) const {
  std::lock_guard lock(mMutex);
  const QString key = FindGroup(section) + "/" + Q(FindKey(section, name));
  const QVariant v = mSettings->value(key);
  if (!v.isValid()) return def;
  bool ok = false;
  const qlonglong n = Text(v).trimmed().toLongLong(&ok, 0);
  // A number no value of the program can hold (a damaged or hand-edited file) is no value: cut
  // to 32 bits it would read as some other number, 4294967296 as 0.
  if (!ok || n < std::numeric_limits<int32_t>::min() || n > std::numeric_limits<int32_t>::max()) return def;
  return static_cast<int32_t>(n);
}

void Profile::WriteInt(std::string_view section, std::string_view name, int32_t value) {
  WriteString(section, name, std::to_string(value));
}

std::string Profile::GetString(std::string_view section, std::string_view name, std::string_view def) const {
  std::lock_guard lock(mMutex);
  const QVariant v = mSettings->value(FindGroup(section) + "/" + Q(FindKey(section, name)));
  if (!v.isValid()) return std::string(def);
  return Text(v).toStdString();
}

void Profile::WriteString(std::string_view section, std::string_view name, std::string_view value) {
  std::lock_guard lock(mMutex);
  const QString key = FindGroup(section) + "/" + Q(FindKey(section, name));
  // Rewriting an unchanged value would still rewrite and flush the whole file on every exit.
  const QVariant old = mSettings->value(key);
  if (old.isValid() && Text(old) == Q(value)) return;
  mSettings->setValue(key, Q(value));
  mChanged = true;
}

bool Profile::Has(std::string_view section, std::string_view name) const {
  std::lock_guard lock(mMutex);
  return mSettings->contains(FindGroup(section) + "/" + Q(FindKey(section, name)));
}

void Profile::Remove(std::string_view section, std::string_view name) {
  std::lock_guard lock(mMutex);
  mSettings->remove(FindGroup(section) + "/" + Q(FindKey(section, name)));
  mChanged = true;
}

void Profile::RemoveSection(std::string_view section) {
  std::lock_guard lock(mMutex);
  mSettings->remove(FindGroup(section));
  mChanged = true;
}

std::vector<std::string> Profile::Names(std::string_view section) const {
  std::lock_guard lock(mMutex);
  mSettings->beginGroup(FindGroup(section));
  const QStringList keys = mSettings->childKeys();
  mSettings->endGroup();
  std::vector<std::string> out;
  for (const QString& k : keys) out.push_back(k.toStdString());
  return out;
}

void Profile::Clear() {
  std::lock_guard lock(mMutex);
  mSettings->clear();
  mChanged = true;
  Sync();
}

void Profile::ClearExcept(std::initializer_list<std::string_view> keep) {
  std::lock_guard lock(mMutex);
  // The kept values are put back after clearing everything: a hand-written file may hold
  // sections and values of empty names, which no removal by name can reach (an empty name
  // removes everything).
  std::vector<std::pair<QString, QVariant>> kept;
  for (const QString& group : mSettings->childGroups()) {
    bool keepIt = false;
    for (std::string_view section : keep)
      keepIt = keepIt || group.compare(Q(EscapeSection(section)), Qt::CaseInsensitive) == 0;
    if (!keepIt) continue;
    mSettings->beginGroup(group);
    for (const QString& key : mSettings->allKeys())
      if (!key.isEmpty()) kept.emplace_back(group + "/" + key, mSettings->value(key));
    mSettings->endGroup();
  }
  mSettings->clear();
  for (const auto& [key, value] : kept) mSettings->setValue(key, value);
  mChanged = true;
}

void Profile::Sync() {
  std::lock_guard lock(mMutex);
  if (!mHeld) WriteOut();
}

void Profile::HoldWrites() {
  std::lock_guard lock(mMutex);
  mHeld = true;
}

void Profile::ReleaseWrites() {
  std::lock_guard lock(mMutex);
  if (!mHeld) return;
  mHeld = false;
  WriteOut();
}

void Profile::ReleaseWritesInBackground() {
  {
    std::lock_guard lock(mMutex);
    if (!mHeld) return;
    mHeld = false;
  }
  std::lock_guard writer(mWriterLock);
  if (mWriter.joinable()) mWriter.join();
  // Every use of the settings takes mMutex, the settings' own pass of the event loop included:
  // the write runs alone whichever thread comes first.
  try {
    mWriter = std::thread([this] {
      std::lock_guard lock(mMutex);
      WriteOut();
    });
  } catch (const std::system_error&) {
    // No thread to be had (the user's processes and threads all in use): the window waits for
    // the write instead, and the changes still reach the file.
    std::lock_guard lock(mMutex);
    WriteOut();
  }
}

void Profile::WaitForWrites() {
  std::lock_guard writer(mWriterLock);
  if (mWriter.joinable()) mWriter.join();
}

bool Profile::WritesHeld() const { return mHeld; }

}  // namespace velmo
