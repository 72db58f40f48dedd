#pragma once
// The keygroup file: one keygroup of a program, as dragged out of the program editor and
// dropped back onto it. 405 bytes: the text "NORV-SAMPLER-KEYGROUP" (no NUL), the tag NK34 as a
// little-endian 32-bit integer (the file holds '4', '3', 'K', 'N'), the 16-bit version 1, then
// the keygroup's six parameter blocks and four 68-byte zones exactly as the keygroup keeps
// them (see CKeygroupData). Files come from anywhere: a file is taken only when it is whole,
// carries the text, the tag and a version this program reads; otherwise nothing is taken.
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

namespace VELMO_NS {

class CKeygroupFile {
 public:
  static constexpr size_t kTextSize = 21;
  static constexpr size_t kHeaderSize = 27;                     // text, tag, version
  static constexpr size_t kBodySize = 378;                      // six blocks (106 bytes) and four zones (4 x 68)
  static constexpr size_t kFileSize = kHeaderSize + kBodySize;  // 405
  static constexpr char kText[kTextSize + 1] = "NORV-SAMPLER-KEYGROUP";
  static constexpr uint32_t kTag = (uint32_t('N') << 24) | (uint32_t('K') << 16) | (uint32_t('3') << 8) | uint32_t('4');
  static constexpr uint16_t kVersion = 1;

  using Body = std::array<uint8_t, kBodySize>;
  using Image = std::array<uint8_t, kFileSize>;

  enum class EResult { kOk, kNotKeygroupFile, kUnsupported };

  // The whole file for a keygroup's blocks and zones.
  static Image Encode(const Body& body);
  // Checks the bytes of a file and, only when they are a keygroup this program reads, fills
  // `body` (key numbers kept within 0..127). Version 0 reads like version 1; a file shorter
  // than 405 bytes is refused; bytes after the 405th are not looked at.
  static EResult Decode(std::span<const uint8_t> bytes, Body& body);
  // The warning for a refused file.
  static std::string Message(EResult result);
};

}  // namespace VELMO_NS
