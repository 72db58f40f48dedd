#pragma once
// An effects preset file (".nfx"): a chunk file whose root "NVSS" holds one "MF60", which
// holds the stored channels of the effects board:
//   MF60 { CHNS { CHAN { CIDX CNAM [NUMP CPRM] [NUMM MODS { MODL { MIDX MTYP MNAM [NUMP MPRM] } } ] } }
//          NCHN }
// Files come from anywhere: the reader bounds every count by the chunks really present and
// raises CFileException for a damaged file, before anything is applied to the board.
#include <cstdint>
#include <string>
#include <vector>

#include "framework/CChunkContainerChunk.h"
#include "framework/VelmoFile.h"

class CEffectChannel;
class CEffectModule;

namespace VELMO_NS {

class CMF60;

// A data block of its own length ("CNAM", "MNAM": 32 bytes, the name NUL-terminated).
class CMF60BlockChunk : public CChunk {
 public:
  static constexpr uint32_t kNameLength = 32;
  // For writing: `length` zero bytes.
  CMF60BlockChunk(uint32_t id, uint32_t length);
  // For reading: the file stands at the data; reads at most kNameLength bytes of them.
  CMF60BlockChunk(uint32_t id, uint32_t length, CFile* file);

  uint32_t GetDataLength() override { return uint32_t(mData.size()); }
  void ReadChunkData(CFile* file) override;
  void WriteChunkData(CFile* file) override;
  unsigned char IsChunkContainer() override { return 0; }

  // The name: the bytes up to the first NUL; a name is cut to 31 characters.
  std::string GetText() const;
  void SetText(const std::string& text);

 private:
  std::vector<uint8_t> mData;
};

class CMF60ModuleChunk : public CChunkContainerChunk {
 public:
  CMF60ModuleChunk();
  CMF60ModuleChunk(uint32_t id, uint32_t length, CFile* file);
  void ReadChunkData(CFile* file) override;
  void FillFromModule(CEffectModule* module);
  // Assigns the stored values (clamped, each sent) to the module's parameters of the same id.
  void ApplyToModule(CEffectModule* module);
  // The stored type; -1 without "MTYP".
  int64_t GetStoredType() const;
};

class CMF60ChannelChunk : public CChunkContainerChunk {
 public:
  CMF60ChannelChunk();
  CMF60ChannelChunk(uint32_t id, uint32_t length, CFile* file);
  void ReadChunkData(CFile* file) override;
  void FillFromChannel(CEffectChannel* channel);
  void ApplyToChannel(CEffectChannel* channel);
  // The stored channel index; -1 without "CIDX".
  int64_t GetStoredIndex() const;
  std::string GetStoredName() const;
};

class CMF60PresetChunk : public CChunkContainerChunk {
 public:
  CMF60PresetChunk();
  CMF60PresetChunk(uint32_t id, uint32_t length, CFile* file);
  void ReadChunkData(CFile* file) override;
  void StoreChannel(CMF60* model, uint32_t channel);
  void ApplyChannel(CMF60* model, uint32_t position, uint32_t channel);
  uint32_t GetNumChannels() const;
  // The index stored with the channel at `position`; -1 when there is none or it has none.
  int64_t GetStoredIndex(uint32_t position) const;
  void UpdateCount();
};

class CFXPresetFile : public VelmoFile {
 public:
  // Opens the file with CFile's open flags (raises CFileException when it cannot).
  CFXPresetFile(const std::string& path, unsigned flags);
  // A preset held in memory only, to be written into another file (WriteTo).
  CFXPresetFile() = default;

  // Reads the tree: 1 when the file holds an "MF60", 0 when it is no preset file (no
  // channels); raises CFileException when the file is damaged (nothing is kept then).
  unsigned char ReadChunks() override;
  // Writes the whole tree from the start of the file and cuts off anything after it.
  void WriteChunks() override;
  // Writes the whole tree into `file` from its start, as WriteChunks writes it into this one.
  void WriteTo(CFile* file) { WriteRoot(file); }

  void StoreChannel(CMF60* model, uint32_t channel);
  void ApplyChannel(CMF60* model, uint32_t position, uint32_t channel);
  // The stored channels: "NCHN", never more than the "CHAN" chunks really read.
  uint32_t GetNumChannels();
  // Whether the stored channel at `position` names a channel of the board (FX 1 and 2,
  // RV 3 and 4): a channel stored under any other index has nothing to apply.
  bool HoldsBoardChannel(uint32_t position);

  // The path of a preset named `name` in `folder`: one safe path component + ".nfx".
  static std::string PresetPath(const std::string& folder, const std::string& name);

 private:
  CMF60PresetChunk* Preset();
};

}  // namespace VELMO_NS
