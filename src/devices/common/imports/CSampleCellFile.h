#pragma once
// An instrument file of the other sample-playback program (".ins": a RIFF file of form
// "SCin"), read for its key map so that a program can be built from it: one entry per
// keygroup, each the (short) name of a sample and the key it plays on.
//
// Chunks after the 12-byte RIFF header: 4-byte id, 32-bit little-endian size, then the data
// (no padding byte). "KeyS": 16-bit sample count, 12 unused bytes, then 64-byte records whose
// sample file name starts at record byte 17. "KeyP": 8-bit keygroup count, 5 unused bytes,
// then 24-byte records: byte 0 the key, byte 6 the index of the sample the key belongs to.
// After the first key every key follows its predecessor by one semitone.
//
// The file comes from anywhere: offsets are 64-bit, a chunk that runs past the end of the
// file ends the walk, records are read only where the chunk holds them whole, names are at
// most 47 bytes, keys stay within 0..127 and name bytes outside printable ASCII become '_'.
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

namespace VELMO_NS {

class CImportSource;

class CSampleCellFile {
 public:
  static constexpr size_t kMaxEntries = 127;
  static constexpr size_t kNameField = 32;
  static constexpr size_t kNameChars = 8;

  struct Entry {
    std::array<char, kNameField> name{};  // at most 8 characters, zero-terminated
    uint8_t key = 0;
  };

  explicit CSampleCellFile(std::string path);

  // Reads the file at the path; true when it holds a usable instrument.
  bool Read();
  // The same from the file's bytes.
  bool ReadBytes(std::span<const uint8_t> bytes);

  bool IsValid() const { return mValid; }
  uint8_t GetEntryCount() const { return mCount; }
  // The keygroups the file's key map holds, the ones past kMaxEntries included: above the
  // entry count when the file holds more than is read.
  size_t GetKeygroupsInFile() const { return mInFile; }
  const Entry& GetEntry(size_t i) const { return mEntries[i < kMaxEntries ? i : 0]; }
  std::string GetEntryName(size_t i) const;
  const std::string& GetPath() const { return mPath; }
  // Why the last read found no usable instrument ("" after a good read).
  const std::string& GetProblem() const { return mProblem; }

 private:
  bool Parse(CImportSource& src);
  bool Fail(std::string problem);
  void ReadSamples(CImportSource& src, uint64_t at, uint64_t size);
  void ReadKeys(CImportSource& src, uint64_t at, uint64_t size);

  std::string mPath;
  uint8_t mCount = 0;
  size_t mInFile = 0;
  std::array<Entry, kMaxEntries> mEntries{};
  bool mValid = false;
  std::string mProblem;
};

}  // namespace VELMO_NS
