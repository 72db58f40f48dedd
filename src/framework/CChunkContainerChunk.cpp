/*
 * Holds an owned list of sub-chunks for writing, and separately finds sub-chunks in a file by
 * stepping from header to header. The two sides do not feed each other: walking a file adds
 * nothing to the list. Every search, count and listing goes through Walk() with its own visitor,
 * so the bounds checks stand in one place. For reading, the data position and length must be set
 * first, by the constructor or ReadHeader().
 */
#include "framework/CChunkContainerChunk.h"

#include <algorithm>

CChunkContainerChunk::CChunkContainerChunk() = default;

CChunkContainerChunk::CChunkContainerChunk(uint32_t id) : CChunk(id) {}

CChunkContainerChunk::CChunkContainerChunk(uint32_t id, uint32_t length, CFile* file) : CChunk(id, length, file) {}

CChunkContainerChunk::~CChunkContainerChunk() { DestroyAllSubChunks(); }

uint32_t CChunkContainerChunk::GetDataLength() {
  // Summed in 64 bits so the limit check sees the true size: two sub-chunks of 0x80000000 data
  // bytes total 0x100000010, which 32 bits would wrap to 16.
  uint64_t sum = 0;
  for (CChunk* c : mSubChunks) sum += c->GetTotalLength();
  if (sum > 0xFFFFFFFFu) ThrowChunkFileError(nullptr, "chunk " + ChunkIDText(mID) + " is too large to store");
  return uint32_t(sum);
}

void CChunkContainerChunk::AddSubChunk(CChunk* chunk) {
  if (!chunk || chunk == this) return;
  // A second entry for the same pointer would be deleted twice.
  if (std::find(mSubChunks.begin(), mSubChunks.end(), chunk) != mSubChunks.end()) return;  // owned once
  mSubChunks.push_back(chunk);
}

CChunk* CChunkContainerChunk::GetSubChunk(uint32_t id) const {
  for (CChunk* c : mSubChunks)
    if (c->GetID() == id) return c;
  return nullptr;
}

CChunk* CChunkContainerChunk::GetIndexedSubChunk(uint32_t n) const {
  return n < mSubChunks.size() ? mSubChunks[n] : nullptr;
}

CChunk* CChunkContainerChunk::RemoveSubChunk(uint32_t id) {
  for (auto it = mSubChunks.begin(); it != mSubChunks.end(); ++it) {
    if ((*it)->GetID() == id) {
      CChunk* c = *it;
      mSubChunks.erase(it);
      return c;
    }
  }
  return nullptr;
}

CChunk* CChunkContainerChunk::RemoveSubChunk(CChunk* chunk) {
  auto it = std::find(mSubChunks.begin(), mSubChunks.end(), chunk);
  if (!chunk || it == mSubChunks.end()) return nullptr;
  mSubChunks.erase(it);
  return chunk;
}

void CChunkContainerChunk::DestroyAllSubChunks() {
  std::vector<CChunk*> chunks;
  // The list is emptied before the first delete, so it never holds pointers to deleted chunks.
  chunks.swap(mSubChunks);
  for (CChunk* c : chunks) delete c;
}

// Nested containers recurse through WriteChunkData(), so a whole tree is written depth first. Each
// header needs its length in advance, which GetDataLength() works out from the list.
void CChunkContainerChunk::WriteSubChunks(CFile* file) {
  for (CChunk* c : mSubChunks) {
    c->WriteHeader(file);
    c->WriteChunkData(file);
  }
}

