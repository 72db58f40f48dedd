/*
 * Reads and writes a chunk holding one 32-bit value.
 */
#include "framework/CParamListChunk.h"

CParamListChunk::CParamListChunk(uint32_t id, int32_t value) : CChunk(id), mValue(uint32_t(value)) {
  mDataLength = kLength;
}

CParamListChunk::CParamListChunk(uint32_t id, CFile* file) : CChunk(id) {
  mDataLength = kLength;
  ReadChunkData(file);
}

void CParamListChunk::ReadChunkData(CFile* file) {
  // Taken before the read, which moves the file past the data.
  mDataPos = file->GetPosition();
  mValue = ReadChunkU32(file);
}

void CParamListChunk::WriteChunkData(CFile* file) { WriteChunkU32(file, mValue); }
