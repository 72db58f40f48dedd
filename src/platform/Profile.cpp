#include "platform/Profile.h"

#include <QEvent>
#include <QSettings>
#include <QString>
#include <QStringList>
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
    return QSettings::event(e);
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

Profile::Profile(std::string path) : mPath(std::move(path)), mSettings(std::make_unique<Settings>(Q(mPath), *this)) {}

Profile::~Profile() {
  WaitForWrites();
  if (mSettings) mSettings->sync();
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
  return ok ? static_cast<int32_t>(n) : def;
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
}

bool Profile::Has(std::string_view section, std::string_view name) const {
  std::lock_guard lock(mMutex);
  return mSettings->contains(FindGroup(section) + "/" + Q(FindKey(section, name)));
}

void Profile::Remove(std::string_view section, std::string_view name) {
  std::lock_guard lock(mMutex);
  mSettings->remove(FindGroup(section) + "/" + Q(FindKey(section, name)));
}

void Profile::RemoveSection(std::string_view section) {
  std::lock_guard lock(mMutex);
  mSettings->remove(FindGroup(section));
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
}

void Profile::Sync() {
  std::lock_guard lock(mMutex);
  if (!mHeld) mSettings->sync();
}

void Profile::HoldWrites() {
  std::lock_guard lock(mMutex);
  mHeld = true;
}

void Profile::ReleaseWrites() {
  std::lock_guard lock(mMutex);
  if (!mHeld) return;
  mHeld = false;
  mSettings->sync();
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
  mWriter = std::thread([this] {
    std::lock_guard lock(mMutex);
    mSettings->sync();
  });
}

void Profile::WaitForWrites() {
  std::lock_guard writer(mWriterLock);
  if (mWriter.joinable()) mWriter.join();
}

bool Profile::WritesHeld() const { return mHeld; }

}  // namespace velmo
