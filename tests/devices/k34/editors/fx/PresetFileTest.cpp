// Effects preset files: the bytes written for a channel, reading back byte for byte, applying
// stored channels across channel kinds, and damaged files refused without changing anything.
#include <algorithm>
#include <chrono>

#include "model/CFXPresetFile.h"
#include "framework/CFile.h"
#include "FxFixture.h"
#include "TestEnv.h"

using namespace fxtest;
using k34::CFXPresetFile;
using k34::CMF60;

namespace {

std::string U32(uint32_t v) {
  return std::string{char(v & 0xFF), char((v >> 8) & 0xFF), char((v >> 16) & 0xFF), char((v >> 24) & 0xFF)};
}
// A chunk: id (four characters or a number), length, data.
std::string Chunk(const std::string& id, const std::string& data) { return id + U32(uint32_t(data.size())) + data; }
std::string Chunk(uint32_t id, const std::string& data) { return U32(id) + U32(uint32_t(data.size())) + data; }
std::string Val(const std::string& id, int32_t v) { return Chunk(id, U32(uint32_t(v))); }
std::string Name32(const std::string& s) { return s + std::string(32 - s.size(), '\0'); }
std::string Params(const std::string& id, CParameter* list) {
  std::string data;
  for (CParameter* p = list; p; p = p->GetNextParameter()) data += Chunk(p->GetID(), U32(uint32_t(p->GetValue().l)));
  return Chunk(id, data);
}

}  // namespace

class PresetTest : public FxTest {
 protected:
  void SetUp() override {
    FxTest::SetUp();
    dir = velmo::test::MakeTempDir("nfx");
  }
  std::string Save(uint32_t channel, const std::string& name = "p") {
    const std::string path = dir + "/" + name + ".nfx";
    CFXPresetFile file(path, CFile::modeCreate | CFile::modeWrite);
    file.StoreChannel(fx.get(), channel);
    file.WriteChunks();
    return path;
  }
  // Reads the file and applies its stored channel `position` to `channel`.
  void Load(const std::string& path, uint32_t position, uint32_t channel) {
    CFXPresetFile file(path, CFile::modeRead);
    ASSERT_TRUE(file.ReadChunks());
    file.ApplyChannel(fx.get(), position, channel);
  }
  std::string dir;
};

TEST_F(PresetTest, ASavedChannelIsWrittenByteForByte) {
  Make();
  fx->SyncWithHardware();
  Param(1, 4, "Decay")->SetValueDirect(ParamData(300));  // above 255: the byte order shows
  Param(1, 1, "Lo Gain")->SetValueDirect(ParamData(-37));
  const size_t sent = Sent();
  const std::string path = Save(1);
  EXPECT_EQ(Sent(), sent);  // saving sends nothing

  CEffectChannel* ch = fx->GetIndexedChannel(1);
  std::string mods;
  for (CEffectModule* m = ch->GetModuleList(); m; m = m->GetNextModule()) {
    std::string modl =
        Val("MIDX", int32_t(m->GetIndex())) + Val("MTYP", int32_t(m->GetType())) + Chunk("MNAM", Name32(""));
    if (m->GetParameterList())
      modl += Val("NUMP", int32_t(CParameter::CountParameters(m->GetParameterList()))) +
              Params("MPRM", m->GetParameterList());
    mods += Chunk("MODL", modl);
  }
  const std::string chan = Val("CIDX", 1) + Chunk("CNAM", Name32("FX 2")) + Val("NUMP", 2) +
                           Params("CPRM", ch->GetParameterList()) + Val("NUMM", 6) + Chunk("MODS", mods);
  const std::string expected = Chunk("NVSS", Chunk("MF60", Chunk("CHNS", Chunk("CHAN", chan)) + Val("NCHN", 1)));
  const std::string got = velmo::test::ReadFile(path);
  EXPECT_EQ(got, expected);
  // Spot checks of the layout itself.
  EXPECT_EQ(got.substr(0, 4), "NVSS");
  EXPECT_EQ(got.substr(4, 4), U32(uint32_t(got.size() - 8)));
  EXPECT_NE(got.find(std::string("\xE8\x03\0\0\x04\0\0\0\0\0\0\0", 12)), std::string::npos);  // "Module" = 0
  EXPECT_NE(got.find(U32(2) + U32(4) + U32(300)), std::string::npos);                         // "Decay" id 2 = 300
  EXPECT_NE(got.find(U32(1) + U32(4) + U32(uint32_t(-37))), std::string::npos);
}

