// A shared library's file as a damaged folder may hold it: arbitrary bytes, and the size the
// file claims. The look before loading reads no byte outside what it was given, and on the
// file itself finds what it finds on the same bytes in memory.
//
// Input: the size the file claims (eight bytes, low first), then the file's first bytes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "fuzz/FuzzProcess.h"
#include "platform/LibraryFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  uint64_t claimed = 0;
  const size_t lead = size < 8 ? size : 8;
  for (size_t i = 0; i < lead; ++i) claimed |= uint64_t{data[i]} << (8 * i);
  const std::string_view head(reinterpret_cast<const char*>(data + lead), size - lead);
  (void)velmo::LibraryCutShort(head, claimed);

  const std::string path = fuzz::WriteFile("library.so", data + lead, size - lead);
  // The file is read as far as its segment headers, up to a mebibyte.
  if (head.size() <= (1u << 20) && velmo::LibraryCutShort(path) != velmo::LibraryCutShort(head, head.size()))
    std::abort();
  return 0;
}
