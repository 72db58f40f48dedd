// A program file of the earlier editor of arbitrary bytes: it is refused whole with a
// reason, or read with at most 128 keygroups whose zone names use the old character set
// (or '_').
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <string>

#include "devices/common/imports/CVOTAProgramFile.h"

using namespace k34;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  CVOTAProgramFile file("fuzz.qxp");
  const bool ok = file.ReadBytes(std::span<const uint8_t>(data, size));
  if (ok != file.IsRead()) __builtin_trap();
  if (!ok) {
    if (file.GetProblem().empty() || file.GetKeygroupCount() != 0) __builtin_trap();
    return 0;
  }
  if (file.GetKeygroupCount() > CVOTAProgramFile::kMaxKeygroups) __builtin_trap();
  const std::string allowed = std::string(CVOTAProgramFile::kCharacters) + "_";
  for (size_t k = 0; k < file.GetKeygroupCount(); ++k)
    for (int z = 0; z < 4; ++z) {
      const std::string name = file.GetZoneName(k, z);
      if (name.size() > CVOTAProgramFile::kNameSize) __builtin_trap();
      for (char c : name)
        if (allowed.find(c) == std::string::npos) __builtin_trap();
    }
  return 0;
}