TEST_F(PresetTest, AFileReadBackWritesTheSameBytesAndRestoresTheValues) {
  Make();
  fx->SyncWithHardware();
  Param(0, 4, "Decay")->SetValueDirect(ParamData(90));
  Param(0, 1, "Hi Freq")->SetValueDirect(ParamData(30));
  const std::string path = Save(0);
  // A second channel in the same file.
  {
    CFXPresetFile file(path, CFile::modeReadWrite);
    ASSERT_TRUE(file.ReadChunks());
    file.StoreChannel(fx.get(), 2);
    file.WriteChunks();
  }
  const std::string original = velmo::test::ReadFile(path);
  {
    CFXPresetFile in(path, CFile::modeRead);
    ASSERT_TRUE(in.ReadChunks());
    EXPECT_EQ(in.GetNumChannels(), 2u);
    // The tree read from the file writes the file again, byte for byte.
    const std::string copy = dir + "/copy.nfx";
    {
      CFXPresetFile out(copy, CFile::modeCreate | CFile::modeWrite);
      ASSERT_TRUE(in.GetRootChunk()->GetNumSubChunks() == 1);
      out.GetRootChunk()->AddSubChunk(in.GetRootChunk()->RemoveSubChunk(MakeChunkID("MF60")));
      out.WriteChunks();
    }
    EXPECT_EQ(velmo::test::ReadFile(copy), original);
  }
  // Applying the stored FX 1 restores its values, each sent once.
  Param(0, 4, "Decay")->SetValueDirect(ParamData(10));
  Param(0, 1, "Hi Freq")->SetValueDirect(ParamData(2));
  const size_t from = Sent();
  Load(path, 0, 0);
  EXPECT_EQ(int32_t(*Param(0, 4, "Decay")), 90);
  EXPECT_EQ(int32_t(*Param(0, 1, "Hi Freq")), 30);
  EXPECT_EQ(SentSince(from), (std::vector<Bytes>{Fx({0x50, 0x00, 0x01, 0x08, 0x00, 0x00, 0x40}),
                                                 Fx({0x50, 0x00, 0x04, 0x02, 0x00, 0x00, 0x5A})}));
  // Applying it again changes nothing and sends nothing.
  const size_t again = Sent();
  Load(path, 0, 0);
  EXPECT_EQ(Sent(), again);
}

