#pragma once
// Whether a file of the computer can go to a unit at all. The link of either family refuses,
// before it sends anything, a file it cannot open for reading, an empty one and one too large
// for the request's 32-bit size; the newer family's link sends a sample kept as ".snd" in the
// place of a missing ".wav". A question about what the file would replace is not asked of a
// file that is there but cannot go: the transfer of it fails at once with its reason.
#include <cctype>
#include <cerrno>
#include <cstdint>
#include <string>

#include "framework/CFile.h"

namespace VELMO_NS {

enum class FileToSend { kSendable, kMissing, kUnsendable };

inline FileToSend CheckFileToSend(const std::string& path, bool keptAsSnd) {
  CFile file;
  if (file.Open(path, CFile::modeRead)) {
    const uint64_t size = file.GetLength();
    return size != 0 && size <= 0xFFFFFFFFull ? FileToSend::kSendable : FileToSend::kUnsendable;
  }
  if (errno != ENOENT) return FileToSend::kUnsendable;
  if (!keptAsSnd || path.size() < 3) return FileToSend::kMissing;
  std::string type = path.substr(path.size() - 3);
  for (char& c : type) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (type != "wav") return FileToSend::kMissing;
  std::string kept = path;
  kept.replace(kept.size() - 3, 3, "snd");
  return CheckFileToSend(kept, false);
}

}  // namespace VELMO_NS
