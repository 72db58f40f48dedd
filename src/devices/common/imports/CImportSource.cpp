/*
 * Gives the import parsers one way to read bytes, whether they come from a descriptor or from an
 * owned copy in memory. Both sources check a read against the size before touching any data, so a
 * parser can pass offsets taken from the file itself. ReadUpTo is built on Size and ReadAt and
 * works for either source.
 */
#include "devices/common/imports/CImportSource.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "framework/CFile.h"

namespace VELMO_NS {

namespace {

// Reads with the file's own descriptor at any offset; opened as every file the program reads
// is (CFile): without waiting, and only when it is a regular file.
class FileSource : public CImportSource, private CFile {
 public:
  bool OpenToRead(const std::string& path) {
    if (!Open(path, CFile::modeRead)) return false;
    try {
      // The size is taken once at opening; later reads are bounded by this value.
      mSize = GetLength();
    } catch (const CFileException&) {
      return false;
    }
    return true;
  }
  uint64_t Size() const override { return mSize; }
  bool ReadAt(uint64_t offset, void* out, size_t n) override {
    // Comparing n with what is left avoids the sum offset + n, which could wrap. With 10 bytes,
    // offset 8 and n 3 fail because 3 > 2.
    if (offset > mSize || n > mSize - offset) return false;
    auto* p = static_cast<uint8_t*>(out);
    while (n > 0) {
      const ssize_t got = ::pread(Handle(), p, n, static_cast<off_t>(offset));
      // A signal cut the call short before any byte came; the same read is repeated.
      if (got < 0 && errno == EINTR) continue;
      // 0 means the file ended early, for instance because it shrank after it was opened.
      if (got <= 0) return false;
      p += got;
      n -= static_cast<size_t>(got);
      offset += static_cast<uint64_t>(got);
    }
    return true;
  }

 private:
  uint64_t mSize = 0;
};

class MemorySource : public CImportSource {
 public:
  explicit MemorySource(std::span<const uint8_t> bytes) : mBytes(bytes.begin(), bytes.end()) {}
  uint64_t Size() const override { return mBytes.size(); }
  bool ReadAt(uint64_t offset, void* out, size_t n) override {
    if (offset > mBytes.size() || n > mBytes.size() - offset) return false;
    // An empty vector may have a null data pointer, which memcpy must not be given even for no
    // bytes.
    if (n) std::memcpy(out, mBytes.data() + offset, n);
    return true;
  }

 private:
  std::vector<uint8_t> mBytes;
};

}  // namespace

std::unique_ptr<CImportSource> CImportSource::OpenFile(const std::string& path) {
  auto source = std::make_unique<FileSource>();
  if (!source->OpenToRead(path)) return nullptr;
  return source;
}

std::unique_ptr<CImportSource> CImportSource::FromBytes(std::span<const uint8_t> bytes) {
  return std::make_unique<MemorySource>(bytes);
}

std::vector<uint8_t> CImportSource::ReadUpTo(uint64_t offset, size_t n) {
  const uint64_t size = Size();
  if (offset >= size) return {};
  const size_t take = static_cast<size_t>(std::min<uint64_t>(n, size - offset));
  std::vector<uint8_t> out(take);
  // A failed read answers the same empty vector as an offset at or past the end.
  if (!ReadAt(offset, out.data(), take)) out.clear();
  return out;
}

}  // namespace VELMO_NS