// With data at 100 and length 20, a first sub-chunk of length 4 has its data at 108 and the next
// header at 112. Exactly 8 bytes remain there, enough for an empty sub-chunk, and the walk then
// ends at 120.
template <class Visit>
bool CChunkContainerChunk::Walk(CFile* file, Visit visit) {
  if (!file) return false;
  try {
    // Everything in 64 bits: a hostile length can neither wrap nor move the walk backwards.
    const uint64_t fileLength = file->GetLength();
    uint64_t end = mDataPos + uint64_t(mDataLength);
    if (end > fileLength) {
      mDamaged = true;  // the container itself claims more than the file holds
      // The walk still goes on over the part that is present, so whole sub-chunks before the cut
      // can be found.
      end = fileLength;
    }
    uint64_t pos = mDataPos;
    for (uint32_t index = 0; pos < end; ++index) {
      if (end - pos < kHeaderSize) {
        mDamaged = true;  // a header would run past the container's end
        return false;
      }
      // Sought afresh each round, because the reads below leave the file at the data and not at
      // the next header.
      file->Seek(int64_t(pos), CFile::begin);
      const uint32_t id = ReadChunkU32(file);
      const uint32_t length = ReadChunkU32(file);
      const uint64_t dataPos = pos + kHeaderSize;
      // Compared with the space left; the header check above guarantees that the subtraction
      // cannot go below zero.
      if (uint64_t(length) > end - dataPos) {
        mDamaged = true;  // its data would run past the container's end
        return false;
      }
      if (visit(index, id, length)) return true;  // the file stands at its data
      pos = dataPos + length;
    }
  } catch (const CFileException&) {
    // A failed seek or read counts as "not found" for the caller, and the damage flag is not set
    // here.
    return false;
  }
  return false;
}

// The visitor returns true at the first match, so of several sub-chunks with the same identifier
// the earliest wins. On success the file is left at its data.
bool CChunkContainerChunk::FindChunk(CFile* file, uint32_t id, uint32_t* length) {
  uint32_t found = 0;
  const bool ok = Walk(file, [&](uint32_t, uint32_t cid, uint32_t len) {
    if (cid != id) return false;
    found = len;
    return true;
  });
  if (length) *length = ok ? found : 0;
  return ok;
}

bool CChunkContainerChunk::FindIndexedChunk(CFile* file, uint32_t index, uint32_t* id, uint32_t* length) {
  uint32_t foundID = 0, foundLength = 0;
  const bool ok = Walk(file, [&](uint32_t i, uint32_t cid, uint32_t len) {
    if (i != index) return false;
    foundID = cid;
    foundLength = len;
    return true;
  });
  // The identifier is stored only on success, while the length is set to 0 on failure.
  if (ok && id) *id = foundID;
  if (length) *length = ok ? foundLength : 0;
  return ok;
}

uint32_t CChunkContainerChunk::SeekToChunk(CFile* file, uint32_t id) {
  uint32_t length = 0;
  return FindChunk(file, id, &length) ? length : 0;
}

uint32_t CChunkContainerChunk::SeekToIndexedChunk(CFile* file, uint32_t index, uint32_t& id) {
  uint32_t length = 0;
  return FindIndexedChunk(file, index, &id, &length) ? length : 0;
}

uint32_t CChunkContainerChunk::SeekToIndexedChunk(CFile* file, uint32_t index, unsigned long& id) {
  // FindIndexedChunk() needs a pointer to a 32-bit number, and unsigned long is wider on some
  // platforms, hence the detour through a local.
  uint32_t id32 = 0, length = 0;
  if (FindIndexedChunk(file, index, &id32, &length)) id = id32;
  return length;
}

uint32_t CChunkContainerChunk::CountChunksInFile(CFile* file) {
  uint32_t count = 0;
  Walk(file, [&](uint32_t, uint32_t, uint32_t) {
    ++count;
    // Never stops the walk, so the count covers every whole sub-chunk up to the end or the first
    // damaged one.
    return false;
  });
  return count;
}

std::vector<CChunkContainerChunk::SChunkPlace> CChunkContainerChunk::ListChunksInFile(CFile* file, uint32_t max) {
  std::vector<SChunkPlace> places;
  // Needed because the visitor adds an entry before it compares with the limit; a maximum of 0
  // would otherwise give one.
  if (max == 0) return places;
  Walk(file, [&](uint32_t, uint32_t id, uint32_t length) {
    // The walk has just read the header, so the file's position is where this sub-chunk's data
    // start.
    places.push_back({id, length, file->GetPosition()});
    return places.size() >= max;
  });
  return places;
}
