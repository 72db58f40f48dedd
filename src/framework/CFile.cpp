#include "framework/CFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "framework/DebugLog.h"

CFileException::CFileException(std::string path, int error, const std::string& what)
    : std::runtime_error(what), mPath(std::move(path)), mError(error) {}

CFile::CFile() = default;

CFile::CFile(const std::string& path, unsigned flags) {
  std::string error;
  if (!Open(path, flags, &error)) throw CFileException(path, errno, error);
}

CFile::~CFile() {
  if (mFd >= 0) ::close(mFd);
}

bool CFile::Open(const std::string& path, unsigned flags, std::string* error) {
  Close();
  int oflags = O_CLOEXEC;
  if (flags & modeReadWrite) oflags |= O_RDWR;
  else if (flags & modeWrite) oflags |= O_WRONLY;
  else oflags |= O_RDONLY;
  if (flags & modeCreate) {
    oflags |= O_CREAT;
    if (!(flags & modeNoTruncate)) oflags |= O_TRUNC;
    if (flags & modeExclusive) oflags |= O_EXCL;
  }
  int fd;
  // Opened without waiting: a pipe named like a file would otherwise block until some other
  // program opens its other end, and the program with it.
  do {
    fd = ::open(path.c_str(), oflags | O_NONBLOCK, 0644);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) {
    // ENXIO: a pipe that nobody reads, opened for writing.
    const bool pipe = errno == ENXIO;
    const int err = pipe ? EINVAL : errno;
    if (error) *error = pipe ? "Not a regular file" : std::strerror(err);
    errno = err;
    return false;
  }
  struct stat st {};
  const bool writeOnly = (oflags & O_ACCMODE) == O_WRONLY;
  if (::fstat(fd, &st) == 0 && !S_ISREG(st.st_mode) && !(writeOnly && S_ISCHR(st.st_mode))) {
    // A folder, pipe, socket or device is no file to read: a device would give endless bytes,
    // a pipe none. A character device only written to (a null sink) takes what it is given.
    const int err = S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
    ::close(fd);
    if (error) *error = S_ISDIR(st.st_mode) ? std::strerror(err) : "Not a regular file";
    errno = err;
    return false;
  }
  const int fl = ::fcntl(fd, F_GETFL);
  if (fl >= 0) ::fcntl(fd, F_SETFL, fl & ~O_NONBLOCK);
  mFd = fd;
  mPath = path;
  return true;
}

void CFile::ThrowError(int error, const char* operation) const {
  throw CFileException(mPath, error, std::string(operation) + " " + mPath + ": " + std::strerror(error));
}

uint32_t CFile::Read(void* buffer, uint32_t count) {
  if (mFd < 0) ThrowError(EBADF, "read");
  uint32_t done = 0;
  auto* p = static_cast<unsigned char*>(buffer);
  while (done < count) {
    const ssize_t n = ::read(mFd, p + done, count - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      ThrowError(errno, "read");
    }
    if (n == 0) break;
    done += static_cast<uint32_t>(n);
  }
  return done;
}

void CFile::Write(const void* buffer, uint32_t count) {
  if (mFd < 0) ThrowError(EBADF, "write");
  uint32_t done = 0;
  const auto* p = static_cast<const unsigned char*>(buffer);
  while (done < count) {
    const ssize_t n = ::write(mFd, p + done, count - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      ThrowError(errno, "write");
    }
    done += static_cast<uint32_t>(n);
  }
}

uint64_t CFile::Seek(int64_t offset, SeekPosition from) {
  if (mFd < 0) ThrowError(EBADF, "seek");
  const int whence = from == begin ? SEEK_SET : (from == current ? SEEK_CUR : SEEK_END);
  const off_t pos = ::lseek(mFd, static_cast<off_t>(offset), whence);
  if (pos < 0) ThrowError(errno, "seek");
  return static_cast<uint64_t>(pos);
}

uint64_t CFile::GetPosition() const {
  if (mFd < 0) ThrowError(EBADF, "seek");
  const off_t pos = ::lseek(mFd, 0, SEEK_CUR);
  if (pos < 0) ThrowError(errno, "seek");
  return static_cast<uint64_t>(pos);
}

uint64_t CFile::GetLength() const {
  if (mFd < 0) ThrowError(EBADF, "stat");
  struct stat st {};
  if (::fstat(mFd, &st) != 0) ThrowError(errno, "stat");
  return static_cast<uint64_t>(st.st_size);
}

void CFile::SetLength(uint64_t length) {
  if (mFd < 0) ThrowError(EBADF, "truncate");
  if (::ftruncate(mFd, static_cast<off_t>(length)) != 0) ThrowError(errno, "truncate");
}

void CFile::Flush() {
  if (mFd < 0) return;
  // A disk may refuse the bytes only as they reach it (a network disk over quota or full): that
  // refusal is reported once, here, and a close after it would succeed as if all were written.
  // A file that cannot be synced at all (EINVAL) holds what was written.
  int result;
  do {
    result = ::fsync(mFd);
  } while (result != 0 && errno == EINTR);
  if (result != 0 && errno != EINVAL) ThrowError(errno, "flush");
}

void CFile::CloseQuietly() noexcept {
  if (!IsOpen()) return;
  try {
    Close();
  } catch (const std::exception& e) {
    DebugLog::Out("closing %s after an error failed: %s\n", mPath.c_str(), e.what());
  }
}

void CFile::Close() {
  if (mFd >= 0) {
    const int fd = mFd;
    mFd = -1;
    if (::close(fd) != 0 && errno != EINTR) ThrowError(errno, "close");
  }
}
