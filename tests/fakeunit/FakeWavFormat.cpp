/*
 * Walks the RIFF chunks of a file's opening bytes up to the format chunk and judges encoding, bit
 * depth, channels and rate, in that order, so the first mismatch gives the reason. Nothing is kept
 * between calls; a caller with more bytes passes the longer prefix and the walk starts over.
 */
#include "FakeWavFormat.h"

#include <algorithm>
#include <cstring>

namespace velmo::test {

namespace {

// Reads little-endian from the top byte down, at most 4 bytes: 44 AC with n = 2 gives 0xAC44,
// 44100.
uint32_t LE(const uint8_t* p, int n) {
  uint32_t v = 0;
  for (int i = n - 1; i >= 0; --i) v = (v << 8) | p[i];
  return v;
}

}  // namespace

std::optional<std::string> FakeWavRefusal(const uint8_t* data, size_t size, const FakeWavLimits& limits, bool whole) {
  const std::optional<std::string> undecided = whole ? std::optional<std::string>("not a WAV file") : std::nullopt;
  if (size < 12) return undecided;
  if (std::memcmp(data, "RIFF", 4) != 0 || std::memcmp(data + 8, "WAVE", 4) != 0) return "not a WAV file";
  for (size_t at = 12; at + 8 <= size;) {
    const uint32_t length = LE(data + at + 4, 4);
    if (std::memcmp(data + at, "fmt ", 4) != 0) {
      // Chunks are padded to even length: one of 5 bytes at 12 puts the next at 12 + 8 + 5 + 1 =
      // 26.
      at += 8 + size_t(length) + (length & 1);
      continue;
    }
    if (length < 16 || at + 8 + 16 > size) return undecided;
    const uint8_t* f = data + at + 8;
    uint32_t tag = LE(f, 2);
    // The extensible header names the encoding in its sub-format's first two bytes.
    if (tag == 0xFFFE && length >= 40 && at + 8 + 26 <= size) tag = LE(f + 24, 2);
    const int channels = static_cast<int>(LE(f + 2, 2));
    const int rate = static_cast<int>(LE(f + 4, 4));
    const int bits = static_cast<int>(LE(f + 14, 2));
    if (tag != 1) return "samples not in whole-number PCM";
    if (std::find(limits.bitDepths.begin(), limits.bitDepths.end(), bits) == limits.bitDepths.end())
      return std::to_string(bits) + "-bit samples";
    if (channels < 1 || channels > limits.maxChannels) return std::to_string(channels) + " channels";
    if (rate < limits.minRate || rate > limits.maxRate) return "a sample rate of " + std::to_string(rate) + " Hz";
    return std::string();
  }
  return undecided;
}

}  // namespace velmo::test
