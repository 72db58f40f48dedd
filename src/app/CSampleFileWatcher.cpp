#include "app/CSampleFileWatcher.h"

#include <sys/stat.h>

#include <QFileInfo>

#include <vector>

CWatchedFile::CWatchedFile(std::string fullPath, unsigned char deviceID, std::string deviceName, const void* device,
                           uint32_t deviceFamily)
    : mFullPath(std::move(fullPath)),
      mDeviceID(deviceID),
      mDeviceName(std::move(deviceName)),
      mDevice(device),
      mDeviceFamily(deviceFamily) {
  const size_t slash = mFullPath.find_last_of('/');
  mFolder = slash == std::string::npos ? std::string() : mFullPath.substr(0, slash + 1);
  const int64_t t = ModTime(mFullPath);
  mModTime = t < 0 ? 0 : t;
}

int64_t CWatchedFile::ModTime(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return -1;
  return static_cast<int64_t>(st.st_mtime);
}

CSampleFileWatcher::CSampleFileWatcher(std::string folder, SettingOn settingOn, Changed changed, QObject* parent)
    : QObject(parent), mFolder(std::move(folder)), mSettingOn(std::move(settingOn)), mChanged(std::move(changed)) {
  mGather.setSingleShot(true);
  mGather.setInterval(kGatherMs);
  connect(&mGather, &QTimer::timeout, this, &CSampleFileWatcher::Scan);
  mPoll.setInterval(kPollMs);
  connect(&mPoll, &QTimer::timeout, this, &CSampleFileWatcher::Scan);
  connect(&mWatcher, &QFileSystemWatcher::directoryChanged, this, &CSampleFileWatcher::OnNotified);
  connect(&mWatcher, &QFileSystemWatcher::fileChanged, this, &CSampleFileWatcher::OnNotified);
}

CSampleFileWatcher::~CSampleFileWatcher() { RemoveAll(); }

void CSampleFileWatcher::WatchPaths() {
  if (!mRunning) return;
  // With no file handed out there is nothing to see, and the kernel holds no watch: a watch
  // dropped costs its process a wait of a few milliseconds, at the latest when the process ends.
  if (mFiles.empty()) {
    mPoll.stop();
    return;
  }
  QStringList wanted;
  if (!mFolder.empty()) wanted << QString::fromStdString(mFolder);
  // Files are watched one by one too, so that an editor saving in place is seen; a file
  // replaced by a rename drops out of the watch and is taken up again here.
  for (const auto& [path, entry] : mFiles) wanted << QString::fromStdString(path);
  QStringList missing;
  const QStringList have = mWatcher.files() + mWatcher.directories();
  for (const QString& p : wanted)
    if (!have.contains(p) && QFileInfo::exists(p)) missing << p;
  // A watch the kernel refuses (every inotify watch the user may have is held by other
  // programs) would leave an editor's saves unseen, and the user's edit never sent back: the
  // files are looked at in turn until the watch is had.
  const QStringList refused = missing.isEmpty() ? QStringList() : mWatcher.addPaths(missing);
  if (refused.isEmpty()) mPoll.stop();
  else if (!mPoll.isActive()) mPoll.start();
}

void CSampleFileWatcher::Start() {
  if (mRunning || (mSettingOn && !mSettingOn())) return;
  mRunning = true;
  WatchPaths();
}

void CSampleFileWatcher::Stop() {
  if (!mRunning) return;
  mRunning = false;
  mGather.stop();
  mPoll.stop();
  const QStringList all = mWatcher.files() + mWatcher.directories();
  if (!all.isEmpty()) mWatcher.removePaths(all);
}

void CSampleFileWatcher::AddFile(const std::string& fullPath, unsigned char deviceID, const std::string& deviceName,
                                 const void* device, uint32_t deviceFamily) {
  if (mSettingOn && !mSettingOn()) return;
  if (fullPath.empty()) return;
  if (auto it = mFiles.find(fullPath); it != mFiles.end()) {
    // The cache keeps one file per sample name, so samples of one name on two units share it:
    // the file handed out again ("Use that version") now stands for the sample it was handed
    // out for last, and its saves go back to that unit, not to the one it first came from.
    it->second->mDeviceID = deviceID;
    it->second->mDeviceName = deviceName;
    it->second->mDevice = device;
    it->second->mDeviceFamily = deviceFamily;
    // The file may have been made anew where the watch had lost it (its folder removed and
    // made again): it is taken up again.
    WatchPaths();
    return;
  }
  mFiles.emplace(fullPath, std::make_unique<CWatchedFile>(fullPath, deviceID, deviceName, device, deviceFamily));
  WatchPaths();
}

void CSampleFileWatcher::RemoveFile(const std::string& fullPath) {
  auto it = mFiles.find(fullPath);
  if (it == mFiles.end()) return;
  mFiles.erase(it);
  if (mFiles.empty()) {
    mPoll.stop();
    const QStringList all = mWatcher.files() + mWatcher.directories();
    if (!all.isEmpty()) mWatcher.removePaths(all);
    return;
  }
  const QString p = QString::fromStdString(fullPath);
  if (mWatcher.files().contains(p)) mWatcher.removePath(p);
}

void CSampleFileWatcher::NoteSent(const std::string& fullPath, int64_t modTime) {
  auto it = mFiles.find(fullPath);
  if (it != mFiles.end() && modTime > it->second->mModTime) it->second->mModTime = modTime;
}

void CSampleFileWatcher::ForgetDevice(const void* device) {
  if (!device) return;
  for (auto& [path, entry] : mFiles)
    if (entry->mDevice == device) entry->mDevice = nullptr;
}

void CSampleFileWatcher::RemoveAll() {
  Stop();
  mFiles.clear();
}

void CSampleFileWatcher::OnNotified() {
  if (!mRunning) return;
  mGather.start();
}

void CSampleFileWatcher::Scan() {
  if (!mRunning) return;
  if (mScanning) {
    mRescan = true;  // the question of an earlier change is open: look again afterwards
    return;
  }
  mScanning = true;
  do {
    mRescan = false;
    std::vector<std::string> keys;
    for (const auto& [path, entry] : mFiles) keys.push_back(path);
    for (const std::string& key : keys) {
      // The list may change while the owner asks the user: look each entry up afresh.
      auto it = mFiles.find(key);
      if (it == mFiles.end()) continue;
      CWatchedFile& entry = *it->second;
      const int64_t t = CWatchedFile::ModTime(entry.mFullPath);
      if (t < 0 || t <= entry.mModTime) continue;
      entry.mModTime = t;
      const std::string path = entry.mFullPath;
      const unsigned char id = entry.mDeviceID;
      const std::string name = entry.mDeviceName;
      const void* device = entry.mDevice;
      const uint32_t family = entry.mDeviceFamily;
      if (mChanged) mChanged(path, id, name, device, family);
      if (!mRunning) break;
    }
    WatchPaths();
  } while (mRescan && mRunning);
  mScanning = false;
}
