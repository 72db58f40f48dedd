#pragma once
// Bytes of an imported file, read at 64-bit offsets: from a file on disk (read as needed, so a
// large file is never held whole) or from bytes already in memory. Every read says whether
// all the bytes asked for were there.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace VELMO_NS {

class CImportSource {
 public:
  virtual ~CImportSource() = default;
  // The file at `path`, or null when it cannot be opened for reading.
  static std::unique_ptr<CImportSource> OpenFile(const std::string& path);
  // A copy of `bytes`.
  static std::unique_ptr<CImportSource> FromBytes(std::span<const uint8_t> bytes);

  virtual uint64_t Size() const = 0;
  // Exactly n bytes at `offset` into `out`; false (out unspecified) when fewer are there.
  virtual bool ReadAt(uint64_t offset, void* out, size_t n) = 0;
  // Bytes from `offset` to `offset + n` or the end, whichever comes first.
  std::vector<uint8_t> ReadUpTo(uint64_t offset, size_t n);
};

}  // namespace VELMO_NS
