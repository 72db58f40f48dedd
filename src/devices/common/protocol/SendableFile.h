#pragma once
// Whether a file of the computer can go to a unit at all. The link of either family refuses,
// before it sends anything, a file it cannot open for reading, an empty one and one too large
// for the request's 32-bit size; the newer family's link sends a sample kept as ".snd" in the
// place of a missing ".wav". The links open what they send through OpenFileToSend, and a
// question about what a file would replace is not asked of a file that is there but cannot go
// (CheckFileToSend): the transfer of it fails at once with its reason.
#include <cctype>
#include <cerrno>
#include <cstdint>
#include <string>

#include "framework/CFile.h"

namespace VELMO_NS {

enum class FileToSend { kSendable, kMissing, kUnsendable };

// Opens the file at `path` to be sent. With `keptAsSnd`, a missing ".wav" whose ".snd" is there
// opens that one, and `path` names it afterwards. kSendable: `file` is open and `size` is its
// length. Otherwise `reason` says why in the user's words (for a missing file, the system's
// reason for the path named).
inline FileToSend OpenFileToSend(std::string& path, bool keptAsSnd, CFile& file, uint64_t& size, std::string& reason) {
  std::string error;
  if (!file.Open(path, CFile::modeRead, &error)) {
    // A file that is there but cannot be read (a pipe, a device, a loop of links) is told with
    // the system's reason, not as missing.
    reason = "The file could not be read: " + error + ".";
    if (errno != ENOENT) return FileToSend::kUnsendable;
    std::string type = path.size() >= 3 ? path.substr(path.size() - 3) : std::string();
    for (char& c : type) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (!keptAsSnd || type != "wav") return FileToSend::kMissing;
    std::string kept = path;
    kept.replace(kept.size() - 3, 3, "snd");
    if (!file.Open(kept, CFile::modeRead)) return FileToSend::kMissing;
    path = std::move(kept);
  }
  size = file.GetLength();
  // Empty, or too large for the request's 32-bit size.
  if (size == 0 || size > 0xFFFFFFFFull) {
    reason = size ? "The file is too large for the sampler." : "The file is empty.";
    return FileToSend::kUnsendable;
  }
  return FileToSend::kSendable;
}

// What OpenFileToSend would find, the file left closed.
inline FileToSend CheckFileToSend(std::string path, bool keptAsSnd) {
  CFile file;
  uint64_t size = 0;
  std::string reason;
  return OpenFileToSend(path, keptAsSnd, file, size, reason);
}

}  // namespace VELMO_NS
