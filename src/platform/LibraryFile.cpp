#include "platform/LibraryFile.h"

#include <elf.h>
#include <fcntl.h>
#include <link.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

namespace velmo {

namespace {

using Header = ElfW(Ehdr);
using Segment = ElfW(Phdr);

#if __BYTE_ORDER == __LITTLE_ENDIAN
constexpr unsigned char kOwnByteOrder = ELFDATA2LSB;
#else
constexpr unsigned char kOwnByteOrder = ELFDATA2MSB;
#endif
#if __ELF_NATIVE_CLASS == 64
constexpr unsigned char kOwnClass = ELFCLASS64;
#else
constexpr unsigned char kOwnClass = ELFCLASS32;
#endif

// The header of a library of this machine's kind at the start of `head`, or false.
bool OwnKindHeader(std::string_view head, Header& header) {
  if (head.size() < sizeof header) return false;
  std::memcpy(&header, head.data(), sizeof header);
  return std::memcmp(header.e_ident, ELFMAG, SELFMAG) == 0 && header.e_ident[EI_CLASS] == kOwnClass &&
         header.e_ident[EI_DATA] == kOwnByteOrder && header.e_phentsize == sizeof(Segment);
}

// Whether the segment headers lie whole within the first `size` bytes of the file.
bool SegmentHeadersWithin(const Header& header, uint64_t size) {
  const uint64_t bytes = uint64_t{header.e_phnum} * sizeof(Segment);
  return header.e_phoff != 0 && header.e_phoff <= size && bytes <= size - header.e_phoff;
}

// The most of a file's start read to reach its segment headers: no library keeps them further
// in, and a header that says otherwise is left to the loader.
constexpr uint64_t kMaxHeadRead = 1 << 20;

}  // namespace

std::string LibraryCutShort(std::string_view head, uint64_t fileSize) {
  Header header{};
  if (!OwnKindHeader(head, header)) return {};
  if (!SegmentHeadersWithin(header, head.size())) return {};
  uint64_t loadedEnd = 0;  // where the last byte loaded from the file lies, one past it
  for (unsigned i = 0; i < header.e_phnum; ++i) {
    Segment segment{};
    std::memcpy(&segment, head.data() + header.e_phoff + i * sizeof segment, sizeof segment);
    if (segment.p_type != PT_LOAD) continue;
    const uint64_t from = segment.p_offset;
    const uint64_t size = segment.p_filesz;
    loadedEnd = std::max(loadedEnd, from <= UINT64_MAX - size ? from + size : UINT64_MAX);
  }
  if (loadedEnd <= fileSize) return {};
  return "it is cut short: it holds " + std::to_string(fileSize) + " bytes, and what is loaded of it runs to byte " +
         std::to_string(loadedEnd);
}

std::string LibraryCutShort(const std::string& path) {
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) return {};
  std::string why;
  struct stat st {};
  char start[sizeof(Header)];
  Header header{};
  if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode) &&
      pread(fd, start, sizeof start, 0) == static_cast<ssize_t>(sizeof start) &&
      OwnKindHeader(std::string_view(start, sizeof start), header)) {
    const uint64_t size = static_cast<uint64_t>(st.st_size);
    if (SegmentHeadersWithin(header, std::min(size, kMaxHeadRead))) {
      std::vector<char> head(header.e_phoff + header.e_phnum * sizeof(Segment));
      if (pread(fd, head.data(), head.size(), 0) == static_cast<ssize_t>(head.size()))
        why = LibraryCutShort(std::string_view(head.data(), head.size()), size);
    }
  }
  close(fd);
  return why;
}

}  // namespace velmo
