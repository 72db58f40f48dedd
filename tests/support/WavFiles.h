#pragma once
// Sample files for the tests: the bytes of PCM WAV files of any format.
#include <cstdint>
#include <string>
#include <vector>

namespace velmo::test {

// A 44-byte PCM WAV header and `dataBytes` bytes of sample data that count up from 0.
std::string WavOfDataBytes(uint32_t dataBytes, int channels = 1, int rate = 44100, int bits = 16);
// A WAV file of `frames` frames: silence, or bytes that count up when `pattern` is set.
std::string WavBytes(uint32_t frames, int channels = 1, int rate = 44100, int bits = 16, bool pattern = false);
// `wav` with a "JUNK" chunk of `chunkBytes` bytes (its 8-byte head included, at least 8) after
// the sample data, the RIFF size grown to match.
std::string WithChunkAfterData(std::string wav, uint32_t chunkBytes);
// Files in `dir` longer than a request's 32-bit size can tell, made sparse (they take no disk
// space): a whole sample header that claims the most data a WAV file can, 5 GB of junk named
// ".wav", and a 4 GiB program file. Answers their paths.
std::vector<std::string> FilesBeyondThe32BitSize(const std::string& dir);

}  // namespace velmo::test
