// An instrument file of arbitrary bytes: it is refused with a reason, or read with at most
// 127 entries whose keys lie on the keyboard and whose names are at most 8 printable
// characters.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>

#include "devices/common/imports/CSampleCellFile.h"

using namespace k34;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  CSampleCellFile file("fuzz.ins");
  const bool ok = file.ReadBytes(std::span<const uint8_t>(data, size));
  if (ok != file.IsValid()) __builtin_trap();
  if (!ok) {
    if (file.GetProblem().empty()) __builtin_trap();
    return 0;
  }
  if (file.GetEntryCount() == 0 || file.GetEntryCount() > CSampleCellFile::kMaxEntries) __builtin_trap();
  for (size_t i = 0; i < CSampleCellFile::kMaxEntries; ++i) {
    const auto& e = file.GetEntry(i);
    if (e.key > 127) __builtin_trap();
    const std::string name = file.GetEntryName(i);
    if (name.size() > CSampleCellFile::kNameChars) __builtin_trap();
    for (char c : name)
      if (c < 0x20 || c > 0x7E) __builtin_trap();
  }
  return 0;
}
