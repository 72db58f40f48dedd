/*
 * Turns packed file-type codes into extensions and completes item names with them.
 */
#include "framework/VelmoTypes.h"

#include <cctype>

std::string WithExtension(const std::string& name, const std::string& extension) {
  if (extension.empty() || name.size() < extension.size()) return name + extension;
  const size_t at = name.size() - extension.size();
  // "Song.MID" with ".mid" matches and comes back unchanged, keeping its own capitals.
  for (size_t i = 0; i < extension.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(name[at + i])) !=
        std::tolower(static_cast<unsigned char>(extension[i])))
      return name + extension;
  return name;
}

std::string FileTypeExtension(uint32_t code) {
  std::string ext;
  // 0x2E776176 gives ".wav"; zero bytes are skipped wherever they stand.
  for (int shift = 24; shift >= 0; shift -= 8) {
    const char c = static_cast<char>((code >> shift) & 0xFF);
    if (c != 0) ext += c;
  }
  return ext;
}
