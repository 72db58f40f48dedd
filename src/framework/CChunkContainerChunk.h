#pragma once
// A chunk whose data is a sequence of further chunks. For writing it owns an ordered list of
// sub-chunks; for reading it finds sub-chunks in the file by walking their headers from its
// own data position, never past its own end or the end of the file.
#include <cstdint>
#include <vector>

#include "framework/CChunk.h"

class CChunkContainerChunk : public CChunk {
 public:
  CChunkContainerChunk();
  explicit CChunkContainerChunk(uint32_t id);
  // For reading: id and data length from the header, data position = the file's position.
  CChunkContainerChunk(uint32_t id, uint32_t length, CFile* file);
  // The container owns its sub-chunks: copies would delete them twice.
  CChunkContainerChunk(const CChunkContainerChunk&) = delete;
  CChunkContainerChunk& operator=(const CChunkContainerChunk&) = delete;
  ~CChunkContainerChunk() override;

  // The sum of 8 + GetDataLength() over the sub-chunks (a tree too big for a 32-bit length
  // raises the file exception instead of writing a wrong length).
  uint32_t GetDataLength() override;
  void ReadChunkData(CFile*) override {}
  void WriteChunkData(CFile* file) override { WriteSubChunks(file); }
  unsigned char IsChunkContainer() override { return 1; }

  // Appends; the container takes ownership.
  void AddSubChunk(CChunk* chunk);
  CChunk* GetSubChunk(uint32_t id) const;
  CChunk* GetIndexedSubChunk(uint32_t n) const;
  uint32_t GetNumSubChunks() const { return uint32_t(mSubChunks.size()); }
  // Unlink the first match and give it back (not deleted); null when none.
  CChunk* RemoveSubChunk(uint32_t id);
  CChunk* RemoveSubChunk(CChunk* chunk);
  void DestroyAllSubChunks();
  // Header, then data, of every sub-chunk in order.
  void WriteSubChunks(CFile* file);

  // Moves the file to the data of the first sub-chunk with that identifier and answers its
  // length; 0 when there is none, when a sub-chunk runs past the container or the file, or
  // when reading fails (a sub-chunk of length 0 therefore looks like a missing one).
  uint32_t SeekToChunk(CFile* file, uint32_t id);
  // The same for the sub-chunk at a position (from 0), storing its identifier into `id`.
  uint32_t SeekToIndexedChunk(CFile* file, uint32_t index, uint32_t& id);
  uint32_t SeekToIndexedChunk(CFile* file, uint32_t index, unsigned long& id);
  // Like the two above, but telling a found empty sub-chunk from a missing one.
  bool FindChunk(CFile* file, uint32_t id, uint32_t* length);
  bool FindIndexedChunk(CFile* file, uint32_t index, uint32_t* id, uint32_t* length);
  // The number of whole sub-chunks in the container's data in the file: an upper bound for
  // any count read from the file.
  uint32_t CountChunksInFile(CFile* file);
  // Identifier, length and data position of the first `max` whole sub-chunks in the file.
  struct SChunkPlace {
    uint32_t mID;
    uint32_t mLength;
    uint64_t mDataPos;
  };
  std::vector<SChunkPlace> ListChunksInFile(CFile* file, uint32_t max);
  // True once a walk met a sub-chunk header or length that runs past the container's end or
  // the file's end.
  bool IsDamaged() const { return mDamaged; }

 private:
  // Walks the sub-chunk headers; `visit(index, id, length)` answers true to stop there with
  // the file at that sub-chunk's data. Answers whether it stopped on a sub-chunk.
  template <class Visit>
  bool Walk(CFile* file, Visit visit);

  std::vector<CChunk*> mSubChunks;
  bool mDamaged = false;
};
