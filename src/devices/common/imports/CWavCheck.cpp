#include "devices/common/imports/CWavCheck.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <fstream>
#include <vector>

#include "platform/SoundFileLibrary.h"

namespace VELMO_NS {

namespace {

// Enough of the file's start to walk the chunks before the sample data in any ordinary file.
constexpr size_t kHeadBytes = 1 << 16;

uint32_t LE32(const uint8_t* p) {
  return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}

// Reads from bytes in memory for libsndfile.
struct MemoryFile {
  const uint8_t* data;
  sf_count_t size;
  sf_count_t pos;
};

sf_count_t MemLength(void* user) { return static_cast<MemoryFile*>(user)->size; }
sf_count_t MemSeek(sf_count_t offset, int whence, void* user) {
  auto* f = static_cast<MemoryFile*>(user);
  sf_count_t to = offset;
  if (whence == SEEK_CUR) to = f->pos + offset;
  else if (whence == SEEK_END) to = f->size + offset;
  f->pos = std::clamp<sf_count_t>(to, 0, f->size);
  return f->pos;
}
sf_count_t MemRead(void* out, sf_count_t count, void* user) {
  auto* f = static_cast<MemoryFile*>(user);
  const sf_count_t n = std::clamp<sf_count_t>(f->size - f->pos, 0, std::max<sf_count_t>(count, 0));
  if (n > 0) std::memcpy(out, f->data + f->pos, static_cast<size_t>(n));
  f->pos += n;
  return n;
}
sf_count_t MemWrite(const void*, sf_count_t, void*) { return 0; }
sf_count_t MemTell(void* user) { return static_cast<MemoryFile*>(user)->pos; }

int BitsOf(int subtype) {
  switch (subtype) {
    case SF_FORMAT_PCM_S8:
    case SF_FORMAT_PCM_U8: return 8;
    case SF_FORMAT_PCM_16: return 16;
    case SF_FORMAT_PCM_24: return 24;
    case SF_FORMAT_PCM_32:
    case SF_FORMAT_FLOAT: return 32;
    case SF_FORMAT_DOUBLE: return 64;
    default: return 0;  // compressed: no whole bytes per sample
  }
}

// What libsndfile read of a file that is whole: its format, whatever a unit makes of it.
std::string FormatOf(const SF_INFO& info, CWavFormat* format) {
  const int major = info.format & SF_FORMAT_TYPEMASK;
  if (major != SF_FORMAT_WAV && major != SF_FORMAT_WAVEX) return "it is not a WAV file";
  if (format)
    *format = CWavFormat{info.channels, info.samplerate, BitsOf(info.format & SF_FORMAT_SUBMASK), info.frames};
  return {};
}

// What libsndfile makes of a file whose chunks are in order, opened by `open` (the library's
// functions and the info to fill, answering the open file or null).
template <class Open>
std::string ReadFormat(Open open, int64_t dataOffset, CWavFormat* format) {
  std::string why;
  const velmo::SoundFileLibrary* sound = velmo::SoundFileLibrary::Get(&why);
  if (!sound) return "it could not be checked: " + why;
  SF_INFO info{};
  SNDFILE* sf = open(*sound, &info);
  if (!sf) return std::string("it is not a readable WAV file (") + sound->strerror(nullptr) + ")";
  const std::string problem = FormatOf(info, format);
  sound->close(sf);
  if (problem.empty() && format) format->dataOffset = dataOffset;
  return problem;
}

}  // namespace

bool CWavCheck::IsWavPath(const std::string& path) {
  if (path.size() < 4) return false;
  std::string type = path.substr(path.size() - 4);
  for (char& c : type) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return type == ".wav";
}

std::string CWavCheck::DataChunkProblem(const uint8_t* head, size_t headSize, uint64_t fileSize, int64_t* dataOffset) {
  if (dataOffset) *dataOffset = -1;
  if (headSize < 12 || std::memcmp(head, "RIFF", 4) != 0 || std::memcmp(head + 8, "WAVE", 4) != 0)
    return "it is not a WAV file";
  // Chunks follow the 12-byte RIFF header: a four-character id, a 32-bit little-endian size,
  // the data, and a pad byte after an odd size.
  uint64_t at = 12;
  bool format = false;  // a "fmt " chunk came before
  while (at + 8 <= fileSize) {
    if (at + 8 > headSize) return {};  // past what was read: the reader decides about the rest
    const uint8_t* chunk = head + at;
    const uint64_t size = LE32(chunk + 4);
    if (std::memcmp(chunk, "data", 4) == 0) {
      // The samples cannot be read without their format, which must come first.
      if (!format) return "it has no \"fmt \" chunk (the sample format) before its sample data";
      if (at + 8 + size > fileSize) return "its sample data runs past the end of the file";
      if (dataOffset) *dataOffset = static_cast<int64_t>(at + 8);
      return {};
    }
    format = format || std::memcmp(chunk, "fmt ", 4) == 0;
    at += 8 + size + (size & 1);
  }
  return "it has no sample data";
}

std::string CWavCheck::Problem(const uint8_t* data, size_t size, CWavFormat* format) {
  int64_t dataOffset = -1;
  const std::string chunks = DataChunkProblem(data, size, size, &dataOffset);
  if (!chunks.empty()) return chunks;
  MemoryFile file{data, static_cast<sf_count_t>(size), 0};
  SF_VIRTUAL_IO io{MemLength, MemSeek, MemRead, MemWrite, MemTell};
  return ReadFormat([&](const velmo::SoundFileLibrary& sound,
                        SF_INFO* info) { return sound.openVirtual(&io, SFM_READ, info, &file); },
                    dataOffset, format);
}

std::string CWavCheck::Problem(const std::string& path, CWavFormat* format) {
  std::ifstream in(path, std::ios::binary | std::ios::ate);
  if (!in) return "it could not be opened";
  const std::streamoff end = in.tellg();
  if (end <= 0) return "it is empty";
  const uint64_t fileSize = static_cast<uint64_t>(end);
  std::vector<uint8_t> head(static_cast<size_t>(std::min<uint64_t>(fileSize, kHeadBytes)));
  in.seekg(0);
  if (!in.read(reinterpret_cast<char*>(head.data()), static_cast<std::streamsize>(head.size())))
    return "it could not be read";
  int64_t dataOffset = -1;
  const std::string chunks = DataChunkProblem(head.data(), head.size(), fileSize, &dataOffset);
  if (!chunks.empty()) return chunks;
  return ReadFormat(
      [&](const velmo::SoundFileLibrary& sound, SF_INFO* info) { return sound.open(path.c_str(), SFM_READ, info); },
      dataOffset, format);
}

std::string CWavCheck::Refusal(const std::string& path, const std::string& reason) {
  const size_t cut = path.find_last_of('/');
  return (cut == std::string::npos ? path : path.substr(cut + 1)) + " was not sent to the sampler: " + reason + ".";
}

}  // namespace VELMO_NS