TEST_F(PresetTest, StoredChannelsApplyByKind) {
  Make();
  fx->SyncWithHardware();
  Param(0, 4, "Decay")->SetValueDirect(ParamData(66));  // FX 1's reverb
  Param(0, 1, "Lo Gain")->SetValueDirect(ParamData(5));
  Param(3, 1, "Near")->SetValueDirect(ParamData(44));  // RV 4's reverb
  Param(3, 0, "RVB Inp")->SetValueDirect(ParamData(3));
  const std::string fx1 = Save(0, "fx1"), rv4 = Save(3, "rv4");
  fx->SyncWithHardware();  // back to the board's values (all 0)

  struct Case {
    const char* what;
    std::string path;
    uint32_t target;
    std::vector<Bytes> sent;
  };
  const Case cases[] = {
      // FX onto RV: only the reverb (slot 1 of the RV channel).
      {"FX 1 -> RV 3", fx1, 2, {Fx({0x50, 0x02, 0x01, 0x02, 0x00, 0x00, 0x42})}},
      // RV onto FX: the stored reverb onto slot 4.
      {"RV 4 -> FX 2", rv4, 1, {Fx({0x50, 0x01, 0x04, 0x04, 0x00, 0x00, 0x2C})}},
      // Same kind: module by module.
      {"RV 4 -> RV 3",
       rv4,
       2,
       {Fx({0x50, 0x02, 0x00, 0x00, 0x00, 0x00, 0x03}), Fx({0x50, 0x02, 0x01, 0x04, 0x00, 0x00, 0x2C})}},
  };
  for (const Case& c : cases) {
    board.values.clear();
    fx->SyncWithHardware();
    const size_t from = Sent();
    Load(c.path, 0, c.target);
    EXPECT_EQ(SentSince(from), c.sent) << c.what;
  }
  // RV onto FX when FX's slot 4 holds no reverb: nothing.
  board.types[0][4] = 15;
  fx->RefreshModules();
  const size_t from = Sent();
  Load(rv4, 0, 0);
  EXPECT_EQ(Sent(), from);
}

TEST_F(PresetTest, StoredTypesReachTheBoardAndOthersAreSkipped) {
  Make();
  fx->SyncWithHardware();
  // FX 2 holds "Chorus" (type 2) in slot 2 and "Mono L" (10) in slot 3; store FX 1 (Flange,
  // Stereo) and apply it to FX 2: the board is told both types, even the variant-0 one.
  Param(0, 3, "L Delay")->SetValueDirect(ParamData(200));
  const std::string path = Save(0);
  const size_t from = Sent();
  Load(path, 0, 1);
  const auto sent = SentSince(from);
  EXPECT_NE(std::find(sent.begin(), sent.end(), Fx({0x30, 0x01, 0x02, 0x03})), sent.end());
  EXPECT_NE(std::find(sent.begin(), sent.end(), Fx({0x30, 0x01, 0x03, 0x0D})), sent.end());
  EXPECT_EQ(Module(1, 2)->GetType(), 3u);
  EXPECT_EQ(Module(1, 3)->GetType(), 13u);
  EXPECT_EQ(int32_t(*Param(1, 3, "L Delay")), 200);
  EXPECT_EQ(board.values[std::make_tuple(1, 3, 0)], 200);

  // A fixed slot whose stored type is not the board's, and a stored value out of range.
  std::string bytes = velmo::test::ReadFile(path);
  const std::string distortion = U32(MakeChunkID("MTYP")) + U32(4) + U32(1);
  bytes.replace(bytes.find(distortion), distortion.size(), U32(MakeChunkID("MTYP")) + U32(4) + U32(5));
  velmo::test::WriteFile(path, bytes);
  Param(0, 0, "Distort")->SetValueDirect(ParamData(9));
  Load(path, 0, 0);
  EXPECT_EQ(int32_t(*Param(0, 0, "Distort")), 9);  // the stored rotary was not applied to the distortion
}

TEST_F(PresetTest, AStoredValueOutOfRangeIsClamped) {
  Make();
  fx->SyncWithHardware();
  const std::string path = Save(2);
  std::string bytes = velmo::test::ReadFile(path);
  // RV 3's "RVB Inp" (id 0, range 0..4) holds 0: make it 1000.
  const std::string mprm = "MPRM" + U32(12) + U32(0) + U32(4) + U32(0);
  const size_t at = bytes.find(mprm);
  ASSERT_NE(at, std::string::npos);
  bytes.replace(at + 16, 4, U32(1000));
  velmo::test::WriteFile(path, bytes);
  const size_t from = Sent();
  Load(path, 0, 2);
  EXPECT_EQ(int32_t(*Param(2, 0, "RVB Inp")), 4);
  EXPECT_EQ(SentSince(from), (std::vector<Bytes>{Fx({0x50, 0x02, 0x00, 0x00, 0x00, 0x00, 0x04})}));
}

