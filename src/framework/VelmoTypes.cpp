#include "VelmoTypes.h"

std::string FileTypeExtension(uint32_t code) {
  std::string ext;
  for (int shift = 24; shift >= 0; shift -= 8) {
    const char c = static_cast<char>((code >> shift) & 0xFF);
    if (c != 0) ext += c;
  }
  return ext;
}
