/*
 * Turns a keygroup's bytes into a file image and back. Encode lays the text, the tag and the
 * version in front of the body. Decode checks them in that same order, copies into a local body
 * and hands it over only at the very end, so a refused file leaves the caller's bytes as they
 * were. Message words the refusal for the user.
 */
#include "model/CKeygroupFile.h"

#include <algorithm>
#include <cstring>

namespace VELMO_NS {

namespace {
// Block 1 holds the low key at byte 0 and the high key at byte 2, each 16-bit little-endian.
void ClampKey(CKeygroupFile::Body& body, size_t at) {
  const unsigned key = body[at] | (unsigned(body[at + 1]) << 8);
  // The full 16-bit value is clamped, not its low byte alone: bytes 2C 01 (hex) mean 300 and
  // become 127, where the low byte by itself would give 44.
  const unsigned clamped = std::min(key, 127u);
  body[at] = static_cast<uint8_t>(clamped);
  body[at + 1] = 0;
}
}  // namespace

CKeygroupFile::Image CKeygroupFile::Encode(const Body& body) {
  Image out{};
  std::memcpy(out.data(), kText, kTextSize);
  for (int i = 0; i < 4; ++i) out[kTextSize + i] = static_cast<uint8_t>(kTag >> (8 * i));
  out[25] = static_cast<uint8_t>(kVersion & 0xFF);
  out[26] = static_cast<uint8_t>(kVersion >> 8);
  std::copy(body.begin(), body.end(), out.begin() + kHeaderSize);
  return out;
}

CKeygroupFile::EResult CKeygroupFile::Decode(std::span<const uint8_t> bytes, Body& body) {
  // The size is tested first because memcmp reads all 21 bytes.
  if (bytes.size() < kTextSize || std::memcmp(bytes.data(), kText, kTextSize) != 0) return EResult::kNotKeygroupFile;
  if (bytes.size() < kTextSize + 4) return EResult::kUnsupported;
  uint32_t tag = 0;
  for (int i = 0; i < 4; ++i) tag |= uint32_t(bytes[kTextSize + i]) << (8 * i);
  if (tag != kTag || bytes.size() < kHeaderSize) return EResult::kUnsupported;
  const unsigned version = bytes[25] | (unsigned(bytes[26]) << 8);
  if (version > kVersion) return EResult::kUnsupported;
  // A cut-off file would leave the keygroup half old, half new: refuse it whole.
  if (bytes.size() < kFileSize) return EResult::kUnsupported;
  Body read;
  std::copy(bytes.begin() + kHeaderSize, bytes.begin() + kFileSize, read.begin());
  ClampKey(read, 0);
  ClampKey(read, 2);
  body = read;
  return EResult::kOk;
}

std::string CKeygroupFile::Message(EResult result) {
  switch (result) {
    case EResult::kOk: return {};
    case EResult::kNotKeygroupFile: return "This file is not a Norv K34 Keygroup file";
    case EResult::kUnsupported: break;
  }
  return "This version of Velmo doesn't support this file";
}

}  // namespace VELMO_NS
