#include "platform/SaveNames.h"

#include <dirent.h>
#include <sys/stat.h>

#include <QString>
#include <algorithm>
#include <map>
#include <set>
#include <utility>

#include "platform/Paths.h"

namespace velmo {

namespace {

struct Session {
  int depth = 0;
  // Per computer folder: the file names taken, and the name each item took.
  std::map<std::string, std::set<std::string>> names;
  std::map<std::string, std::set<std::string>> folded;  // the same names, case folded
  std::map<std::pair<const void*, std::string>, std::string> byItem;
  std::map<std::string, bool> decided;  // per path: written (true) or kept (false)
};

// `name` with its case folded, to find names that a file system ignoring case takes for one.
std::string Folded(const std::string& name) { return QString::fromStdString(name).toCaseFolded().toStdString(); }

// Whether two names differ at most in case. Names of plain ASCII, nearly all of them, are
// compared in place: a drag or a disk folder may hold thousands, each new one checked against
// all before it.
bool SameFolded(const std::string& a, const std::string& b) {
  const auto ascii = [](const std::string& s) {
    return std::all_of(s.begin(), s.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
  };
  if (ascii(a) && ascii(b)) {
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [&lower](char x, char y) { return lower(x) == lower(y); });
  }
  return Folded(a) == Folded(b);
}

// Whether `name` opens a file in `folder` that the folder lists under another name: on a file
// system that ignores case (a memory stick, a share), "KICK.wav" opens "Kick.wav". Asked only
// of a name whose folded form another name of the save has, so the folder is read rarely.
bool OpensAnotherEntry(const std::string& folder, const std::string& name) {
  const std::string dir = folder.empty() ? std::string(".") : folder;
  const std::string path = dir.back() == '/' ? dir + name : dir + "/" + name;
  struct stat st {};
  if (::lstat(path.c_str(), &st) != 0) return false;
  DIR* listing = ::opendir(dir.c_str());
  if (!listing) return false;
  bool listed = false;
  while (const dirent* entry = ::readdir(listing))
    if (name == entry->d_name) {
      listed = true;
      break;
    }
  ::closedir(listing);
  return !listed;
}

Session& Current() {
  static Session session;
  return session;
}

// `name` made safe, then " (2)", " (3)" ... before its extension until `taken` says no.
template <class Taken>
std::string Distinct(std::string_view name, Taken taken) {
  const std::string base = SafePathComponent(name);
  const size_t dot = base.rfind('.');
  const bool hasExtension = dot != std::string::npos && dot != 0;
  const std::string stem = hasExtension ? base.substr(0, dot) : base;
  const std::string ext = hasExtension ? base.substr(dot) : std::string();
  std::string candidate = base;
  for (int n = 2; taken(candidate); ++n) candidate = stem + " (" + std::to_string(n) + ")" + ext;
  return candidate;
}

}  // namespace

std::string UniqueComponent(std::string_view name, std::vector<std::string>& used, const std::string& folder) {
  std::string unique = Distinct(name, [&](const std::string& c) {
    if (std::find(used.begin(), used.end(), c) != used.end()) return true;
    if (folder.empty()) return false;
    return std::any_of(used.begin(), used.end(), [&c](const std::string& u) { return SameFolded(u, c); }) &&
           OpensAnotherEntry(folder, c);
  });
  used.push_back(unique);
  return unique;
}

SaveSession::SaveSession() { ++Current().depth; }

SaveSession::~SaveSession() {
  Session& s = Current();
  if (--s.depth > 0) return;
  s.depth = 0;
  s.names.clear();
  s.folded.clear();
  s.byItem.clear();
  s.decided.clear();
}

std::string DistinctSavePath(const std::string& path, const void* item) {
  Session& s = Current();
  if (s.depth <= 0) return path;
  const size_t slash = path.rfind('/');
  const std::string folder = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
  const std::string file = slash == std::string::npos ? path : path.substr(slash + 1);
  // An item saved again in the same folder (a sample two programs use) keeps its file.
  auto [it, isNew] = s.byItem.try_emplace({item, folder});
  if (!isNew) return folder + it->second;
  std::set<std::string>& taken = s.names[folder];
  std::set<std::string>& folded = s.folded[folder];
  // A name that differs from a taken one only in case is taken too where the folder's file
  // system ignores case: the later item would replace the earlier one's file.
  it->second = Distinct(file, [&](const std::string& c) {
    return taken.count(c) != 0 || (folded.count(Folded(c)) != 0 && OpensAnotherEntry(folder, c));
  });
  taken.insert(it->second);
  folded.insert(Folded(it->second));
  return folder + it->second;
}

std::optional<bool> SaveDecision(const std::string& path) {
  const Session& s = Current();
  if (s.depth <= 0) return std::nullopt;
  const auto it = s.decided.find(path);
  if (it == s.decided.end()) return std::nullopt;
  return it->second;
}

void NoteSaveDecision(const std::string& path, bool write) {
  Session& s = Current();
  if (s.depth > 0) s.decided[path] = write;
}

}  // namespace velmo
