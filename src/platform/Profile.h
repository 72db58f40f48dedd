#pragma once
// The application profile: the settings the program keeps between runs, as INI files in the
// user's configuration folder. Sections and value names follow the names the program has
// always used; value and section names compare without case, and any name (a device name
// from a unit included) is escaped into a single group, so it can never nest or collide.
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

class QSettings;
class QString;

namespace velmo {

class Profile {
 public:
  // The main profile (~/.config/Velmo/Velmo.ini) and the view-data store (Data.ini), which the
  // settings-version reset leaves alone.
  static Profile& App();
  static Profile& Data();

  explicit Profile(std::string path);
  ~Profile();
  Profile(const Profile&) = delete;
  Profile& operator=(const Profile&) = delete;

  int32_t GetInt(std::string_view section, std::string_view name, int32_t def) const;
  void WriteInt(std::string_view section, std::string_view name, int32_t value);
  std::string GetString(std::string_view section, std::string_view name, std::string_view def) const;
  void WriteString(std::string_view section, std::string_view name, std::string_view value);
  bool Has(std::string_view section, std::string_view name) const;
  void Remove(std::string_view section, std::string_view name);
  void RemoveSection(std::string_view section);
  std::vector<std::string> Names(std::string_view section) const;
  // Deletes every value of this profile (the settings-version reset).
  void Clear();
  void Sync();
  const std::string& Path() const { return mPath; }

  // Where App() and Data() live; tests point them elsewhere before first use.
  static std::string DefaultFolder();

  // The group name a section is stored under: printable ASCII letters, digits and a few safe
  // marks stay, everything else becomes %XX, and an empty name becomes "%00".
  static std::string EscapeSection(std::string_view section);

 private:
  QString FindGroup(std::string_view section) const;
  std::string FindKey(std::string_view section, std::string_view name) const;
  std::string mPath;
  std::unique_ptr<QSettings> mSettings;
  mutable std::recursive_mutex mMutex;
};

}  // namespace velmo
