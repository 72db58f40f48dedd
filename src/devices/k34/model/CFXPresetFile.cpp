/*
 * Keeps channels of the effects board as a tree of chunks, reads and writes that tree, and puts
 * stored channels back on the board. Reading goes top down: each container first walks its
 * sub-chunks for damage, then builds them, so a damaged file raises an exception before any value
 * is applied. Storing fills the tree from the live channel, its modules and their parameters;
 * applying follows the same path the other way. The tree owns the chunks added to it, which is why
 * a chunk still being read sits in a unique_ptr and is released only when it is handed over.
 */
#include "model/CFXPresetFile.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include "framework/CEffectChannel.h"
#include "framework/CEffectModule.h"
#include "model/CMF60.h"
#include "framework/CParameter.h"
#include "platform/Paths.h"

namespace VELMO_NS {

namespace {

constexpr uint32_t kMF60 = MakeChunkID("MF60");
constexpr uint32_t kCHNS = MakeChunkID("CHNS");
constexpr uint32_t kNCHN = MakeChunkID("NCHN");
constexpr uint32_t kCHAN = MakeChunkID("CHAN");
constexpr uint32_t kCIDX = MakeChunkID("CIDX");
constexpr uint32_t kCNAM = MakeChunkID("CNAM");
constexpr uint32_t kNUMP = MakeChunkID("NUMP");
constexpr uint32_t kCPRM = MakeChunkID("CPRM");
constexpr uint32_t kNUMM = MakeChunkID("NUMM");
constexpr uint32_t kMODS = MakeChunkID("MODS");
constexpr uint32_t kMODL = MakeChunkID("MODL");
constexpr uint32_t kMIDX = MakeChunkID("MIDX");
constexpr uint32_t kMTYP = MakeChunkID("MTYP");
constexpr uint32_t kMNAM = MakeChunkID("MNAM");
constexpr uint32_t kMPRM = MakeChunkID("MPRM");

// Walks the whole container once, so that a sub-chunk running past it is found before
// anything of it is used; answers the number of whole sub-chunks.
uint32_t CheckedCount(CChunkContainerChunk* c, CFile* file) {
  const uint32_t n = c->CountChunksInFile(file);
  if (c->IsDamaged()) ThrowChunkFileError(file, "a chunk inside " + ChunkIDText(c->GetID()) + " runs past its end");
  return n;
}

// Reads the value chunk `id` of the container into it; null when there is none.
CParamListChunk* ReadValue(CChunkContainerChunk* c, CFile* file, uint32_t id) {
  uint32_t length = 0;
  if (!c->FindChunk(file, id, &length)) return nullptr;
  // Only a chunk that is too short is refused; a longer one passes.
  if (length < CParamListChunk::kLength)
    ThrowChunkFileError(file, ChunkIDText(id) + " holds " + std::to_string(length) + " bytes instead of 4");
  auto* value = new CParamListChunk(id, file);
  c->AddSubChunk(value);
  return value;
}

// Answers null both for a missing chunk and for one of another class, so callers need a single
// test.
CParamListChunk* Value(const CChunkContainerChunk* c, uint32_t id) {
  return c ? dynamic_cast<CParamListChunk*>(c->GetSubChunk(id)) : nullptr;
}
CChunkContainerChunk* Container(const CChunkContainerChunk* c, uint32_t id) {
  return c ? dynamic_cast<CChunkContainerChunk*>(c->GetSubChunk(id)) : nullptr;
}

// Reads a sub-container by id: its first `max` whole sub-chunks each made by `make`. The
// caller adds it to the tree.
template <class Make>
std::unique_ptr<CChunkContainerChunk> ReadList(CChunkContainerChunk* parent, CFile* file, uint32_t id, uint32_t max,
                                               Make make) {
  uint32_t length = 0;
  if (!parent->FindChunk(file, id, &length)) return nullptr;
  auto list = std::make_unique<CChunkContainerChunk>(id, length, file);
  // The count stored in the file is only an upper limit: a count of a million with three chunks
  // present reads three.
  const uint32_t present = CheckedCount(list.get(), file);
  for (const auto& place : list->ListChunksInFile(file, std::min(max, present))) {
    // Needed for each entry, because making the previous one has moved the file position.
    file->Seek(int64_t(place.mDataPos), CFile::begin);
    // The id is handed on but not tested, so a chunk with a foreign id is kept here as well;
    // UpdateCount therefore counts by id.
    list->AddSubChunk(make(place.mID, place.mLength));
  }
  return list;
}

// A missing name is no error: nothing is added, and the stored name then reads as empty.
void ReadName(CChunkContainerChunk* c, CFile* file, uint32_t id) {
  uint32_t length = 0;
  if (c->FindChunk(file, id, &length)) c->AddSubChunk(new CMF60BlockChunk(id, length, file));
}

// The block has its full 32 bytes however short the text is.
CMF60BlockChunk* NameChunk(uint32_t id, const std::string& text) {
  auto* block = new CMF60BlockChunk(id, CMF60BlockChunk::kNameLength);
  block->SetText(text);
  return block;
}

enum class Kind { FX, RV, None };
// Takes 64 bits so that -1, the answer for a missing index, and large unsigned values from a file
// both end up as None.
Kind KindOf(int64_t index) {
  if (index == 0 || index == 1) return Kind::FX;
  if (index == 2 || index == 3) return Kind::RV;
  return Kind::None;
}

// Applies a stored module to a module of the board. A slot with a variant selector takes the
// stored type through its selector, so that the board is told; a fixed slot only takes a
// module of the type it holds (the board could not follow another type).
void ApplyStoredModule(CMF60ModuleChunk* stored, CEffectModule* module) {
  if (!stored || !module) return;
  const int64_t type = stored->GetStoredType();
  // Negative means that the file gave no type, so nothing shows which module the values belong to.
  if (type < 0) return;
  const uint32_t slot = module->GetIndex();
  if (slot == 2 || slot == 3) {
    // Slot 2 takes types 2 to 8 and slot 3 takes types 10 to 13. The selector counts from 0 within
    // its slot, so type 11 in slot 3 sets it to 1.
    const int64_t base = slot == 2 ? 2 : 10, count = slot == 2 ? 7 : 4;
    if (type < base || type >= base + count) return;
    if (uint32_t(type) != module->GetType()) {
      CParameter* variant = CParameter::FindParameterByID(module->GetParameterList(), CMF60::kIdType, ~0u);
      if (!variant) return;
      *variant = long(type - base);  // rebuilds the list, sends the type and reads the values
      // Reads the type back: if the change did not take, values of one type must not be written
      // into a module of another.
      if (module->GetType() != uint32_t(type)) return;
    }
  } else if (uint32_t(type) != module->GetType()) {
    return;
  }
  stored->ApplyToModule(module);
}

}  // namespace

// ---------------------------------------------------------------------------------------
// CMF60BlockChunk

CMF60BlockChunk::CMF60BlockChunk(uint32_t id, uint32_t length) : CChunk(id), mData(length, 0) {}

// Reads its bytes at once, unlike the container chunks below, whose ReadChunkData the caller has
// to call after construction.
CMF60BlockChunk::CMF60BlockChunk(uint32_t id, uint32_t length, CFile* file) : CChunk(id, length, file) {
  ReadChunkData(file);
}

// The length comes from the file, so it is cut before the buffer is sized: a chunk that claims a
// gigabyte still takes 32 bytes.
void CMF60BlockChunk::ReadChunkData(CFile* file) {
  // Names are 32 bytes; anything longer in a file is not kept.
  mData.assign(std::min(GetFileDataLength(), kNameLength), 0);
  if (!file || mData.empty()) return;
  file->Seek(int64_t(GetDataPos()), CFile::begin);
  if (file->Read(mData.data(), uint32_t(mData.size())) != mData.size())
    ThrowChunkFileError(file, ChunkIDText(GetID()) + " cut short by the end of the file");
}

void CMF60BlockChunk::WriteChunkData(CFile* file) {
  if (file && !mData.empty()) file->Write(mData.data(), uint32_t(mData.size()));
}

std::string CMF60BlockChunk::GetText() const {
  // Without a NUL the search stops at the end of the block and the whole block is the text.
  const auto end = std::find(mData.begin(), mData.end(), uint8_t(0));
  return std::string(mData.begin(), end);
}

void CMF60BlockChunk::SetText(const std::string& text) {
  // Cleared first, so that a shorter name leaves no remains of the old one in the file.
  std::fill(mData.begin(), mData.end(), 0);
  if (mData.empty()) return;
  // The last byte stays 0 as the terminator. An empty block has to return before this, as size() -
  // 1 would wrap to a huge number.
  const size_t n = std::min(text.size(), mData.size() - 1);
  std::memcpy(mData.data(), text.data(), n);
}

// ---------------------------------------------------------------------------------------
// CMF60ModuleChunk

CMF60ModuleChunk::CMF60ModuleChunk() : CChunkContainerChunk(kMODL) {}
CMF60ModuleChunk::CMF60ModuleChunk(uint32_t id, uint32_t length, CFile* file)
    : CChunkContainerChunk(id, length, file) {}

// Looks each sub-chunk up by id, so their order in the file does not matter; the tree holds them
// in the order of these calls.
void CMF60ModuleChunk::ReadChunkData(CFile* file) {
  // Called for its exception only; the count itself is not needed.
  CheckedCount(this, file);
  ReadValue(this, file, kMIDX);
  ReadValue(this, file, kMTYP);
  ReadName(this, file, kMNAM);
  CParamListChunk* nump = ReadValue(this, file, kNUMP);
  // Without a count above zero a parameter list is not read, even if the file has one.
  if (!nump || nump->GetUValue() == 0) return;
  uint32_t length = 0;
  if (!FindChunk(file, kMPRM, &length)) return;
  CChunkContainerChunk* list = VelmoFile::ReadParameterListChunk(kMPRM, file, length, nump->GetUValue());
  // Added before the damage test, so that the tree already owns the list when the exception is
  // thrown.
  AddSubChunk(list);
  if (list->IsDamaged()) ThrowChunkFileError(file, "a parameter inside MPRM runs past its end");
}

void CMF60ModuleChunk::FillFromModule(CEffectModule* module) {
  // Empties the chunk first, since StoreChannel may refill one in use and each id must be there
  // once. With a null module the chunk stays empty.
  DestroyAllSubChunks();
  if (!module) return;
  AddSubChunk(new CParamListChunk(kMIDX, int32_t(module->GetIndex())));
  AddSubChunk(new CParamListChunk(kMTYP, int32_t(module->GetType())));
  AddSubChunk(NameChunk(kMNAM, module->GetName()));
  // The count and the list are stored together, because both ReadChunkData and ApplyToModule pass
  // over a list without its count.
  if (CParameter* list = module->GetParameterList()) {
    AddSubChunk(new CParamListChunk(kNUMP, int32_t(CParameter::CountParameters(list))));
    AddSubChunk(VelmoFile::CreateParameterListChunk(kMPRM, list));
  }
}

// Matches parameters by id, not by position, so a stored id the module does not have is passed
// over and a parameter missing from the file keeps its value.
void CMF60ModuleChunk::ApplyToModule(CEffectModule* module) {
  CParamListChunk* nump = Value(this, kNUMP);
  CChunkContainerChunk* list = Container(this, kMPRM);
  if (!module || !nump || !list) return;
  // Neither number is relied on alone: a count of 10 with 6 parameters present applies 6.
  const uint32_t count = std::min(nump->GetUValue(), list->GetNumSubChunks());
  for (uint32_t i = 0; i < count; ++i) {
    auto* value = dynamic_cast<CParamListChunk*>(list->GetIndexedSubChunk(i));
    if (!value) continue;
    // Looked up afresh: a variant change replaces the module's list.
    CParameter* p = CParameter::FindParameterByID(module->GetParameterList(), value->GetID(), ~0u);
    // An assignment is sent to the board, so a value that already agrees is left alone.
    if (p && p->GetValue().l != value->GetValue()) *p = long(value->GetValue());
  }
}

// Widened to 64 bits so that -1 cannot be confused with a stored value: 0xFFFFFFFF comes back as
// 4294967295.
int64_t CMF60ModuleChunk::GetStoredType() const {
  CParamListChunk* t = Value(this, kMTYP);
  return t ? int64_t(t->GetUValue()) : -1;
}

// ---------------------------------------------------------------------------------------
// CMF60ChannelChunk

CMF60ChannelChunk::CMF60ChannelChunk() : CChunkContainerChunk(kCHAN) {}
CMF60ChannelChunk::CMF60ChannelChunk(uint32_t id, uint32_t length, CFile* file)
    : CChunkContainerChunk(id, length, file) {}

void CMF60ChannelChunk::ReadChunkData(CFile* file) {
  CheckedCount(this, file);
  ReadValue(this, file, kCIDX);
  ReadName(this, file, kCNAM);
  // The channel's own parameters are read so that they stay in the tree and are written again;
  // ApplyToChannel uses only the modules.
  if (CParamListChunk* nump = ReadValue(this, file, kNUMP); nump && nump->GetUValue() != 0) {
    uint32_t length = 0;
    if (FindChunk(file, kCPRM, &length)) {
      CChunkContainerChunk* list = VelmoFile::ReadParameterListChunk(kCPRM, file, length, nump->GetUValue());
      AddSubChunk(list);
      if (list->IsDamaged()) ThrowChunkFileError(file, "a parameter inside CPRM runs past its end");
    }
  }
  if (CParamListChunk* numm = ReadValue(this, file, kNUMM); numm && numm->GetUValue() != 0) {
    auto mods = ReadList(this, file, kMODS, numm->GetUValue(), [file](uint32_t id, uint32_t length) {
      // The module is held here while it reads, so an exception from a damaged one frees it; the
      // list takes it over on release.
      auto module = std::make_unique<CMF60ModuleChunk>(id, length, file);
      module->ReadChunkData(file);
      return module.release();
    });
    if (mods) AddSubChunk(mods.release());
  }
}

void CMF60ChannelChunk::FillFromChannel(CEffectChannel* channel) {
  DestroyAllSubChunks();
  if (!channel) return;
  AddSubChunk(new CParamListChunk(kCIDX, int32_t(channel->GetIndex())));
  AddSubChunk(NameChunk(kCNAM, channel->GetName()));
  if (CParameter* list = channel->GetParameterList()) {
    AddSubChunk(new CParamListChunk(kNUMP, int32_t(CParameter::CountParameters(list))));
    AddSubChunk(VelmoFile::CreateParameterListChunk(kCPRM, list));
  }
  // Count and modules are written together or not at all, as reading and applying need both.
  if (channel->GetModuleList()) {
    AddSubChunk(new CParamListChunk(kNUMM, int32_t(channel->GetNumModules())));
    auto* mods = new CChunkContainerChunk(kMODS);
    for (CEffectModule* m = channel->GetModuleList(); m; m = m->GetNextModule()) {
      auto* chunk = new CMF60ModuleChunk();
      chunk->FillFromModule(m);
      mods->AddSubChunk(chunk);
    }
    AddSubChunk(mods);
  }
}

// Between channels of the same kind the modules are paired by position, so a preset stored from
// channel 0 goes whole onto channel 1. Between an FX and an RV channel only the reverb is carried
// over, and the other modules keep their settings.
void CMF60ChannelChunk::ApplyToChannel(CEffectChannel* channel) {
  if (!channel) return;
  const Kind from = KindOf(GetStoredIndex()), to = KindOf(channel->GetIndex());
  // A missing index, or one above 3, gives no kind, so nothing is applied.
  if (from == Kind::None || to == Kind::None) return;
  CParamListChunk* numm = Value(this, kNUMM);
  CChunkContainerChunk* mods = Container(this, kMODS);
  if (!numm || !mods) return;
  // Bounded by what was stored, not by what the board has; ApplyStoredModule ignores a pair with a
  // null on either side.
  const uint32_t count = std::min(numm->GetUValue(), mods->GetNumSubChunks());
  if (from == to) {
    for (uint32_t i = 0; i < count; ++i)
      ApplyStoredModule(dynamic_cast<CMF60ModuleChunk*>(mods->GetIndexedSubChunk(i)), channel->GetIndexedModule(i));
    return;
  }
  // Across kinds only the module both kinds share: the RV channels' reverb (slot 1) and the
  // FX channels' reverb (slot 4).
  CEffectModule* target = channel->GetIndexedModule(to == Kind::RV ? 1 : 4);
  if (!target) return;
  for (uint32_t i = 0; i < count; ++i) {
    auto* stored = dynamic_cast<CMF60ModuleChunk*>(mods->GetIndexedSubChunk(i));
    // Found by type, because the reverb sits in different slots in the two kinds. The first match
    // ends the search, and without a match nothing changes.
    if (stored && stored->GetStoredType() == int64_t(target->GetType())) {
      ApplyStoredModule(stored, target);
      return;
    }
  }
}

int64_t CMF60ChannelChunk::GetStoredIndex() const {
  CParamListChunk* i = Value(this, kCIDX);
  return i ? int64_t(i->GetUValue()) : -1;
}

std::string CMF60ChannelChunk::GetStoredName() const {
  auto* name = dynamic_cast<CMF60BlockChunk*>(GetSubChunk(kCNAM));
  return name ? name->GetText() : std::string();
}

// ---------------------------------------------------------------------------------------
// CMF60PresetChunk

CMF60PresetChunk::CMF60PresetChunk() : CChunkContainerChunk(kMF60) {}
CMF60PresetChunk::CMF60PresetChunk(uint32_t id, uint32_t length, CFile* file)
    : CChunkContainerChunk(id, length, file) {}

void CMF60PresetChunk::ReadChunkData(CFile* file) {
  CheckedCount(this, file);
  // The count comes after the channels in the file, but is needed first.
  uint32_t length = 0;
  // Without a count no channel is read, and the preset stays empty.
  if (!FindChunk(file, kNCHN, &length)) return;
  if (length < CParamListChunk::kLength) ThrowChunkFileError(file, "NCHN holds " + std::to_string(length) + " bytes");
  // Held by a pointer of its own, because reading the channels can throw before the tree takes the
  // count over.
  auto count = std::make_unique<CParamListChunk>(kNCHN, file);
  auto chns = ReadList(this, file, kCHNS, count->GetUValue(), [file](uint32_t id, uint32_t len) {
    auto channel = std::make_unique<CMF60ChannelChunk>(id, len, file);
    channel->ReadChunkData(file);
    return channel.release();
  });
  // Kept in the file's order, so that the tree writes the same bytes again.
  if (chns && chns->GetDataPos() < count->GetDataPos()) AddSubChunk(chns.release());
  AddSubChunk(count.release());
  // Adds the channels only if they came after the count; the release above has left the pointer
  // null otherwise, so they cannot go in twice.
  if (chns) AddSubChunk(chns.release());
}

// Takes the channel list out of the tree, refills or appends one channel, and puts the list back.
// An index the board does not have leaves the preset untouched.
void CMF60PresetChunk::StoreChannel(CMF60* model, uint32_t channelIndex) {
  CEffectChannel* channel = model ? model->GetIndexedChannel(channelIndex) : nullptr;
  if (!channel) return;
  // Removing a chunk hands it to the caller, so one of an unexpected class has to be deleted here.
  CChunk* taken = RemoveSubChunk(kCHNS);
  auto* chns = dynamic_cast<CChunkContainerChunk*>(taken);
  if (!chns) {
    delete taken;
    chns = new CChunkContainerChunk(kCHNS);
  }
  // Only a first stored channel of the same index is refilled; any other store appends.
  CMF60ChannelChunk* chan = nullptr;
  if (auto* first = dynamic_cast<CMF60ChannelChunk*>(chns->GetIndexedSubChunk(0));
      first && first->GetStoredIndex() == int64_t(channelIndex))
    chan = static_cast<CMF60ChannelChunk*>(chns->RemoveSubChunk(first));
  if (!chan) chan = new CMF60ChannelChunk();
  chan->FillFromChannel(channel);
  // A refilled channel goes to the end: with channels 0 and 1 stored, storing 0 again leaves 1
  // first and 0 last. A position in the preset is therefore not a channel index.
  chns->AddSubChunk(chan);
  // The list now follows a count that was already there, while a first store puts it before the
  // count; the reader accepts either order.
  AddSubChunk(chns);
  UpdateCount();
}

// `position` counts the channels in the preset and `channelIndex` those of the board, so a stored
// channel can go to another one. If either is missing, nothing happens.
void CMF60PresetChunk::ApplyChannel(CMF60* model, uint32_t position, uint32_t channelIndex) {
  CEffectChannel* channel = model ? model->GetIndexedChannel(channelIndex) : nullptr;
  CChunkContainerChunk* chns = Container(this, kCHNS);
  auto* stored = chns ? dynamic_cast<CMF60ChannelChunk*>(chns->GetIndexedSubChunk(position)) : nullptr;
  if (channel && stored) stored->ApplyToChannel(channel);
}

int64_t CMF60PresetChunk::GetStoredIndex(uint32_t position) const {
  CChunkContainerChunk* chns = Container(this, kCHNS);
  auto* stored = chns ? dynamic_cast<CMF60ChannelChunk*>(chns->GetIndexedSubChunk(position)) : nullptr;
  return stored ? stored->GetStoredIndex() : -1;
}

uint32_t CMF60PresetChunk::GetNumChannels() const {
  CParamListChunk* n = Value(this, kNCHN);
  CChunkContainerChunk* chns = Container(this, kCHNS);
  return n ? std::min(n->GetUValue(), chns ? chns->GetNumSubChunks() : 0u) : 0;
}

// Brings NCHN into line with the CHAN chunks in the tree; needed after a store, as GetNumChannels
// never answers more than NCHN.
void CMF60PresetChunk::UpdateCount() {
  CChunkContainerChunk* chns = Container(this, kCHNS);
  uint32_t count = 0;
  for (uint32_t i = 0; chns && i < chns->GetNumSubChunks(); ++i)
    if (chns->GetIndexedSubChunk(i)->GetID() == kCHAN) ++count;
  // With no channel in the tree an existing count is left as it is, and none is created.
  if (count == 0) return;
  CParamListChunk* n = Value(this, kNCHN);
  if (!n) AddSubChunk(n = new CParamListChunk(kNCHN, 0));
  n->SetUValue(count);
}

// ---------------------------------------------------------------------------------------
// CFXPresetFile

CFXPresetFile::CFXPresetFile(const std::string& path, unsigned flags) : VelmoFile(path, flags) {}

unsigned char CFXPresetFile::ReadChunks() {
  try {
    if (!ReadRootHeader()) return 0;
    CheckedCount(&mRoot, this);
    uint32_t length = 0;
    if (!mRoot.FindChunk(this, kMF60, &length)) return 0;
    // Joins the tree only once it has been read whole; until then an exception frees it together
    // with all it has read.
    auto preset = std::make_unique<CMF60PresetChunk>(kMF60, length, this);
    preset->ReadChunkData(this);
    mRoot.AddSubChunk(preset.release());
    return 1;
  } catch (...) {
    mRoot.DestroyAllSubChunks();  // nothing of a damaged file is kept
    // Passed on so that the caller can tell a damaged file from one without a preset, which
    // answers 0.
    throw;
  }
}

void CFXPresetFile::WriteChunks() { WriteRoot(); }

CMF60PresetChunk* CFXPresetFile::Preset() { return dynamic_cast<CMF60PresetChunk*>(mRoot.GetSubChunk(kMF60)); }

// Changes the tree in memory only; WriteChunks or WriteTo puts it into a file. Channels read
// earlier stay, so storing after ReadChunks adds to a preset. The preset goes back into the root
// even when the board has no such channel.
void CFXPresetFile::StoreChannel(CMF60* model, uint32_t channel) {
  CChunk* taken = mRoot.RemoveSubChunk(kMF60);
  auto* preset = dynamic_cast<CMF60PresetChunk*>(taken);
  if (!preset) {
    delete taken;
    preset = new CMF60PresetChunk();
  }
  preset->StoreChannel(model, channel);
  mRoot.AddSubChunk(preset);
}

void CFXPresetFile::ApplyChannel(CMF60* model, uint32_t position, uint32_t channel) {
  if (CMF60PresetChunk* preset = Preset()) preset->ApplyChannel(model, position, channel);
}

uint32_t CFXPresetFile::GetNumChannels() {
  CMF60PresetChunk* preset = Preset();
  return preset ? preset->GetNumChannels() : 0;
}

bool CFXPresetFile::HoldsBoardChannel(uint32_t position) {
  CMF60PresetChunk* preset = Preset();
  // A position past the end gives index -1, which has no kind, so the answer is false there too.
  return preset && KindOf(preset->GetStoredIndex(position)) != Kind::None;
}

std::string CFXPresetFile::PresetPath(const std::string& folder, const std::string& name) {
  // Only the name is made into a valid path component; the folder is used as given.
  return folder + "/" + velmo::SafePathComponent(name) + ".nfx";
}

}  // namespace VELMO_NS
