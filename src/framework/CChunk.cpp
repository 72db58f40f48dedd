/*
 * Reads and writes the 8-byte header that precedes a chunk's data, and turns short reads into one
 * kind of file exception. Reading a header records where the data start, and SeekToData() later
 * returns there. Bytes are assembled by shifts, so the file format does not depend on the
 * machine's byte order.
 */
#include "framework/CChunk.h"

CChunk::CChunk() { InitCChunk(0, 0, 0); }

CChunk::CChunk(uint32_t id) { InitCChunk(id, 0, 0); }

CChunk::CChunk(uint32_t id, uint32_t length, CFile* file) { InitCChunk(id, length, file ? file->GetPosition() : 0); }

void CChunk::InitCChunk(uint32_t id, uint32_t length, uint64_t dataPos) {
  mID = id;
  mDataLength = length;
  mDataPos = dataPos;
}

// The lowest byte is the first character: 0x5353564E gives "NVSS".
std::string ChunkIDText(uint32_t id) {
  std::string s(4, '?');
  for (int i = 0; i < 4; ++i) {
    const char c = char((id >> (8 * i)) & 0xFF);
    if (c >= 0x20 && c < 0x7F) s[size_t(i)] = c;
  }
  return s;
}

void ThrowChunkFileError(const CFile* file, const std::string& what) {
  const std::string path = file ? file->GetFilePath() : std::string();
  throw CFileException(path, 0, "Damaged chunk file " + path + ": " + what);
}

void WriteChunkU32(CFile* file, uint32_t v) {
  // Lowest byte first: 258 is stored as 2, 1, 0, 0.
  const unsigned char b[4] = {uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24)};
  file->Write(b, 4);
}

uint32_t ReadChunkU32(CFile* file) {
  unsigned char b[4];
  if (file->Read(b, 4) != 4) ThrowChunkFileError(file, "unexpected end of file");
  return uint32_t(b[0]) | (uint32_t(b[1]) << 8) | (uint32_t(b[2]) << 16) | (uint32_t(b[3]) << 24);
}

uint32_t CChunk::ReadHeader(CFile* file) {
  unsigned char b[8];
  // Checked before any member changes, so a header cut short leaves the chunk as it was.
  if (file->Read(b, 8) != 8) ThrowChunkFileError(file, "chunk header cut short by the end of the file");
  mID = uint32_t(b[0]) | (uint32_t(b[1]) << 8) | (uint32_t(b[2]) << 16) | (uint32_t(b[3]) << 24);
  mDataLength = uint32_t(b[4]) | (uint32_t(b[5]) << 8) | (uint32_t(b[6]) << 16) | (uint32_t(b[7]) << 24);
  mDataPos = file->GetPosition();
  return mDataLength;
}

void CChunk::WriteHeader(CFile* file) {
  if (!file) return;
  // Asked for before anything is written: a container may throw here, and then no part of its
  // header reaches the file.
  const uint32_t length = GetDataLength();
  const unsigned char b[8] = {uint8_t(mID),    uint8_t(mID >> 8),    uint8_t(mID >> 16),    uint8_t(mID >> 24),
                              uint8_t(length), uint8_t(length >> 8), uint8_t(length >> 16), uint8_t(length >> 24)};
  file->Write(b, 8);
}

void CChunk::SeekToData(CFile* file) { file->Seek(int64_t(mDataPos), CFile::begin); }
