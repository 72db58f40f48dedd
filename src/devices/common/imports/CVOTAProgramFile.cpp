/*
 * Reads a nibble-coded program file into a header and a list of keygroup records, all or nothing.
 * Parse steps through the length-prefixed blocks, decodes each in place in one reused buffer and
 * copies the wanted range out. The four zone names of each record are converted during the read,
 * so GetZoneName only has to cut out text. Records reach the object after the last block has
 * passed; Fail empties them and clears the read flag.
 */
#include "devices/common/imports/CVOTAProgramFile.h"

#include <algorithm>
#include <cctype>
#include <cstring>

#include "devices/common/imports/CImportSource.h"

namespace VELMO_NS {

namespace {
constexpr size_t kProgramDecodeFrom = 1;
constexpr size_t kKeygroupDecodeFrom = 4;
constexpr size_t kHeaderFrom = 3;  // decoded bytes 3..118
constexpr size_t kRecordFrom = 2;  // decoded bytes 2..193
// Block bytes read: enough for every byte the import uses. Bytes after them are skipped.
constexpr size_t kProgramBlockRead = kProgramDecodeFrom + 2 * (kHeaderFrom + CVOTAProgramFile::kHeaderSize) + 2;
// 4 + 2 * (2 + 192) + 2 = 394 bytes, which decode to 195 bytes, one more than the 194 a record
// needs.
constexpr size_t kKeygroupBlockRead = kKeygroupDecodeFrom + 2 * (kRecordFrom + CVOTAProgramFile::kRecordSize) + 2;

uint32_t Be32(const uint8_t* p) { return (uint32_t(p[0]) << 24) | (p[1] << 16) | (p[2] << 8) | p[3]; }
}  // namespace

CVOTAProgramFile::CVOTAProgramFile(std::string path) : mPath(std::move(path)) {}
CVOTAProgramFile::~CVOTAProgramFile() = default;

size_t CVOTAProgramFile::DecodeNibbles(uint8_t* buffer, size_t size, size_t start) {
  if (!buffer) return 0;
  size_t out = 0;
  // Decoding in place works because out advances by one while i advances by two, so a write never
  // lands on an unread pair. The pair 05 04 gives 5 + 16 * 4 = 0x45. An odd last byte is left out.
  for (size_t i = start; i + 1 < size && buffer[i] != 0xF7; i += 2)
    buffer[out++] = static_cast<uint8_t>(buffer[i] + 16 * buffer[i + 1]);
  return out;
}

void CVOTAProgramFile::ConvertName(uint8_t* text) {
  if (!text) return;
  constexpr size_t kChars = sizeof kCharacters - 1;
  // The byte is an index into the set: 0 is '0', 10 the space, 11 'A' and 40 '.'; from 41 on it
  // becomes '_'.
  for (size_t i = 0; i < kNameSize; ++i) text[i] = text[i] < kChars ? static_cast<uint8_t>(kCharacters[text[i]]) : '_';
  TrimName(text);
}

void CVOTAProgramFile::TrimName(uint8_t* text) {
  if (!text) return;
  size_t end = kNameSize;
  while (end > 1 && std::isspace(text[end - 1])) --end;
  // A name that fills all 12 bytes gets no terminator, so readers must limit the length
  // themselves, as GetZoneName does with strnlen.
  if (end < kNameSize) text[end] = 0;
}

std::string CVOTAProgramFile::GetZoneName(size_t k, int zone) const {
  if (k >= mRecords.size() || zone < 0 || zone > 3) return {};
  // Zone 3 starts at 34 + 3 * 24 = 106, so its name ends well inside the 192-byte record.
  const char* p = reinterpret_cast<const char*>(mRecords[k].data() + kZoneAt + kZoneSize * size_t(zone));
  return std::string(p, strnlen(p, kNameSize));
}

bool CVOTAProgramFile::Fail(std::string problem) {
  mProblem = std::move(problem);
  mRecords.clear();
  mCount = 0;
  mRead = 0;
  return false;
}

bool CVOTAProgramFile::Read() {
  mRead = 0;
  auto src = CImportSource::OpenFile(mPath);
  if (!src) return Fail("the file cannot be opened");
  return Parse(*src);
}

bool CVOTAProgramFile::ReadBytes(std::span<const uint8_t> bytes) {
  mRead = 0;
  auto src = CImportSource::FromBytes(bytes);
  return Parse(*src);
}

bool CVOTAProgramFile::Parse(CImportSource& src) {
  mProblem.clear();
  mRecords.clear();
  mCount = 0;
  mHeader = {};
  uint8_t head[16];
  if (!src.ReadAt(0, head, sizeof head) || std::memcmp(head, "PSYS", 4) != 0 || std::memcmp(head + 4, "QW73", 4) != 0)
    return Fail("it is not a VOTA program file");
  const uint32_t count = Be32(head + 8);
  // A program is made with the file's keygroups: a file of none has no program to give.
  if (count == 0) return Fail("it holds no keygroups");
  // This limit also bounds the allocation of the records below, before any keygroup has been read.
  if (count > kMaxKeygroups) return Fail("it names " + std::to_string(count) + " keygroups");
  const uint64_t size = src.Size();
  uint64_t at = sizeof head;
  // The program block's length is the last field of the 16-byte head. The variable is then reused
  // for each keygroup's length, which the lambda below sees by reference.
  uint64_t length = Be32(head + 12);

  // Reads the block of `length` bytes at `at` (only as far as `keep`), then moves past it.
  auto block = [&](size_t keep, std::vector<uint8_t>& out) {
    // Every step keeps at <= size, so this subtraction cannot wrap, and a length larger than the
    // rest of the file is refused before anything is allocated.
    if (length > size - at) return false;
    out = src.ReadUpTo(at, static_cast<size_t>(std::min<uint64_t>(length, keep)));
    // Moves by the full stated length, not by the bytes kept, so the next length field is found
    // even when a block is longer than what is read.
    at += length;
    return true;
  };

  std::vector<uint8_t> bytes;
  if (!block(kProgramBlockRead, bytes)) return Fail("the file ends inside the program");
  size_t decoded = DecodeNibbles(bytes.data(), bytes.size(), kProgramDecodeFrom);
  // An early F7 pair shortens the result too, so this check covers blocks that end before the
  // header does.
  if (decoded < kHeaderFrom + kHeaderSize) return Fail("its program data is too short");
  std::copy_n(bytes.begin() + kHeaderFrom, kHeaderSize, mHeader.begin());

  // Filled apart from mRecords, so a failure midway never shows a partial list.
  std::vector<Record> records(count);
  for (uint32_t k = 0; k < count; ++k) {
    uint8_t len[4];
    if (size - at < 4 || !src.ReadAt(at, len, 4)) return Fail("the file ends before keygroup " + std::to_string(k + 1));
    at += 4;
    length = Be32(len);
    if (!block(kKeygroupBlockRead, bytes)) return Fail("the file ends inside keygroup " + std::to_string(k + 1));
    decoded = DecodeNibbles(bytes.data(), bytes.size(), kKeygroupDecodeFrom);
    if (decoded < kRecordFrom + kRecordSize)
      return Fail("the data of keygroup " + std::to_string(k + 1) + " is too short");
    std::copy_n(bytes.begin() + kRecordFrom, kRecordSize, records[k].begin());
    // Only the 12 name bytes at the start of each zone change; the rest of the record stays as
    // decoded.
    for (size_t z = 0; z < 4; ++z) ConvertName(records[k].data() + kZoneAt + kZoneSize * z);
  }
  mRecords = std::move(records);
  mCount = count;
  mRead = 1;
  return true;
}

}  // namespace VELMO_NS
