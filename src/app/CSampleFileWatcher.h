#pragma once
// The files handed to the external sample editor, and the watch on them: when a watched file
// in the upload cache gets a newer modification time (the editor saved it, in place or through
// a temporary file and a rename), the owner is told once per change, with the file's path and
// the device it came from, and asks the user whether to send it back.
//
// The watch runs on the user-interface thread (inotify through QFileSystemWatcher): there is no
// worker thread to stop, join or race with. Bursts of notifications are gathered for a moment
// before the list is scanned, and a scan never runs inside another (the owner's question is a
// modal box): a change seen meanwhile is scanned right after. Where the kernel refuses a watch
// (other programs hold every inotify watch the user may have), the listed files are looked at
// every kPollMs instead, until the watch can be had again.
#include <QFileSystemWatcher>
#include <QObject>
#include <QTimer>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>

class CWatchedFile {
 public:
  CWatchedFile(std::string fullPath, unsigned char deviceID, std::string deviceName = {}, const void* device = nullptr,
               uint32_t deviceFamily = 0);
  virtual ~CWatchedFile() = default;

  std::string mFullPath;
  std::string mFolder;   // the folder part of the path, with its trailing '/'
  int64_t mModTime = 0;  // seconds; 0 when the file could not be read
  unsigned char mDeviceID = 0;
  // The device's name when the file was handed out: device IDs are given again after a
  // refresh, so the ID alone could name another sampler by the time the file changes.
  std::string mDeviceName;
  // The device node it was handed out for, only compared, never followed: cleared when that node
  // is deleted. While set, a unit renamed since is still the one the file goes back to.
  const void* mDevice = nullptr;
  // The kind of unit it was handed out for (the owner's family code, 0 when unknown): once the
  // node is gone, a unit of that name is the same sampler only when it is of that family too.
  uint32_t mDeviceFamily = 0;

  // Modification time of a file in seconds, or -1 when it cannot be read.
  static int64_t ModTime(const std::string& path);
};

class CSampleFileWatcher : public QObject {
  Q_OBJECT
 public:
  using SettingOn = std::function<bool()>;
  using Changed = std::function<void(const std::string& path, unsigned char deviceID, const std::string& deviceName,
                                     const void* device, uint32_t deviceFamily)>;

  CSampleFileWatcher(std::string folder, SettingOn settingOn, Changed changed, QObject* parent = nullptr);
  ~CSampleFileWatcher() override;

  // Watches while the owner's setting is on.
  void Start();
  void Stop();
  bool Running() const { return mRunning; }
  // Adds a file (only while the setting is on). A path already listed keeps its entry and its
  // time, and takes the device it is handed out for now.
  void AddFile(const std::string& fullPath, unsigned char deviceID, const std::string& deviceName = {},
               const void* device = nullptr, uint32_t deviceFamily = 0);
  void RemoveFile(const std::string& fullPath);
  // The file as it was at `modTime` (its time read before the sending) went to the unit: a save
  // seen meanwhile, while its question was open, is no change still to be sent.
  void NoteSent(const std::string& fullPath, int64_t modTime);
  // The device node has been deleted: no file names it any longer.
  void ForgetDevice(const void* device);
  // Stops and forgets every file.
  void RemoveAll();
  size_t Count() const { return mFiles.size(); }
  bool Watches(const std::string& fullPath) const { return mFiles.count(fullPath) != 0; }

  // Looks at every listed file now and reports those that changed.
  void Scan();
  // How long notifications are gathered before a scan.
  static constexpr int kGatherMs = 150;
  // How often the files are looked at while the kernel refuses to watch one of them.
  static constexpr int kPollMs = 1000;

 private:
  void OnNotified();
  void WatchPaths();

  std::string mFolder;
  SettingOn mSettingOn;
  Changed mChanged;
  std::map<std::string, std::unique_ptr<CWatchedFile>> mFiles;
  bool mRunning = false;
  bool mScanning = false;
  bool mRescan = false;
  QFileSystemWatcher mWatcher;
  QTimer mGather;
  QTimer mPoll;  // runs while a path that should be watched is not
};
