#pragma once
// One chunk of a chunk file: a four-character identifier, a 32-bit little-endian data
// length and the data. Lengths and offsets read from a file are never trusted: readers check
// them against the container and the file in 64-bit arithmetic.
#include <cstdint>
#include <string>

#include "framework/CFile.h"

// A chunk identifier from its four characters in file order: MakeChunkID("NVSS").
constexpr uint32_t MakeChunkID(const char (&s)[5]) {
  return uint32_t(uint8_t(s[0])) | (uint32_t(uint8_t(s[1])) << 8) | (uint32_t(uint8_t(s[2])) << 16) |
         (uint32_t(uint8_t(s[3])) << 24);
}

// The four characters of an identifier, for messages (unprintable bytes as '?').
std::string ChunkIDText(uint32_t id);

// Raises the file exception that reports a damaged or truncated chunk file.
[[noreturn]] void ThrowChunkFileError(const CFile* file, const std::string& what);

// 32-bit little-endian numbers; a short read raises the damaged-file exception.
void WriteChunkU32(CFile* file, uint32_t v);
uint32_t ReadChunkU32(CFile* file);

class CChunk {
 public:
  static constexpr uint32_t kHeaderSize = 8;

  CChunk();
  explicit CChunk(uint32_t id);
  // For reading: the data position is the file's current position.
  CChunk(uint32_t id, uint32_t length, CFile* file);
  CChunk(const CChunk&) = default;
  CChunk& operator=(const CChunk&) = default;
  virtual ~CChunk() = default;

  // Virtual operations, in interface order.
  virtual uint32_t GetDataLength() = 0;
  virtual void ReadChunkData(CFile* file) = 0;
  virtual void WriteChunkData(CFile* file) = 0;
  virtual unsigned char IsChunkContainer() = 0;

  // Reads the identifier and the data length at the file's position, records the position
  // after them as the data position and answers the length. A header cut short by the end
  // of the file raises the damaged-file exception.
  uint32_t ReadHeader(CFile* file);
  // Writes the identifier and GetDataLength(); nothing for a null file.
  void WriteHeader(CFile* file);
  // GetDataLength() + 8, in 64 bits.
  uint64_t GetTotalLength() { return uint64_t(GetDataLength()) + kHeaderSize; }

  uint32_t GetID() const { return mID; }
  void SetID(uint32_t id) { mID = id; }
  // Where the chunk's data start in the file it was read from.
  uint64_t GetDataPos() const { return mDataPos; }
  void SetDataPos(uint64_t pos) { mDataPos = pos; }
  // The data length as read from the file (GetDataLength() is the length to write).
  uint32_t GetFileDataLength() const { return mDataLength; }
  void SetFileDataLength(uint32_t length) { mDataLength = length; }

 protected:
  void InitCChunk(uint32_t id, uint32_t length, uint64_t dataPos);
  void SeekToData(CFile* file);

  uint32_t mID;
  uint64_t mDataPos;
  uint32_t mDataLength;
};
