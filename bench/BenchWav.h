#pragma once
// The transfer benches move a sample file a unit takes, as the program sends it: a 16-bit
// stereo 44,100 Hz WAV file whose sample data fills the rest of the file.
#include <cstdint>
#include <cstring>
#include <vector>

// Writes the 44-byte WAV header over the front of `file` (at least 44 bytes, of an even size
// that leaves whole frames after the header).
inline void PutWavHeader(std::vector<uint8_t>& file) {
  auto le = [&](size_t at, uint32_t v, int n) {
    for (int i = 0; i < n; ++i) file[at + size_t(i)] = static_cast<uint8_t>(v >> (8 * i));
  };
  const uint32_t size = static_cast<uint32_t>(file.size());
  const uint16_t channels = 2, bits = 16;
  const uint32_t rate = 44100;
  std::memcpy(file.data(), "RIFF", 4);
  le(4, size - 8, 4);
  std::memcpy(file.data() + 8, "WAVEfmt ", 8);
  le(16, 16, 4);
  le(20, 1, 2);  // whole-number PCM
  le(22, channels, 2);
  le(24, rate, 4);
  le(28, rate * channels * bits / 8, 4);
  le(32, channels * bits / 8, 2);
  le(34, bits, 2);
  std::memcpy(file.data() + 36, "data", 4);
  le(40, size - 44, 4);
}
