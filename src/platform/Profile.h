#pragma once
// The application profile: the settings the program keeps between runs, as INI files in the
// user's configuration folder. Sections and value names follow the names the program has
// always used; value and section names compare without case, and any name (a device name
// from a unit included) is escaped into a single group, so it can never nest or collide.
#include <atomic>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

class QString;
struct stat;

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
  // Deletes every value of this profile and writes it out (unless writes are held).
  void Clear();
  // Deletes every value but those of the sections named (compared without case), in memory: the
  // file changes at the next write, in one go, so that it never holds a half-done reset.
  void ClearExcept(std::initializer_list<std::string_view> keep);
  // Writes what changed to the file now, unless writes are held.
  void Sync();

  // Every change is written out at the event loop's next pass, each write a whole new file made
  // durable on disk. While writes are held, changes stay in memory (reads see them) until
  // ReleaseWrites, which writes them in one go (so does the profile's end, at exit): a start-up
  // or an exit changes many values, and each would cost a write of its own. A crash before the
  // release leaves the file as it was.
  void HoldWrites();
  void ReleaseWrites();
  // ReleaseWrites with the write on a thread of its own: the window goes on while the file is
  // made durable, which a busy disk can take tens of milliseconds over. Whatever else uses the
  // profile meanwhile waits for that write, as it would for any other.
  void ReleaseWritesInBackground();
  // Returns once a write that ReleaseWritesInBackground began is done.
  void WaitForWrites();
  bool WritesHeld() const;
  const std::string& Path() const { return mPath; }

  // Where App() and Data() live; tests point them elsewhere before first use.
  static std::string DefaultFolder();

  // A write that could not reach the file (the folder may not be written, the file's name is
  // taken by a folder, the disk is full): the file and the system's reason, once a run. The
  // program tells the user in a box; the handler may be called on any thread. Later failures
  // say nothing more; with no handler (the program ending, a tool) a failure goes to standard
  // error, each time. The values stay in memory, so the program goes on with them.
  using WriteFailureHandler = std::function<void(const std::string& path, const std::string& reason)>;
  static void SetWriteFailureHandler(WriteFailureHandler handler);
  // Forgets that a failure was told in this run (for tests).
  static void ForgetToldFailure();
  // Why `path` cannot be written as a new file in its folder, in the system's words ("Is a
  // directory", "Permission denied"); empty when nothing stands in the way.
  static std::string WriteProblem(const std::string& path);

  // The group name a section is stored under: printable ASCII letters, digits and a few safe
  // marks stay, everything else becomes %XX, and an empty name becomes "%00".
  static std::string EscapeSection(std::string_view section);

 private:
  QString FindGroup(std::string_view section) const;
  // Writes the file (with mMutex held) and reports a write that did not reach it; `ending`:
  // the program has ended, and only standard error can hear of it.
  void WriteOut(bool ending = false);
  // Puts back the [usb] lines of a damaged file that the reader took for part of a line above.
  void RecoverUsbLines();
  // Whether the write just made reached the file, given the file before it.
  bool Written(bool existed, const struct stat& before) const;
  std::string FindKey(std::string_view section, std::string_view name) const;
  class Settings;
  std::string mPath;
  std::unique_ptr<Settings> mSettings;
  mutable std::recursive_mutex mMutex;
  std::atomic<bool> mHeld{false};
  bool mChanged = false;   // values changed since the last write (guarded by mMutex)
  std::mutex mWriterLock;  // guards mWriter
  std::thread mWriter;     // the write ReleaseWritesInBackground began
};

}  // namespace velmo
