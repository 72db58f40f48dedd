#include "WavFiles.h"

#include <algorithm>

namespace velmo::test {

std::string WavOfDataBytes(uint32_t dataBytes, int channels, int rate, int bits) {
  std::string out;
  auto put = [&out](uint32_t v, int n) {
    for (int i = 0; i < n; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
  };
  const uint32_t frameBytes = static_cast<uint32_t>(channels * bits / 8);
  out += "RIFF";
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
  const uint32_t payload = chunkBytes < 8 ? 0 : chunkBytes - 8;
  wav += "JUNK";
  for (int i = 0; i < 4; ++i) wav.push_back(static_cast<char>((payload >> (8 * i)) & 0xFF));
  wav.append(payload, '\x7E');
  const uint32_t riff = static_cast<uint32_t>(wav.size() - 8);
  for (int i = 0; i < 4; ++i) wav[4 + i] = static_cast<char>((riff >> (8 * i)) & 0xFF);
  return wav;
}

}  // namespace velmo::test
