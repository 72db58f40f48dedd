#pragma once
// A chunk file: a file whose whole content is one root container "NVSS". Each file type
// derives from it and defines what the root holds (ReadChunks, WriteChunks). The static
// operations store a chain of effects parameters as a container of 4-byte value chunks and
// apply such a container back to a chain by parameter ID.
#include <cstdint>
#include <string>

#include "framework/CChunkContainerChunk.h"
#include "framework/CFile.h"
#include "framework/CParamListChunk.h"

class CParameter;

class VelmoFile : public CFile {
 public:
  static constexpr uint32_t kRootID = MakeChunkID("NVSS");

  // Not yet opened.
  VelmoFile();
  // Opens the file with CFile's open flags; raises CFileException when it cannot be opened.
  VelmoFile(const std::string& path, unsigned flags);
  // Destroys the root's sub-chunks, then closes the file.
  ~VelmoFile() override;

  // Reads and checks the root container; answers success.
  virtual unsigned char ReadChunks() = 0;
  // Writes the root header and its data.
  virtual void WriteChunks() = 0;

  CChunkContainerChunk* GetRootChunk() { return &mRoot; }

  // A new container with that identifier holding one parameter chunk per parameter of the
  // chain, in chain order; empty for a null chain.
  static CChunkContainerChunk* CreateParameterListChunk(uint32_t id, CParameter* chain);
  // The file stands at a container's data (after its header) whose header gave `length`:
  // makes a container with that identifier and length and reads up to `count` of its
  // sub-chunks in order, making a parameter chunk of each one whose length is 4 (others,
  // empty ones included, are skipped but counted). The walk stays inside the container and
  // the file whatever `length` and `count` say; IsDamaged() tells when it had to stop early.
  static CChunkContainerChunk* ReadParameterListChunk(uint32_t id, CFile* file, uint32_t length, uint32_t count);
  // Applies the first `count` sub-chunks to the chain by exact parameter ID: a value that
  // differs from the parameter's is assigned with the assignment of the parameter's type
  // (clamped, and the change callback runs); equal values, chunks without a parameter and
  // non-finite floats are left alone.
  static void SetParameterListFromFile(CChunkContainerChunk* container, uint32_t count, CParameter* chain);

 protected:
  void InitVelmoFile();
  // Reads the root header at the start of the file. False when the file is shorter than a
  // header, or the root is not "NVSS" or has no data; raises the damaged-file exception when
  // the root claims more data than the file holds.
  unsigned char ReadRootHeader();
  // Writes the root container at the start of `file` (this file when null) and cuts off
  // anything after it.
  void WriteRoot(CFile* file = nullptr);

  CChunkContainerChunk mRoot;
};
