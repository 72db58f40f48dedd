// Reads arbitrary bytes as a chunk file the way file types read theirs: the root header, the
// sub-chunks by position and by identifier, nested containers, parameter lists with hostile
// counts applied to a parameter chain; then writes what was read and checks that it reads
// back the same. Any crash, sanitizer report, hang or mismatch is a finding.
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>

#include "framework/CParameter.h"
#include "framework/VelmoFile.h"

namespace {

class FuzzFile : public VelmoFile {
 public:
  FuzzFile(const std::string& path, unsigned flags) : VelmoFile(path, flags) {}
  unsigned char ReadChunks() override { return ReadRootHeader(); }
  void WriteChunks() override { WriteRoot(); }
};

int gCallbacks = 0;
void Callback(CParameter*, void*, unsigned char) { ++gCallbacks; }

CParameter* MakeChain() {
  auto* head =
      new CParameter(ePARAM_SIGNED, "s", ParamData(0), ParamData(-100), ParamData(100), 1, 0, Callback, nullptr);
  head->AppendParameterToList(
      new CParameter(ePARAM_UNSIGNED, "u", ParamDataU(0), ParamDataU(0), ParamDataU(1000), 2, 0, Callback, nullptr));
  head->AppendParameterToList(
      new CParameter(ePARAM_FLOAT, "f", ParamDataF(0), ParamDataF(-1), ParamDataF(1), 3, 0, Callback, nullptr));
  return head;
}

std::string FdPath(int fd) { return "/proc/self/fd/" + std::to_string(fd); }

int MakeMemFile(const char* name) { return memfd_create(name, MFD_CLOEXEC); }

void Check(bool ok) {
  if (!ok) __builtin_trap();
}

// Writes a parameter list to a scratch file and reads it back: ids and values must survive.
void RoundTrip(CChunkContainerChunk* list) {
  static const int fd = MakeMemFile("chunk-out");
  if (fd < 0 || ftruncate(fd, 0) != 0) return;
  FuzzFile out(FdPath(fd), CFile::modeReadWrite);
  auto* copy = new CChunkContainerChunk(list->GetID());
  for (uint32_t i = 0; i < list->GetNumSubChunks(); ++i) {
    auto* p = dynamic_cast<CParamListChunk*>(list->GetIndexedSubChunk(i));
    Check(p != nullptr);
    copy->AddSubChunk(new CParamListChunk(p->GetID(), p->GetValue()));
  }
  out.GetRootChunk()->AddSubChunk(copy);
  out.WriteChunks();
  Check(out.GetLength() == 16 + 12ull * list->GetNumSubChunks());

  FuzzFile in(FdPath(fd), CFile::modeRead);
  Check(in.ReadChunks() || list->GetNumSubChunks() == 0);
  if (list->GetNumSubChunks() == 0) return;
  const uint32_t length = in.GetRootChunk()->SeekToChunk(&in, list->GetID());
  Check(length == 12 * list->GetNumSubChunks());
  std::unique_ptr<CChunkContainerChunk> back(
      VelmoFile::ReadParameterListChunk(list->GetID(), &in, length, list->GetNumSubChunks()));
  Check(back->GetNumSubChunks() == list->GetNumSubChunks());
  for (uint32_t i = 0; i < list->GetNumSubChunks(); ++i) {
    auto* a = static_cast<CParamListChunk*>(list->GetIndexedSubChunk(i));
    auto* b = static_cast<CParamListChunk*>(back->GetIndexedSubChunk(i));
    Check(a->GetID() == b->GetID() && a->GetUValue() == b->GetUValue());
  }
}

// Visits a container's sub-chunks as a reader would, down to a small depth.
void Visit(CFile* file, CChunkContainerChunk* container, int depth) {
  const uint32_t count = container->CountChunksInFile(file);
  // A count taken from the file (the first value chunk), as file types do, or a hostile one.
  uint32_t declared = 0xFFFFFFFFu;
  uint32_t id = 0, length = 0;
  if (container->FindIndexedChunk(file, 0, &id, &length) && length >= 4) declared = ReadChunkU32(file);

  for (uint32_t i = 0; i < count && i < 8; ++i) {
    Check(container->FindIndexedChunk(file, i, &id, &length));  // counted above, so it is there
    // By identifier: the first of that id, which need not be this one.
    uint32_t firstLength = 0;
    Check(container->FindChunk(file, id, &firstLength));
    Check(container->SeekToChunk(file, id) == firstLength);
    Check(container->FindIndexedChunk(file, i, &id, &length));
    if (length == 0) continue;

    CChunkContainerChunk sub(id, length, file);
    const uint64_t start = file->GetPosition();
    // A container's sub-chunks are found in the file when asked for: reading its data reads
    // nothing and leaves the file where it was.
    CChunk* volatile chunk = &sub;  // read through the base, as a file type's reader holds it
    chunk->ReadChunkData(file);
    Check(file->GetPosition() == start);
    if (depth < 3) Visit(file, &sub, depth + 1);

    file->Seek(int64_t(start), CFile::begin);
    std::unique_ptr<CChunkContainerChunk> list(VelmoFile::ReadParameterListChunk(id, file, length, declared));
    Check(list->GetNumSubChunks() <= length / 12);
    CParameter* chain = MakeChain();
    VelmoFile::SetParameterListFromFile(list.get(), declared, chain);
    for (CParameter* p = chain; p; p = p->GetNextParameter()) {
      if (p->GetType() == ePARAM_FLOAT) {
        const float f = *p;
        Check(f >= -1 && f <= 1);  // NaN fails this
      } else if (p->GetType() == ePARAM_SIGNED) {
        Check(int32_t(*p) >= -100 && int32_t(*p) <= 100);
      } else {
        Check(uint32_t(*p) <= 1000);
      }
    }
    CParameter::DestroyParameterList(chain);
    if (depth == 0) RoundTrip(list.get());
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const int fd = MakeMemFile("chunk-in");
  if (fd < 0 || ftruncate(fd, 0) != 0) return 0;
  if (size && pwrite(fd, data, size, 0) != ssize_t(size)) return 0;
  try {
    FuzzFile file(FdPath(fd), CFile::modeRead);
    if (!file.ReadChunks()) return 0;
    Visit(&file, file.GetRootChunk(), 0);
  } catch (const CFileException&) {
    // A damaged file is reported with the file exception: an expected outcome.
  }
  return 0;
}
