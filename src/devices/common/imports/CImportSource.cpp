#include "devices/common/imports/CImportSource.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace VELMO_NS {

namespace {

class FileSource : public CImportSource {
 public:
  FileSource(int fd, uint64_t size) : mFd(fd), mSize(size) {}
  ~FileSource() override { ::close(mFd); }
  uint64_t Size() const override { return mSize; }
  bool ReadAt(uint64_t offset, void* out, size_t n) override {
    if (offset > mSize || n > mSize - offset) return false;
    auto* p = static_cast<uint8_t*>(out);
    while (n > 0) {
      const ssize_t got = ::pread(mFd, p, n, static_cast<off_t>(offset));
      if (got < 0 && errno == EINTR) continue;
      if (got <= 0) return false;
      p += got;
      n -= static_cast<size_t>(got);
      offset += static_cast<uint64_t>(got);
    }
    return true;
  }

 private:
  int mFd;
  uint64_t mSize;
};

class MemorySource : public CImportSource {
 public:
  explicit MemorySource(std::span<const uint8_t> bytes) : mBytes(bytes.begin(), bytes.end()) {}
  uint64_t Size() const override { return mBytes.size(); }
  bool ReadAt(uint64_t offset, void* out, size_t n) override {
    if (offset > mBytes.size() || n > mBytes.size() - offset) return false;
    if (n) std::memcpy(out, mBytes.data() + offset, n);
    return true;
  }

 private:
  std::vector<uint8_t> mBytes;
};

}  // namespace

std::unique_ptr<CImportSource> CImportSource::OpenFile(const std::string& path) {
  // Without waiting: a pipe named like an instrument file would block until written to.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return nullptr;
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return nullptr;
  }
  const int fl = ::fcntl(fd, F_GETFL);
  if (fl >= 0) ::fcntl(fd, F_SETFL, fl & ~O_NONBLOCK);
  return std::make_unique<FileSource>(fd, static_cast<uint64_t>(st.st_size));
}

std::unique_ptr<CImportSource> CImportSource::FromBytes(std::span<const uint8_t> bytes) {
  return std::make_unique<MemorySource>(bytes);
}

std::vector<uint8_t> CImportSource::ReadUpTo(uint64_t offset, size_t n) {
  const uint64_t size = Size();
  if (offset >= size) return {};
  const size_t take = static_cast<size_t>(std::min<uint64_t>(n, size - offset));
  std::vector<uint8_t> out(take);
  if (!ReadAt(offset, out.data(), take)) out.clear();
  return out;
}

}  // namespace VELMO_NS
