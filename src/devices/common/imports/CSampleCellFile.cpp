/*
 * Walks the chunks of an instrument file and fills one table of entries from two of them: the
 * sample list gives names, the key map gives keys and the keygroup count. Both index the table by
 * sample number, so the two chunks may come in either order. Read and ReadBytes clear the previous
 * result, then hand their source to Parse, which alone sets the valid flag. Any refusal goes
 * through Fail, which stores the reason.
 */
#include "devices/common/imports/CSampleCellFile.h"

#include <algorithm>
#include <cstring>

#include "devices/common/imports/CImportSource.h"

namespace VELMO_NS {

namespace {
constexpr size_t kSampleRecord = 64;
constexpr size_t kSampleNameAt = 17;
constexpr size_t kSampleNameMax = kSampleRecord - kSampleNameAt;  // 47
constexpr size_t kSampleListHeader = 14;
constexpr size_t kKeyRecord = 24;
constexpr size_t kKeyListHeader = 6;

uint32_t Le32(const uint8_t* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (uint32_t(p[3]) << 24); }
bool Is(const uint8_t* p, const char* id) { return std::memcmp(p, id, 4) == 0; }
}  // namespace

CSampleCellFile::CSampleCellFile(std::string path) : mPath(std::move(path)) {}

std::string CSampleCellFile::GetEntryName(size_t i) const {
  const Entry& e = GetEntry(i);
  return std::string(e.name.data(), strnlen(e.name.data(), kNameField));
}

// Only the flag and the reason change here. Counts and entries read before the refusal stay, so a
// count above 0 does not prove a good read.
bool CSampleCellFile::Fail(std::string problem) {
  mProblem = std::move(problem);
  mValid = false;
  return false;
}

bool CSampleCellFile::Read() {
  mCount = 0;
  mInFile = 0;
  mValid = false;
  mEntries = {};
  auto src = CImportSource::OpenFile(mPath);
  if (!src) return Fail("the file cannot be opened");
  return Parse(*src);
}

bool CSampleCellFile::ReadBytes(std::span<const uint8_t> bytes) {
  mCount = 0;
  mInFile = 0;
  mValid = false;
  mEntries = {};
  auto src = CImportSource::FromBytes(bytes);
  return Parse(*src);
}

bool CSampleCellFile::Parse(CImportSource& src) {
  mProblem.clear();
  uint8_t head[12];
  if (!src.ReadAt(0, head, sizeof head) || !Is(head, "RIFF") || !Is(head + 8, "SCin"))
    return Fail("it is not an instrument file");
  bool samples = false, keys = false;
  const uint64_t size = src.Size();
  uint64_t at = 12;
  uint8_t chunk[8];
  // The loop keeps at <= size, so neither size - at nor size - data below can wrap.
  while (at <= size && size - at >= 8 && src.ReadAt(at, chunk, 8)) {
    const uint64_t length = Le32(chunk + 4);
    const uint64_t data = at + 8;
    if (length > size - data) {
      if (Is(chunk, "KeyS") || Is(chunk, "KeyP")) return Fail("the file ends inside its key map");
      break;  // a damaged tail after the parts that matter
    }
    if (Is(chunk, "KeyS")) {
      ReadSamples(src, data, length);
      // The flag records that the chunk was present, even when it held no whole record; an empty
      // key map is caught by the count check after the walk.
      samples = true;
    } else if (Is(chunk, "KeyP")) {
      ReadKeys(src, data, length);
      keys = true;
    }
    at = data + length;
  }
  if (!samples || !keys) return Fail("it has no key map");
  if (mCount == 0) return Fail("it has no keygroups");
  mValid = true;
  return true;
}

void CSampleCellFile::ReadSamples(CImportSource& src, uint64_t at, uint64_t size) {
  uint8_t countBytes[2];
  if (size < kSampleListHeader || !src.ReadAt(at, countBytes, 2)) return;
  size_t count = std::min<size_t>(countBytes[0] | (countBytes[1] << 8), kMaxEntries);
  // The stated count is cut to the whole records the chunk can hold: 14 + 3 * 64 + 10 = 216 bytes
  // give (216 - 14) / 64 = 3.
  count = std::min<uint64_t>(count, (size - kSampleListHeader) / kSampleRecord);
  uint8_t record[kSampleRecord];
  for (size_t i = 0; i < count; ++i) {
    if (!src.ReadAt(at + kSampleListHeader + i * kSampleRecord, record, kSampleRecord)) return;
    const char* text = reinterpret_cast<const char*>(record + kSampleNameAt);
    std::string name(text, strnlen(text, kSampleNameMax));
    // Only the last dot starts the extension, and it is cut before the length limit:
    // "BassDrum01.wav" becomes "BassDrum01", then "BassDrum".
    const size_t dot = name.rfind('.');
    if (dot != std::string::npos) name.resize(dot);
    if (name.size() > kNameChars) name.resize(kNameChars);
    Entry& e = mEntries[i];
    // Zeroing the 32-byte field first leaves a terminator after the at most 8 characters written.
    e.name = {};
    for (size_t c = 0; c < name.size(); ++c) {
      const auto ch = static_cast<unsigned char>(name[c]);
      e.name[c] = (ch >= 0x20 && ch < 0x7F) ? static_cast<char>(ch) : '_';
    }
  }
}

void CSampleCellFile::ReadKeys(CImportSource& src, uint64_t at, uint64_t size) {
  uint8_t countByte = 0;
  if (size < kKeyListHeader || !src.ReadAt(at, &countByte, 1)) return;
  // Kept before the limit of 127 is applied, so a caller can tell that keygroups were left out.
  mInFile = std::min<uint64_t>(countByte, (size - kKeyListHeader) / kKeyRecord);
  const size_t count = std::min(mInFile, kMaxEntries);
  mCount = static_cast<uint8_t>(count);
  int previous = 0;
  uint8_t record[kKeyRecord];
  for (size_t i = 0; i < count; ++i) {
    if (!src.ReadAt(at + kKeyListHeader + i * kKeyRecord, record, kKeyRecord)) {
      // A read that fails partway keeps the keygroups before it; both counts drop to that number.
      mCount = static_cast<uint8_t>(i);
      mInFile = i;
      return;
    }
    int key = record[0];
    // Keys 60, 62, 70 are read as 60, 61, 62. After key 0 the next record's own key is taken,
    // since 0 also stands for no predecessor.
    if (previous != 0 && key != previous + 1) key = previous + 1;
    // Once 127 is reached, the following keys stay at 127.
    key = std::min(key, 127);
    // The entry is chosen by the record's sample index, not by i. An index outside the table is
    // ignored, though the keygroup still counts, and a later keygroup with the same sample
    // replaces the key.
    if (record[6] < kMaxEntries) mEntries[record[6]].key = static_cast<uint8_t>(key);
    previous = key;
  }
}

}  // namespace VELMO_NS
