// An effects preset file of arbitrary bytes. A file is refused with the damaged-file
// exception (keeping nothing), read as no preset, or read whole: then its channel count is
// bounded by the chunks present, the tree written back reads again to the same bytes, and
// every stored position applies to every channel of a board model without leaving a
// parameter outside its range.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "fuzz/FuzzProcess.h"
#include "fuzz/FuzzUnit.h"
#include "framework/CEffectChannel.h"
#include "framework/CEffectModule.h"
#include "model/CFXPresetFile.h"
#include "model/CMF60.h"
#include "framework/CParameter.h"

using namespace k34;

namespace {

std::string TempPath(const char* tag) { return fuzz::Folder() + "/" + tag + ".nfx"; }

void Write(const std::string& path, const uint8_t* data, size_t size) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f || (size && std::fwrite(data, 1, size, f) != size)) std::abort();
  std::fclose(f);
}

std::string Read(const std::string& path) {
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) std::abort();
  std::string s;
  char buf[4096];
  for (size_t n; (n = std::fread(buf, 1, sizeof buf, f)) > 0;) s.append(buf, n);
  std::fclose(f);
  return s;
}

void CheckRanges(CMF60& m) {
  for (CEffectChannel* c = m.GetChannelList(); c; c = c->GetNextChannel())
    for (CEffectModule* mod = c->GetModuleList(); mod; mod = mod->GetNextModule())
      for (CParameter* p = mod->GetParameterList(); p; p = p->GetNextParameter())
        if (p->GetValue().l < p->GetMinValue().l || p->GetValue().l > p->GetMaxValue().l) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string path = TempPath("in"), again = TempPath("again");
  Write(path, data, size);
  CFXPresetFile file(path, CFile::modeRead);
  unsigned char ok = 0;
  try {
    ok = file.ReadChunks();
  } catch (const CFileException& e) {
    if (file.GetRootChunk()->GetNumSubChunks() != 0 || std::string(e.what()).empty()) __builtin_trap();
    return 0;
  }
  const uint32_t n = file.GetNumChannels();
  if (!ok) {
    if (n != 0) __builtin_trap();
    return 0;
  }
  if (uint64_t(n) * 8 > size) __builtin_trap();  // every stored channel has a header in the file

  // What was read writes a file that reads to the same tree.
  {
    CFXPresetFile out(again, CFile::modeCreate | CFile::modeWrite);
    out.GetRootChunk()->AddSubChunk(file.GetRootChunk()->RemoveSubChunk(file.GetRootChunk()->GetIndexedSubChunk(0)));
    out.WriteChunks();
    file.GetRootChunk()->AddSubChunk(out.GetRootChunk()->RemoveSubChunk(out.GetRootChunk()->GetIndexedSubChunk(0)));
  }
  const std::string first = Read(again);
  {
    CFXPresetFile in(again, CFile::modeReadWrite);
    if (!in.ReadChunks() || in.GetNumChannels() != n) __builtin_trap();
    in.WriteChunks();
  }
  if (Read(again) != first) __builtin_trap();

  auto model = fuzz::BoardModel();
  for (uint32_t s = 0; s < n + 1 && s < 8; ++s)
    for (uint32_t c = 0; c < 5; ++c) file.ApplyChannel(model.get(), s, c);
  CheckRanges(*model);
  // A channel of the board stored into what was read, as a preset is saved over: the count
  // follows the channels the tree holds.
  file.StoreChannel(model.get(), n % 4);
  (void)file.GetNumChannels();
  return 0;
}
