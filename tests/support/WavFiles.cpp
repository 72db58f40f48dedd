/*
 * Builds WAV files in memory, byte by byte, and writes a few oversized ones to disk.
 * WavOfDataBytes lays out the fixed 44-byte header that the other functions rely on when they
 * patch it by offset: RIFF size at 4, data size at 40, samples from 44.
 */
#include "WavFiles.h"

#include <algorithm>
#include <filesystem>

#include "TestEnv.h"

namespace velmo::test {

std::string WavOfDataBytes(uint32_t dataBytes, int channels, int rate, int bits) {
  std::string out;
  // Appends the low `n` bytes of `v`, lowest first, as RIFF wants: 44100 (0xAC44) in 4 bytes gives
  // 44 AC 00 00.
  auto put = [&out](uint32_t v, int n) {
    for (int i = 0; i < n; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
  };
  const uint32_t frameBytes = static_cast<uint32_t>(channels * bits / 8);
  out += "RIFF";
  // The RIFF size leaves out its own first 8 bytes: 44 - 8 = 36 plus the data.
  put(36 + dataBytes, 4);
  out += "WAVEfmt ";
  put(16, 4);
  put(1, 2);  // PCM
  put(static_cast<uint32_t>(channels), 2);
  put(static_cast<uint32_t>(rate), 4);
  put(static_cast<uint32_t>(rate) * frameBytes, 4);
  put(frameBytes, 2);
  put(static_cast<uint32_t>(bits), 2);
  out += "data";
  put(dataBytes, 4);
  for (uint32_t i = 0; i < dataBytes; ++i) out.push_back(static_cast<char>(i & 0xFF));
  return out;
}

std::string WavBytes(uint32_t frames, int channels, int rate, int bits, bool pattern) {
  const uint32_t dataBytes = frames * static_cast<uint32_t>(channels * bits / 8);
  std::string out = WavOfDataBytes(dataBytes, channels, rate, bits);
  if (!pattern) std::fill(out.begin() + 44, out.end(), '\0');
  return out;
}

std::string WithChunkAfterData(std::string wav, uint32_t chunkBytes) {
  // The size field excludes the 8-byte head; a smaller `chunkBytes` gives an empty payload instead
  // of wrapping below zero.
  const uint32_t payload = chunkBytes < 8 ? 0 : chunkBytes - 8;
  wav += "JUNK";
  for (int i = 0; i < 4; ++i) wav.push_back(static_cast<char>((payload >> (8 * i)) & 0xFF));
  wav.append(payload, '\x7E');
  const uint32_t riff = static_cast<uint32_t>(wav.size() - 8);
  for (int i = 0; i < 4; ++i) wav[4 + i] = static_cast<char>((riff >> (8 * i)) & 0xFF);
  return wav;
}

std::vector<std::string> FilesBeyondThe32BitSize(const std::string& dir) {
  const uint64_t k4GiB = 1ull << 32;
  std::string claims = WavBytes(100);
  for (size_t i = 0; i < 4; ++i) claims[40 + i] = '\xFF';  // the data size
  const struct {
    const char* name;
    std::string head;
    uint64_t size;
  } files[] = {
      {"claims.wav", claims, k4GiB + 43},
      {"junk.wav", std::string(4096, '\x5A'), 5 * (1ull << 30)},
      {"bank.nvp", std::string(1024, '\x11'), k4GiB},
  };
  std::vector<std::string> paths;
  for (const auto& f : files) {
    paths.push_back(dir + "/" + f.name);
    WriteFile(paths.back(), f.head);
    // Growing the file past its written head leaves a hole that reads as zeros.
    std::filesystem::resize_file(paths.back(), f.size);
  }
  return paths;
}

}  // namespace velmo::test
