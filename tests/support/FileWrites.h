#pragma once
// Counts the times a file is written, whatever the process writing it: a whole new file renamed
// over it or linked in its place (a safe save), or the file itself made or opened, changed and
// closed. Opening it to read, or for writing without writing, counts nothing. Built on inotify;
// the folder must exist.
#include <sys/inotify.h>
#include <unistd.h>

#include <cstring>
#include <stdexcept>
#include <string>

namespace velmo::test {

class FileWrites {
 public:
  explicit FileWrites(const std::string& path) {
    const size_t slash = path.rfind('/');
    mName = path.substr(slash + 1);
    mFd = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (mFd < 0 ||
        inotify_add_watch(mFd, path.substr(0, slash).c_str(), IN_MOVED_TO | IN_CREATE | IN_MODIFY | IN_CLOSE_WRITE) < 0)
      throw std::runtime_error("cannot watch " + path);
  }
  ~FileWrites() { ::close(mFd); }
  FileWrites(const FileWrites&) = delete;
  FileWrites& operator=(const FileWrites&) = delete;

  // The writes seen so far.
  int Count() {
    alignas(inotify_event) char buf[4096];
    for (ssize_t n; (n = ::read(mFd, buf, sizeof buf)) > 0;) {
      for (ssize_t i = 0; i < n;) {
        const auto* e = reinterpret_cast<const inotify_event*>(buf + i);
        i += static_cast<ssize_t>(sizeof(inotify_event) + e->len);
        if (e->len == 0 || mName != e->name) continue;
        if (e->mask & (IN_MOVED_TO | IN_CREATE)) ++mCount;
        // A file made in place and then written is one write, counted as it was made.
        if (e->mask & IN_CREATE) mCreated = true;
        if (e->mask & IN_MODIFY) mModified = true;
        if (e->mask & IN_CLOSE_WRITE) {
          if (mModified && !mCreated) ++mCount;
          mModified = mCreated = false;
        }
      }
    }
    return mCount;
  }

 private:
  int mFd = -1;
  std::string mName;
  int mCount = 0;
  bool mModified = false;
  bool mCreated = false;
};

}  // namespace velmo::test