TEST_F(PresetTest, DamagedFilesAreRefusedAndChangeNothing) {
  Make();
  fx->SyncWithHardware();
  const std::string good = velmo::test::ReadFile(Save(0));
  auto with = [&](size_t at, const std::string& bytes) {
    std::string s = good;
    s.replace(at, bytes.size(), bytes);
    return s;
  };
  const size_t chan = good.find("CHAN"), nchn = good.find("NCHN"), cidx = good.find("CIDX"), mods = good.find("MODS"),
               mtyp = good.find("MTYP");
  struct Case {
    const char* what;
    std::string bytes;
    bool throws;
  };
  const Case cases[] = {
      {"cut in the middle", good.substr(0, good.size() / 2), true},
      {"cut inside a header", good.substr(0, 12), true},
      {"root longer than the file", with(4, U32(0x7FFFFFF0)), true},
      {"channel longer than its container", with(chan + 4, U32(0xFFFFFFF8)), true},
      {"modules longer than their channel", with(mods + 4, U32(0x00FFFFFF)), true},
      {"index of 2 bytes", with(cidx + 4, U32(2)), true},
      {"type of 0 bytes", with(mtyp + 4, U32(0)), true},
      {"count of 0 bytes", with(nchn + 4, U32(0)), true},
      {"not a chunk file", std::string(64, 'x'), false},
      {"empty file", std::string(), false},
      {"root of length 0", "NVSS" + U32(0), false},
      {"no MF60", Chunk("NVSS", Chunk("XXXX", U32(1))), false},
  };
  for (const Case& c : cases) {
    const std::string path = dir + "/bad.nfx";
    velmo::test::WriteFile(path, c.bytes);
    const size_t from = Sent();
    CFXPresetFile file(path, CFile::modeRead);
    if (c.throws) {
      EXPECT_THROW(file.ReadChunks(), CFileException) << c.what;
    } else {
      EXPECT_FALSE(file.ReadChunks()) << c.what;
    }
    EXPECT_EQ(file.GetNumChannels(), 0u) << c.what;
    EXPECT_EQ(file.GetRootChunk()->GetNumSubChunks(), 0u) << c.what;
    file.ApplyChannel(fx.get(), 0, 0);
    EXPECT_EQ(Sent(), from) << c.what;
  }
}

TEST_F(PresetTest, HostileCountsCostOnlyTheChunksPresent) {
  Make();
  fx->SyncWithHardware();
  const std::string good = velmo::test::ReadFile(Save(0));
  std::string bytes = good;
  for (const char* id : {"NCHN", "NUMM", "NUMP"}) {
    for (size_t at = bytes.find(id); at != std::string::npos; at = bytes.find(id, at + 1))
      bytes.replace(at + 8, 4, U32(0x7FFFFFFF));
  }
  const std::string path = dir + "/huge.nfx";
  velmo::test::WriteFile(path, bytes);
  const auto start = std::chrono::steady_clock::now();
  CFXPresetFile file(path, CFile::modeRead);
  ASSERT_TRUE(file.ReadChunks());
  EXPECT_EQ(file.GetNumChannels(), 1u);
  file.ApplyChannel(fx.get(), 0, 0);
  file.ApplyChannel(fx.get(), 5, 0);
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
}

TEST(PresetPath, NamesBecomeOneSafeComponent) {
  struct Case {
    const char* name;
    const char* path;
  };
  const Case cases[] = {
      {"Big Hall", "/p/Big Hall.nfx"}, {"../../etc/x", "/p/.._.._etc_x.nfx"}, {"", "/p/_.nfx"}, {"..", "/p/_.nfx"},
      {"a/b", "/p/a_b.nfx"},
  };
  for (const Case& c : cases) EXPECT_EQ(CFXPresetFile::PresetPath("/p", c.name), c.path) << c.name;
}
