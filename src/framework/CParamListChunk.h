#pragma once
// A 4-byte value chunk: one parameter of a stored chain (identifier = parameter ID) or a
// count or index of a file's own. The value is the parameter's 32 bits as stored (a signed
// or unsigned integer, or the raw bits of a float).
#include "framework/CChunk.h"

class CParamListChunk : public CChunk {
 public:
  static constexpr uint32_t kLength = 4;

  // For writing.
  CParamListChunk(uint32_t id, int32_t value);
  // For reading: the file stands at the chunk's data; reads the 4 value bytes.
  CParamListChunk(uint32_t id, CFile* file);

  uint32_t GetDataLength() override { return kLength; }
  // Records the file's position as the data position and reads the 4 value bytes (a file
  // that ends first raises the damaged-file exception). Readers only make parameter chunks
  // of headers whose length is 4.
  void ReadChunkData(CFile* file) override;
  void WriteChunkData(CFile* file) override;
  unsigned char IsChunkContainer() override { return 0; }

  int32_t GetValue() const { return int32_t(mValue); }
  uint32_t GetUValue() const { return mValue; }
  void SetValue(int32_t v) { mValue = uint32_t(v); }
  void SetUValue(uint32_t v) { mValue = v; }

 private:
  uint32_t mValue = 0;
};
