/*
 * Reads and writes the root container that encloses a file's content, and moves parameter values
 * between chunk containers and parameter chains. Derived types can use ReadRootHeader before
 * interpreting the content and WriteRoot to store it. The parameter operations are static and need
 * no open VelmoFile; a list read from a file reaches the parameters only when
 * SetParameterListFromFile is called.
 */
#include "framework/VelmoFile.h"

#include <cmath>
#include <cstring>

#include "framework/CParameter.h"

VelmoFile::VelmoFile() { InitVelmoFile(); }

VelmoFile::VelmoFile(const std::string& path, unsigned flags) : CFile(path, flags) { InitVelmoFile(); }

VelmoFile::~VelmoFile() { mRoot.DestroyAllSubChunks(); }

void VelmoFile::InitVelmoFile() { mRoot.SetID(kRootID); }

unsigned char VelmoFile::ReadRootHeader() {
  // Clears the previous content so that a repeated read does not add to old sub-chunks.
  mRoot.DestroyAllSubChunks();
  mRoot.SetDataPos(0);
  mRoot.SetFileDataLength(0);
  Seek(0, begin);
  // Also keeps the length subtraction below from going under zero.
  if (GetLength() < CChunk::kHeaderSize) return 0;
  const uint32_t length = mRoot.ReadHeader(this);
  if (mRoot.GetID() != kRootID || length == 0) {
    mRoot.SetID(kRootID);
    mRoot.SetFileDataLength(0);
    return 0;
  }
  if (uint64_t(length) > GetLength() - CChunk::kHeaderSize)
    ThrowChunkFileError(this, "the root chunk claims " + std::to_string(length) + " bytes but the file holds " +
                                  std::to_string(GetLength() - CChunk::kHeaderSize));
  return 1;
}

void VelmoFile::WriteRoot(CFile* file) {
  CFile* to = file ? file : this;
  to->Seek(0, begin);
  mRoot.WriteHeader(to);
  mRoot.WriteChunkData(to);
  // Without this, saving shorter content over a longer file would leave the old tail behind.
  to->SetLength(to->GetPosition());
}

CChunkContainerChunk* VelmoFile::CreateParameterListChunk(uint32_t id, CParameter* chain) {
  auto* container = new CChunkContainerChunk(id);
  for (CParameter* p = chain; p; p = p->GetNextParameter())
    container->AddSubChunk(new CParamListChunk(p->GetID(), p->GetValue().l));
  return container;
}

CChunkContainerChunk* VelmoFile::ReadParameterListChunk(uint32_t id, CFile* file, uint32_t length, uint32_t count) {
  auto* container = new CChunkContainerChunk(id, length, file);
  if (!file || count == 0) return container;
  // One pass over the sub-chunks in order (the i-th found by position, as a seek by index
  // would), so the cost stays linear in the bytes present whatever the count says.
  for (const auto& place : container->ListChunksInFile(file, count)) {
    if (place.mLength != CParamListChunk::kLength) continue;  // parameter chunks hold exactly 4 bytes
    // Seeks to the recorded position, so the result does not depend on where the previous read
    // stopped.
    file->Seek(int64_t(place.mDataPos), CFile::begin);
    container->AddSubChunk(new CParamListChunk(place.mID, file));
  }
  return container;
}

void VelmoFile::SetParameterListFromFile(CChunkContainerChunk* container, uint32_t count, CParameter* chain) {
  if (!container) return;
  for (uint32_t i = 0; i < count; ++i) {
    CChunk* chunk = container->GetIndexedSubChunk(i);
    if (!chunk) break;
    auto* value = dynamic_cast<CParamListChunk*>(chunk);
    if (!value) continue;
    CParameter* p = CParameter::FindParameterByID(chain, value->GetID(), 0xFFFFFFFFu);
    // Compares raw 32-bit patterns, whatever the type; 0.0 and -0.0 therefore count as different.
    if (!p || p->GetValue().ul == value->GetUValue()) continue;
    // The type decides how the bits are read: 0xFFFFFFFF is assigned as -1 to a signed parameter
    // and as 4294967295 to an unsigned one.
    switch (p->GetType()) {
      case ePARAM_SIGNED: *p = value->GetValue(); break;
      case ePARAM_UNSIGNED: *p = value->GetUValue(); break;
      case ePARAM_FLOAT: {
        float f;
        const uint32_t bits = value->GetUValue();
        std::memcpy(&f, &bits, sizeof(f));
        if (!std::isfinite(f)) break;  // a NaN would pass every range check
        *p = f;
        break;
      }
      default: break;
    }
  }
}
