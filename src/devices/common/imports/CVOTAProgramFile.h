#pragma once
// A program file of the maker's earlier editing program (".qxp"), read so that its program
// can be rebuilt on a unit: a 116-byte program header and one 192-byte record per keygroup.
//
// Layout (32-bit integers big-endian): "PSYS", "QW73", the keygroup count N, the length of
// the program block and the block, then N times the length of a keygroup block and the
// block. Blocks are nibble-coded: from block byte 1 (program) or 4 (keygroup) on, each data
// byte is a pair, low four bits first; a pair that starts with F7 ends the block. The header
// is decoded bytes 3..118 of the program block, a record decoded bytes 2..193 of its block.
// Names are 12 bytes in the old character set "0123456789 ABCDEFGHIJKLMNOPQRSTUVWXYZ#+-.".
//
// The file comes from anywhere: offsets are 64-bit, every length must fit in what is left of
// the file, decoding stops at the end of the block, a block too short for its header or
// record, a count above kMaxKeygroups or a file that ends early refuses the whole file, and
// name bytes outside the character set become '_'.
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace VELMO_NS {

class CImportSource;

class CVOTAProgramFile {
 public:
  static constexpr size_t kHeaderSize = 116;
  static constexpr size_t kRecordSize = 192;
  static constexpr size_t kNameSize = 12;
  // More keygroups than any program of the earlier model held: the file is damaged.
  static constexpr uint32_t kMaxKeygroups = 128;
  // Zone records within a keygroup record.
  static constexpr size_t kZoneAt = 34;
  static constexpr size_t kZoneSize = 24;
  static constexpr char kCharacters[] = "0123456789 ABCDEFGHIJKLMNOPQRSTUVWXYZ#+-.";

  using Header = std::array<uint8_t, kHeaderSize>;
  using Record = std::array<uint8_t, kRecordSize>;

  explicit CVOTAProgramFile(std::string path);
  virtual ~CVOTAProgramFile();

  // Reads the file at the path; true (and the read flag set) when every part was read.
  bool Read();
  // The same from the file's bytes.
  bool ReadBytes(std::span<const uint8_t> bytes);

  // Decodes the pairs of buffer[start..size) in place from buffer[0] on, stopping at a pair
  // that starts with F7 or at the end; answers the number of decoded bytes.
  static size_t DecodeNibbles(uint8_t* buffer, size_t size, size_t start);
  // Converts the 12 name bytes from the old character set, then trims them.
  static void ConvertName(uint8_t* text);
  // Drops white space from position 11 backwards (never position 0); a NUL ends the name
  // after the last character kept when anything was dropped.
  static void TrimName(uint8_t* text);

  bool IsRead() const { return mRead != 0; }
  uint32_t GetKeygroupCount() const { return mCount; }
  const Header& GetHeader() const { return mHeader; }
  // Record of keygroup k (0-based); k must be below the count.
  const Record& GetRecord(size_t k) const { return mRecords[k]; }
  // A converted zone sample name (zone 0..3) of keygroup k as text.
  std::string GetZoneName(size_t k, int zone) const;
  const std::string& GetPath() const { return mPath; }
  const std::string& GetProblem() const { return mProblem; }

 private:
  bool Parse(CImportSource& src);
  bool Fail(std::string problem);

  Header mHeader{};
  std::vector<Record> mRecords;
  std::string mPath;
  uint32_t mCount = 0;
  uint8_t mRead = 0;
  std::string mProblem;
};

}  // namespace VELMO_NS
