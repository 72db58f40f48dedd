/*
 * Builds two kinds of import file in memory. InsFile appends little-endian chunks to a RIFF
 * header; VotaFile puts big-endian lengths before nibble-coded blocks. The helpers share no state,
 * so a test can also assemble a file piece by piece. The optional count and size arguments change
 * only what the file claims, never the data written, which is how damaged files are made.
 */
#pragma once
// Small import files written from their layouts, for the tests and the fuzz seeds.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace velmo::test {

using FileBytes = std::vector<uint8_t>;

inline void PutLe32(FileBytes& b, uint32_t v) {
  for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(v >> (8 * i)));
}
inline void PutBe32(FileBytes& b, uint32_t v) {
  for (int i = 3; i >= 0; --i) b.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

// Instrument file: one chunk.
inline void InsChunk(FileBytes& f, const char* id, const FileBytes& data, uint32_t size = 0xFFFFFFFFu) {
  f.insert(f.end(), id, id + 4);
  // The default 0xFFFFFFFF stands for the real length, so that one value cannot itself be written
  // as a false size.
  PutLe32(f, size == 0xFFFFFFFFu ? static_cast<uint32_t>(data.size()) : size);
  f.insert(f.end(), data.begin(), data.end());
}
inline FileBytes InsHeader() {
  FileBytes f = {'R', 'I', 'F', 'F'};
  // The RIFF length stays 0 and is not filled in when chunks are appended.
  PutLe32(f, 0);
  f.insert(f.end(), {'S', 'C', 'i', 'n'});
  return f;
}
// "KeyS" data for these sample file names (count may claim more than are given).
inline FileBytes KeyS(const std::vector<std::string>& names, int count = -1) {
  FileBytes d;
  const uint16_t n = static_cast<uint16_t>(count < 0 ? names.size() : size_t(count));
  d.push_back(static_cast<uint8_t>(n));
  d.push_back(static_cast<uint8_t>(n >> 8));
  // Records start at byte 14; the two count bytes come first, low byte first, and the rest is
  // zero.
  d.resize(14, 0);
  for (const std::string& name : names) {
    std::array<uint8_t, 64> rec{};
    // The name starts at byte 17 of its 64-byte record, so 47 characters fill it with no NUL and
    // longer names are cut.
    for (size_t i = 0; i < name.size() && 17 + i < rec.size(); ++i) rec[17 + i] = static_cast<uint8_t>(name[i]);
    d.insert(d.end(), rec.begin(), rec.end());
  }
  return d;
}
// "KeyP" data: (key, sample index) per keygroup.
inline FileBytes KeyP(const std::vector<std::pair<int, int>>& keys, int count = -1) {
  FileBytes d;
  // The count is a single byte: 200 keygroups fit, 256 would be written as 0.
  d.push_back(static_cast<uint8_t>(count < 0 ? keys.size() : size_t(count)));
  d.resize(6, 0);
  for (auto [key, index] : keys) {
    std::array<uint8_t, 24> rec{};
    rec[0] = static_cast<uint8_t>(key);
    rec[6] = static_cast<uint8_t>(index);
    d.insert(d.end(), rec.begin(), rec.end());
  }
  return d;
}
inline FileBytes InsFile(const std::vector<std::string>& names, const std::vector<std::pair<int, int>>& keys) {
  FileBytes f = InsHeader();
  InsChunk(f, "Name", {'x', 'y'});
  InsChunk(f, "KeyS", KeyS(names));
  InsChunk(f, "KeyP", KeyP(keys));
  return f;
}

// Earlier editor's program file. Pairs low nibble first; a block ends with an F7 pair.
inline void Pairs(FileBytes& block, const uint8_t* data, size_t n) {
  for (size_t i = 0; i < n; ++i) {
    // 0xA5 becomes 05 0A. Both halves stay below 0x10, so data can never look like the closing F7.
    block.push_back(data[i] & 0x0F);
    block.push_back(data[i] >> 4);
  }
}
inline FileBytes ProgramBlock(const std::array<uint8_t, 116>& header) {
  FileBytes b = {0xF0};
  const uint8_t lead[3] = {0x11, 0x22, 0x33};
  Pairs(b, lead, 3);
  Pairs(b, header.data(), header.size());
  b.push_back(0xF7);
  b.push_back(0x00);
  return b;
}
inline FileBytes KeygroupBlock(const std::array<uint8_t, 192>& record) {
  FileBytes b = {0xF0, 0x47, 0x01, 0x02};
  const uint8_t lead[2] = {0x44, 0x55};
  Pairs(b, lead, 2);
  Pairs(b, record.data(), record.size());
  b.push_back(0xF7);
  b.push_back(0x00);
  return b;
}
inline FileBytes VotaFile(const std::array<uint8_t, 116>& header, const std::vector<std::array<uint8_t, 192>>& records,
                          int count = -1) {
  FileBytes f = {'P', 'S', 'Y', 'S', 'Q', 'W', '7', '3'};
  // The count lies at byte 8, the program block's length at 12 and the block itself at 16; tests
  // patch these offsets.
  PutBe32(f, static_cast<uint32_t>(count < 0 ? records.size() : size_t(count)));
  const FileBytes p = ProgramBlock(header);
  PutBe32(f, static_cast<uint32_t>(p.size()));
  f.insert(f.end(), p.begin(), p.end());
  for (const auto& r : records) {
    const FileBytes k = KeygroupBlock(r);
    PutBe32(f, static_cast<uint32_t>(k.size()));
    f.insert(f.end(), k.begin(), k.end());
  }
  return f;
}
// A zone name in the old character set (digits, space 10, A 11 ...).
inline void OldName(uint8_t* at, const std::string& text) {
  static const std::string chars = "0123456789 ABCDEFGHIJKLMNOPQRSTUVWXYZ#+-.";
  // Short names are padded with 10, the space: "Z00" gives 36, 0, 0, then nine 10s.
  for (size_t i = 0; i < 12; ++i) at[i] = static_cast<uint8_t>(i < text.size() ? chars.find(text[i]) : 10);
}

}  // namespace velmo::test
